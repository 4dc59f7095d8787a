// The review of accounts from outside. Every text it shows comes from a file
// someone else may have written, so it is shown as plain text in a read-only
// edit box (no mnemonics, nothing drawn from it), with the characters that
// could make one value look like several lines, or reorder what is read,
// spelled out.
#include "ui/account_review.h"
#include "ground/account.h"
#include "ground/center_window.h"
#include "ground/computer_check.h"
#include "ground/docklet.h"
#include "ground/hotkeys.h"
#include "ground/text.h"
#include "launch/signed_values.h"
#include "res/resource.h"
#include "store/connection_options.h"
#include "store/option_tables.h"
#include "store/sign_ins.h"
#include "store/wake_options.h"
#include "ui/controls.h"
#include "ui/modal_dialog.h"

#include <commctrl.h>

#include <cwchar>
#include <iterator>
#include <vector>

namespace {

const wchar_t kIntroImport[] =
    L"Pelorin signs the connection files it writes, so Windows opens these connections as coming from a "
    L"publisher you trust, without its warning about unknown connections. Add them only if you know each "
    L"computer and want it to have what is listed here.";
const wchar_t kIntroRestore[] =
    L"Pelorin signs the connection files it writes, so Windows opens these connections as coming from a "
    L"publisher you trust, without its warning about unknown connections. Restore them, in place of every "
    L"account, only if you know each computer and want it to have what is listed here.";
const wchar_t kIntroSign[] =
    L"Pelorin will sign the connection files of these connections, so Windows opens them as coming from a "
    L"publisher you trust, without its warning about unknown connections. You have not seen them as they are "
    L"now. Sign them only if you know each computer and want it to have what is listed here.";
const wchar_t kIntroLaunch[] =
    L"Pelorin signs the connection files it writes, so Windows opens these connections as coming from a "
    L"publisher you trust, without its warning about unknown connections. You have not seen them as they are "
    L"now. Sign them only if you know each computer and want it to have what is listed here; Cancel "
    L"connects nothing.";
const wchar_t kIndent[] = L"    ";

// The local resources in the order the review names them.
const struct {
    int bit;
    const wchar_t* name;
} kShared[] = {
    {RedirectDrives, L"all drives"},      {RedirectClipboard, L"the clipboard"},
    {RedirectPrinters, L"printers"},      {RedirectSerialPorts, L"serial ports"},
    {RedirectSmartCards, L"smart cards"}, {RedirectPnpDevices, L"Plug and Play devices"},
};

// The explicit bidirectional formatting characters.
bool ReordersText(wchar_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The text with the characters above spelled out.
std::wstring Shown(const wchar_t* chars, size_t length) {
    std::wstring text;
    for (size_t i = 0; i < length; ++i) {
        wchar_t c = chars[i];
        if (BreaksLine(c) || ReordersText(c)) {
            wchar_t code[12];
            FormatText(code, std::size(code), L"<U+%04X>", static_cast<unsigned>(c));
            text += code;
        } else {
            text += c;
        }
    }
    return text;
}

// A text field up to its terminator, never past the field.
template <size_t N> std::wstring Shown(const WCHAR (&field)[N]) {
    return Shown(field, wcsnlen(field, N));
}

void AddLine(std::wstring& text, const std::wstring& line) {
    text += kIndent;
    text += line;
    text += L"\r\n";
}

std::wstring ComputerLine(const _ACCOUNT_DATA& account) {
    std::wstring host;
    unsigned short port = 0;
    if (!SplitComputerAddress(account.ComputerName, host, port))
        return L"Computer: " + Shown(account.ComputerName) + L" (no valid address)";
    return L"Computer: " + Shown(host.c_str(), host.size()) + L", port " + std::to_wstring(port);
}

std::wstring AuthenticationLine(const _ACCOUNT_DATA& account) {
    int index = OptionIndex(account.ServerAuthentication, kServerAuthenticationCount);
    return L"If the computer's identity cannot be verified: " +
           (index < 0 ? L"(unknown choice " + std::to_wstring(account.ServerAuthentication) + L")"
                      : std::wstring(ServerAuthenticationLabels[index]));
}

std::wstring WakeLine(const _ACCOUNT_DATA& account) {
    return L"Wakes it first: " + Shown(account.WakeMac) + L", packet to " +
           (account.WakeAddress[0] ? Shown(account.WakeAddress) : std::wstring(kLimitedBroadcast)) +
           L", port " + std::to_wstring(account.WakePort);
}

std::wstring HotkeyName(int value) {
    wchar_t text[kHotkeyTextChars] = L"";
    HotkeyText(text, Hotkey::FromValue(value));
    return text[0] ? Shown(text) : L"(none)";
}

// The sign-in's name and its user line, never its password.
std::wstring SharedSignInLine(const SignInSettings& signIn) {
    wchar_t user[kSignInUserChars] = L"";
    SignInUserLine(signIn, user, std::size(user));
    return L"Signs in with \x201C" + Shown(signIn.Name) + L"\x201D (" +
           (user[0] ? Shown(user) : L"no user name") + L")";
}

std::wstring SignInLine(const SignInSettings& signIn, const wchar_t* what) {
    wchar_t user[kSignInUserChars] = L"";
    SignInUserLine(signIn, user, std::size(user));
    return L"Sign-in \x201C" + Shown(signIn.Name) + L"\x201D, user " + (user[0] ? Shown(user) : L"(none)") +
           L": " + what;
}

// The restored sign-ins that differ from the replaced ones, and the replaced
// ones that go.
void AddSignInLines(std::wstring& text, const SignInList& restored, const SignInList& replaced) {
    for (const SignInSettings& signIn : restored) {
        const SignInSettings* before = FindSignIn(replaced, signIn.Name);
        if (!before) {
            AddLine(text, SignInLine(signIn, L"added"));
            continue;
        }
        bool user = wcscmp(before->User, signIn.User) != 0 || wcscmp(before->Domain, signIn.Domain) != 0;
        bool password = wcscmp(before->PasswordHash, signIn.PasswordHash) != 0;
        if (user || password)
            AddLine(text, SignInLine(signIn, user && password ? L"changed, with its password"
                                             : user           ? L"changed"
                                                              : L"its password changed"));
    }
    for (const SignInSettings& signIn : replaced)
        if (!FindSignIn(restored, signIn.Name))
            AddLine(text, SignInLine(signIn, L"removed"));
}

// What a restore also brings besides the accounts.
std::wstring DescribeRestoredDocklet(const _DOCKLET_DATA& docklet, const _DOCKLET_DATA* replaced) {
    std::wstring text = L"The backup also sets:\r\n";
    AddLine(text, L"Hotkey for the menu: " + (docklet.MenuHotkey ? HotkeyName(docklet.MenuHotkey) : L"none"));
    AddLine(text,
            std::wstring(L"Show which computers answer: ") +
                (docklet.ShowAnswering > 0 ? L"on (each computer is tried in the background)" : L"off"));
    AddSignInLines(text, docklet.SignIns, replaced ? replaced->SignIns : SignInList());
    return text;
}

// One row of the review's list: what its columns show, and where the
// account's part of the text begins.
struct ReviewRow {
    std::wstring columns[3]; // name, group, computer
    size_t offset;
};

struct ReviewAction {
    ReviewReason reason;
    const std::wstring* text;
    const std::vector<ReviewRow>* rows;
};

const wchar_t* const kColumnTitles[] = {L"Name", L"Group", L"Computer"};

// The sort of the list: by one column, rising or falling.
struct ReviewSort {
    const std::vector<ReviewRow>* rows;
    int column;
    bool rising;
};

int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM parameter) {
    const auto* sort = reinterpret_cast<const ReviewSort*>(parameter);
    const std::wstring& a = (*sort->rows)[static_cast<size_t>(first)].columns[sort->column];
    const std::wstring& b = (*sort->rows)[static_cast<size_t>(second)].columns[sort->column];
    int order = CompareStringEx(LOCALE_NAME_USER_DEFAULT, LINGUISTIC_IGNORECASE | SORT_DIGITSASNUMBERS,
                                a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                nullptr, nullptr, 0) -
                CSTR_EQUAL;
    if (order == 0)
        order = first < second ? -1 : first > second ? 1 : 0; // the list's order among equals
    return sort->rising ? order : -order;
}

struct Wording {
    const wchar_t* caption; // null: the template's
    const wchar_t* button;  // null: the template's
    const wchar_t* intro;
};

Wording WordingOf(ReviewReason reason) {
    switch (reason) {
    case ReviewReason::Restore:
        return {L"Review Restored Connections", L"Restore", kIntroRestore};
    case ReviewReason::Sign:
        return {L"Review Connections to Sign", L"Sign", kIntroSign};
    case ReviewReason::Launch:
        return {L"Review Connections to Sign", L"Sign and Connect", kIntroLaunch};
    case ReviewReason::Import:
    default:
        return {nullptr, nullptr, kIntroImport};
    }
}

class ReviewDialog : public ModalDialog {
  public:
    explicit ReviewDialog(LPARAM parameter) : action_(reinterpret_cast<const ReviewAction*>(parameter)) {}

