// The Connect to dialog; see connect_to_dialog.h.
#include "ui/connect_to_dialog.h"
#include "ground/center_window.h"
#include "ground/docklet.h"
#include "ground/host_port.h"
#include "ground/text.h"
#include "res/resource.h"
#include "store/account_groups.h"
#include "store/connection_options.h"
#include "store/option_tables.h"
#include "store/sign_ins.h"
#include "ui/controls.h"
#include "ui/edit_result.h"
#include "ui/modal_dialog.h"

#include <commctrl.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr UINT_PTR kBoxSubclass = 1;
constexpr size_t kComputerChars = sizeof(_CONNECT_TO_ACTION::Computer) / sizeof(WCHAR);

// The box hands the keys that move through a list on to the list.
LRESULT CALLBACK BoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR list) {
    if (message == WM_KEYDOWN &&
        (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT)) {
        SendMessageW(reinterpret_cast<HWND>(list), message, wParam, lParam);
        return 0;
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(box, BoxProcedure, kBoxSubclass);
    return DefSubclassProc(box, message, wParam, lParam);
}

std::wstring Trimmed(const std::wstring& text) {
    size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return std::wstring();
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

struct Column {
    const wchar_t* title;
    int width; // dialog units
};
const Column kColumns[] = {{L"Name", 104}, {L"Computer", 96}, {L"Group", 58}};

// The parts joined as a sentence lists them: "a", "a and b", "a, b and c".
std::wstring Listed(const std::vector<std::wstring>& parts) {
    std::wstring text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += i + 1 == parts.size() ? L" and " : L", ";
        text += parts[i];
    }
    return text;
}

// What every setting of account sends to a computer beside its display,
// sound, experience and keyboard settings: the sign-in (its protection, web
// sign-in and the administrative session when on), the gateway, the shared
// local resources and the start program, each named or said to be absent.
// The sign-in is the account's effective one (store/sign_ins.h), named when
// it is shared.
std::wstring WhatGoesWith(const _ACCOUNT_DATA& account, const SignInList& signIns) {
    std::vector<std::wstring> parts;
    const SignInSettings* signIn = FindSignIn(signIns, account.SignIn);
    bool user = (signIn ? signIn->User : account.User)[0] != 0;
    bool password = (signIn ? signIn->PasswordHash : account.PasswordHash)[0] != 0 &&
                    SignInProtection(account) == kSendSignIn;
    std::wstring signInText = user && password ? L"its user name and saved password"
                              : user           ? L"its user name and no password"
                              : password       ? L"its saved password and no user name"
                                               : L"no user name or password";
    if (signIn)
        signInText += L" (the sign-in \x201C" + std::wstring(signIn->Name) + L"\x201D)";
    parts.push_back(signInText);
    if (int protection = SignInProtection(account))
        parts.push_back(protection == kRemoteCredentialGuard ? L"Remote Credential Guard"
                                                             : L"restricted administration");
    if (account.WebSignIn == 1)
        parts.push_back(L"web sign-in");
    if (account.AdministrativeSession == 1)
        parts.push_back(L"the administrative session");
    parts.push_back(UsesGateway(account) ? L"its gateway " + std::wstring(account.GatewayHostName)
                                         : std::wstring(L"no gateway"));
    struct Shared {
        int bit;
        const wchar_t* name;
    };
    const Shared kShared[] = {{RedirectDrives, L"drives"},          {RedirectClipboard, L"the clipboard"},
                              {RedirectPrinters, L"printers"},      {RedirectSerialPorts, L"ports"},
                              {RedirectSmartCards, L"smart cards"}, {RedirectPnpDevices, L"devices"}};
    std::vector<std::wstring> shared;
    for (const Shared& resource : kShared)
        if (account.RedirectDevices & resource.bit)
            shared.push_back(resource.name);
    parts.push_back(shared.empty() ? L"nothing shared" : L"sharing " + Listed(shared));
    parts.push_back(account.RunProgram != 0 ? L"its start program" : L"no start program");
    std::wstring text;
    for (const std::wstring& part : parts)
        text += (text.empty() ? L"" : L", ") + part;
    return text;
}

// The check box's text: the account's name, "&" shown as written, cut to
// what a line holds.
std::wstring UseSettingsLabel(const wchar_t* name) {
    constexpr size_t kShown = 40;
    std::wstring shown(name, wcsnlen(name, kShown + 1));
    if (shown.size() > kShown) {
        shown.resize(kShown - 3);
        shown.erase(shown.find_last_not_of(L' ') + 1);
        shown += L"...";
    }
    std::wstring label = L"&Use the settings of \x201C";
    for (wchar_t c : shown)
        label += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
    return label + L"\x201D";
}

class ConnectToDialog : public ModalDialog {
  public:
    explicit ConnectToDialog(LPARAM parameter) : action_(reinterpret_cast<_CONNECT_TO_ACTION*>(parameter)) {}

    INT_PTR Init(HWND dialog) override {
        CenterWindow(dialog, CenterOn::kScreen);
        if (action_ && !action_->Docklet)
            action_ = nullptr;
        box_ = GetDlgItem(dialog, IDC_CONNECT_TO_TEXT);
        list_ = GetDlgItem(dialog, IDC_CONNECT_TO_LIST);
        SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                     LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
        for (size_t i = 0; i < std::size(kColumns); ++i) {
            RECT width{0, 0, kColumns[i].width, 0};
            MapDialogRect(dialog, &width);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = const_cast<wchar_t*>(kColumns[i].title);
            column.cx = width.right;
            SendMessageW(list_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        }
        SendMessageW(box_, EM_LIMITTEXT, kComputerChars - 1, 0);
        SetWindowSubclass(box_, BoxProcedure, kBoxSubclass, reinterpret_cast<DWORD_PTR>(list_));
        HWND useSettings = GetDlgItem(dialog, IDC_CONNECT_TO_USE_SETTINGS);
        if (const _ACCOUNT_DATA* current = action_ ? Current() : nullptr)
            SetWindowTextW(useSettings, UseSettingsLabel(current->AccountName).c_str());
        else
            ShowWindow(useSettings, SW_HIDE);
        Narrow(dialog);
        SetFocus(box_);
        ReportTo(action_ ? &action_->Result : nullptr);
        return FALSE;
    }

    bool Command(HWND dialog, WORD id, WORD code) override {
        if (StandardButtons(dialog, id))
            return true;
        switch (id) {
        case IDC_CONNECT_TO_TEXT:
            if (code == EN_CHANGE && action_ && !setting_)
                Typed(dialog);
            return true;
        case IDC_CONNECT_TO_USE_SETTINGS:
            if (code == BN_CLICKED)
                Explain(dialog);
            return true;
        default:
            return false;
        }
    }

    bool Message(HWND dialog, UINT message, WPARAM, LPARAM lParam, INT_PTR& result) override {
        if (message != WM_NOTIFY || !action_)
            return false;
        const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.hwndFrom != list_)
            return false;
        switch (header.code) {
        case LVN_GETDISPINFOW:
            Describe(reinterpret_cast<NMLVDISPINFOW*>(lParam)->item);
            break;
        case LVN_ITEMCHANGED:
            Explain(dialog);
            break;
        case NM_DBLCLK:
            if (reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem >= 0 && Selected() >= 0)
                Connect(dialog);
            break;
        default:
            return false;
        }
        result = TRUE;
        return true;
    }

  private:
    // OK, also Enter in the box, connects while OK is enabled; without an
    // action the dialog only closes.
    void Accept(HWND dialog) override {
        if (!action_)
            EndDialog(dialog, IDCANCEL);
        else if (IsWindowEnabled(GetDlgItem(dialog, IDOK)))
            Connect(dialog);
    }

    unsigned Accounts() const { return AccountsInUse(*action_->Docklet); }
    const _ACCOUNT_DATA& AccountAt(unsigned index) const { return *action_->Docklet->AccountList[index]; }
    // The current account, or null when there is none.
    const _ACCOUNT_DATA* Current() const {
        int current = action_->Docklet->CurrentAccount;
        return current >= 0 && static_cast<unsigned>(current) < Accounts()
                   ? &AccountAt(static_cast<unsigned>(current))
                   : nullptr;
    }
    bool UsesSettings(HWND dialog) const {
        return Current() && IsChecked(dialog, IDC_CONNECT_TO_USE_SETTINGS);
    }

    // The first name, computer or group, in list order, that begins with text
    // and is longer; null when none.
    const wchar_t* Completion(const std::wstring& text) const {
        for (unsigned i = 0; i < Accounts(); ++i) {
            const _ACCOUNT_DATA& account = AccountAt(i);
            for (const wchar_t* field : {account.AccountName, account.ComputerName, account.Group})
                if (wcslen(field) > text.size() && BeginsWithNoCase(field, text.c_str()))
                    return field;
        }
        return nullptr;
    }

    // The box changed: text typed on at its end is completed, and the list
    // follows what was typed.
    void Typed(HWND dialog) {
        std::wstring text = WindowText(box_);
        DWORD start = 0, end = 0;
        SendMessageW(box_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        bool typedOn = text.size() > typed_.size() && start == end && end == text.size();
        typed_ = text;
        if (typedOn && !text.empty())
            if (const wchar_t* completion = Completion(text)) {
                std::wstring whole = text + (completion + text.size());
                setting_ = true;
                SetWindowTextW(box_, whole.c_str());
                SendMessageW(box_, EM_SETSEL, text.size(), whole.size());
                setting_ = false;
            }
        Narrow(dialog);
    }

    // The list of the accounts that match what was typed, with the account
    // that the box names whole selected.
    void Narrow(HWND dialog) {
        matches_.clear();
        if (action_)
            for (unsigned i = 0; i < Accounts(); ++i)
                if (AccountMatches(AccountAt(i), typed_.c_str()))
                    matches_.push_back(i);
        SendMessageW(list_, LVM_SETITEMCOUNT, matches_.size(), 0);
        std::wstring whole = Trimmed(WindowText(box_));
        int named = -1;
        for (int pass = 0; pass < 2 && named < 0 && !whole.empty(); ++pass)
            for (size_t m = 0; m < matches_.size() && named < 0; ++m) {
                const _ACCOUNT_DATA& account = AccountAt(matches_[m]);
                bool same = pass == 0 ? SameTextNoCase(account.AccountName, whole.c_str()) ||
                                            SameTextNoCase(account.ComputerName, whole.c_str())
                                      : SameGroup(account.Group, whole.c_str());
                if (same)
                    named = static_cast<int>(m);
            }
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
        if (named >= 0) {
            state.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(named),
                         reinterpret_cast<LPARAM>(&state));
            SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(named), FALSE);
        }
        InvalidateRect(list_, nullptr, TRUE);
        Explain(dialog);
    }

    int Selected() const {
        int item =
            static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        return item >= 0 && static_cast<size_t>(item) < matches_.size() ? item : -1;
    }

    // The computer the box names when no account is selected, or empty text.
    std::wstring TypedComputer() const {
        std::wstring computer = Trimmed(WindowText(box_));
        return IsHostAndPort(computer.c_str()) ? computer : std::wstring();
    }

    // The line under the list: what Connect does. Connect is available only
    // when it does something.
    void Explain(HWND dialog) {
        if (!action_)
            return;
        wchar_t note[1400] = L"";
        int selected = Selected();
        std::wstring computer = selected < 0 ? TypedComputer() : std::wstring();
        if (selected >= 0) {
            const _ACCOUNT_DATA& account = AccountAt(matches_[static_cast<size_t>(selected)]);
            FormatText(note, std::size(note),
                       L"Connect starts \x201C%s\x201D, which becomes the current account.",
                       account.AccountName);
        } else if (!computer.empty()) {
            const _ACCOUNT_DATA* current = Current();
            if (!current)
                FormatText(note, std::size(note),
                           L"Connect starts %s with a new account's display, sound, experience and keyboard "
                           L"settings: "
                           L"no user name or password, no gateway, nothing shared, no start program. "
                           L"Nothing is stored.",
                           computer.c_str());
            else if (!UsesSettings(dialog))
                FormatText(note, std::size(note),
                           L"Connect starts %s with the display, sound, experience and keyboard settings of "
                           L"\x201C%s\x201D: no user name or password, no gateway, nothing shared, no start "
                           L"program. Nothing is stored.",
                           computer.c_str(), current->AccountName);
            else
                FormatText(note, std::size(note),
                           L"Connect starts %s with every setting of \x201C%s\x201D: %s. Nothing is stored.",
                           computer.c_str(), current->AccountName,
                           WhatGoesWith(*current, action_->Docklet->SignIns).c_str());
        } else if (!WindowText(box_).empty()) {
            CopyText(note, matches_.empty() ? L"No account matches, and this is no computer name."
                                            : L"Choose an account in the list, or type a computer name.");
        } else {
            CopyText(note, L"Type an account's name, a computer or a group.");
        }
        SetDlgItemTextW(dialog, IDC_CONNECT_TO_NOTE, note);
        EnableWindow(GetDlgItem(dialog, IDOK), selected >= 0 || !computer.empty());
        EnableWindow(GetDlgItem(dialog, IDC_CONNECT_TO_USE_SETTINGS), !computer.empty());
    }

    void Describe(LVITEMW& item) const {
        if (!(item.mask & LVIF_TEXT) || item.iItem < 0 ||
            static_cast<size_t>(item.iItem) >= matches_.size() || !item.pszText || item.cchTextMax <= 0)
            return;
        const _ACCOUNT_DATA& account = AccountAt(matches_[static_cast<size_t>(item.iItem)]);
        const wchar_t* fields[] = {account.AccountName, account.ComputerName, account.Group};
        int column = item.iSubItem;
        CopyText(item.pszText, static_cast<size_t>(item.cchTextMax),
                 column >= 0 && column < 3 ? fields[column] : L"");
    }

    void Connect(HWND dialog) {
        int selected = Selected();
        std::wstring computer = selected < 0 ? TypedComputer() : std::wstring();
        if (selected >= 0) {
            action_->Account = static_cast<INT>(matches_[static_cast<size_t>(selected)]);
            action_->Computer[0] = 0;
        } else if (!computer.empty()) {
            action_->Account = -1;
            CopyText(action_->Computer, computer.c_str());
            action_->UseSettings = UsesSettings(dialog) ? TRUE : FALSE;
        } else {
            return;
        }
        action_->Result = kEditAccepted;
        EndDialog(dialog, IDOK);
    }

    _CONNECT_TO_ACTION* action_;
    HWND box_ = nullptr;
    HWND list_ = nullptr;
    std::wstring typed_;            // the box's text without the completion
    bool setting_ = false;          // the box is being completed
    std::vector<unsigned> matches_; // the listed accounts' places in the list
};

} // namespace

INT_PTR CALLBACK ConnectToDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogProcedure<ConnectToDialog>(window, message, wParam, lParam);
}