    INT_PTR Init(HWND dialog) override {
        CenterWindow(dialog, CenterOn::kParent);
        if (!action_ || !action_->text) {
            EndDialog(dialog, IDCANCEL);
            return FALSE;
        }
        Wording wording = WordingOf(action_->reason);
        if (wording.caption)
            SetWindowTextW(dialog, wording.caption);
        if (wording.button)
            SetDlgItemTextW(dialog, IDOK, wording.button);
        SetDlgItemTextW(dialog, IDC_REVIEW_INTRO, wording.intro);
        FillList(dialog);
        HWND list = GetDlgItem(dialog, IDC_REVIEW_TEXT);
        SendMessageW(list, EM_SETLIMITTEXT, 0, 0); // room for any number of accounts
        SetWindowTextW(list, action_->text->c_str());
        // The text has the focus, for the keys that scroll it, with nothing selected.
        SetFocus(list);
        SendMessageW(list, EM_SETSEL, 0, 0);
        return FALSE;
    }

    // A click on a column's header sorts by it (again: the other way); a
    // row chosen brings its account's part of the text into view.
    bool Message(HWND dialog, UINT message, WPARAM, LPARAM lParam, INT_PTR& result) override {
        if (message != WM_NOTIFY || !action_ || !action_->rows)
            return false;
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != IDC_REVIEW_LIST)
            return false;
        if (header->code == LVN_COLUMNCLICK) {
            int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
            if (column < 0 || column >= static_cast<int>(std::size(kColumnTitles)))
                return false;
            sort_ = {action_->rows, column, column == sort_.column ? !sort_.rising : true};
            HWND list = GetDlgItem(dialog, IDC_REVIEW_LIST);
            ListView_SortItems(list, CompareRows, reinterpret_cast<LPARAM>(&sort_));
            ShowSortArrow(list);
        } else if (header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            if (!(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED) ||
                change->lParam < 0 || static_cast<size_t>(change->lParam) >= action_->rows->size())
                return false;
            HWND text = GetDlgItem(dialog, IDC_REVIEW_TEXT);
            auto offset = static_cast<WPARAM>((*action_->rows)[static_cast<size_t>(change->lParam)].offset);
            SendMessageW(text, EM_SETSEL, offset, static_cast<LPARAM>(offset));
            SendMessageW(text, EM_SCROLLCARET, 0, 0);
            // The account's first line at the top of the box.
            LRESULT line = SendMessageW(text, EM_LINEFROMCHAR, offset, 0);
            LRESULT top = SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0);
            SendMessageW(text, EM_LINESCROLL, 0, line - top);
        } else {
            return false;
        }
        result = 0;
        return true;
    }

  private:
    void FillList(HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_REVIEW_LIST);
        ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
        RECT client{};
        GetClientRect(list, &client);
        int width = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL);
        const int widths[] = {width * 2 / 5, width * 3 / 10, width - width * 2 / 5 - width * 3 / 10};
        for (int i = 0; i < static_cast<int>(std::size(kColumnTitles)); ++i)
            AddListColumn(list, i, kColumnTitles[i], widths[i]);
        if (!action_->rows)
            return;
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        ListView_SetItemCount(list, static_cast<int>(action_->rows->size()));
        for (size_t i = 0; i < action_->rows->size(); ++i) {
            const ReviewRow& row = (*action_->rows)[i];
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = static_cast<int>(i);
            item.pszText = const_cast<wchar_t*>(row.columns[0].c_str());
            item.lParam = static_cast<LPARAM>(i);
            int at = ListView_InsertItem(list, &item);
            for (int column = 1; at >= 0 && column < static_cast<int>(std::size(kColumnTitles)); ++column)
                ListView_SetItemText(list, at, column, const_cast<wchar_t*>(row.columns[column].c_str()));
        }
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    }

    void ShowSortArrow(HWND list) const {
        HWND header = ListView_GetHeader(list);
        for (int i = 0; i < static_cast<int>(std::size(kColumnTitles)); ++i) {
            HDITEMW item{};
            item.mask = HDI_FORMAT;
            Header_GetItem(header, i, &item);
            item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
            if (i == sort_.column)
                item.fmt |= sort_.rising ? HDF_SORTUP : HDF_SORTDOWN;
            Header_SetItem(header, i, &item);
        }
    }

    const ReviewAction* action_;
    ReviewSort sort_{nullptr, -1, true};
};

INT_PTR CALLBACK ReviewDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogProcedure<ReviewDialog>(window, message, wParam, lParam);
}

} // namespace

bool ReviewsNewAccounts(const _DOCKLET_DATA& docklet) {
    return docklet.SigningCertificate[0] != 0;
}

std::wstring DescribeForReview(const _ACCOUNT_DATA& account, const SignInList& signIns) {
    std::wstring text = account.AccountName[0] ? Shown(account.AccountName) : L"(no name)";
    text += L"\r\n";
    AddLine(text, ComputerLine(account));
    if (const SignInSettings* signIn = FindSignIn(signIns, account.SignIn))
        AddLine(text, SharedSignInLine(*signIn));
    if (UsesGateway(account))
        AddLine(text, L"Gateway: " + Shown(account.GatewayHostName));
    std::wstring shared;
    for (const auto& resource : kShared)
        if (account.RedirectDevices & resource.bit)
            shared += (shared.empty() ? L"" : L", ") + std::wstring(resource.name);
    if (!shared.empty())
        AddLine(text, L"Shares: " + shared);
    if (account.RunProgram != 0) {
        AddLine(text, L"Starts: " +
                          (account.ProgramToRun[0] ? Shown(account.ProgramToRun) : L"(the usual desktop)"));
        if (account.ProgramFolder[0])
            AddLine(text, L"In folder: " + Shown(account.ProgramFolder));
    }
    if (account.WebSignIn == 1)
        AddLine(text, L"Signs in with a web account");
    if (account.AdministrativeSession == 1)
        AddLine(text, L"Connects to the administrative session");
    AddLine(text, AuthenticationLine(account));
    if (account.WakeOnLan == 1)
        AddLine(text, WakeLine(account));
    if (account.Hotkey != 0)
        AddLine(text, L"Hotkey: " + HotkeyName(account.Hotkey));
    return text;
}

bool ReviewAccounts(HINSTANCE module, HWND owner, ReviewReason reason, _ACCOUNT_DATA* const* accounts,
                    size_t count, const SignInList& signIns, const _DOCKLET_DATA* restored,
                    const _DOCKLET_DATA* replaced) {
    std::wstring text;
    std::vector<ReviewRow> rows;
    if (restored)
        text = DescribeRestoredDocklet(*restored, replaced);
    for (size_t i = 0; i < count; ++i) {
        if (!accounts[i])
            continue;
        if (!text.empty())
            text += L"\r\n";
        const _ACCOUNT_DATA& account = *accounts[i];
        rows.push_back({{account.AccountName[0] ? Shown(account.AccountName) : L"(no name)",
                         Shown(account.Group), Shown(account.ComputerName)},
                        text.size()});
        text += DescribeForReview(account, signIns);
    }
    ReviewAction action{reason, &text, &rows};
    return DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_ACCOUNT_REVIEW), owner, ReviewDialogProc,
                           reinterpret_cast<LPARAM>(&action)) == IDOK;
}

bool ReviewUnseenAccounts(HWND owner, _DOCKLET_DATA& docklet, ReviewReason reason, unsigned count) {
    if (!ReviewsNewAccounts(docklet))
        return true;
    unsigned listed = docklet.AccountList.GetCount();
    if (count > listed)
        count = listed;
    std::vector<_ACCOUNT_DATA*> unseen;
    for (unsigned i = 0; i < count; ++i)
        if (docklet.AccountList[i] && !SignedValuesSeen(*docklet.AccountList[i], docklet.SignIns))
            unseen.push_back(docklet.AccountList[i]);
    if (!unseen.empty() &&
        !ReviewAccounts(docklet.hInstance, owner, reason, unseen.data(), unseen.size(), docklet.SignIns))
        return false;
    for (_ACCOUNT_DATA* account : unseen)
        NoteValuesReviewed(*account, docklet.SignIns);
    for (unsigned i = 0; i < count; ++i)
        if (docklet.AccountList[i])
            TakeSeenValues(*docklet.AccountList[i], docklet.SignIns);
    return true;
}
