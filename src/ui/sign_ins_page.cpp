// The Sign-ins page of the settings sheet: the shared sign-ins (name, user
// name, domain; never the password) with Add, Edit and Delete, on the
// working copy's list (store/sign_ins.h), which the sheet gives back on OK
// only.
//
// The accounts are records the live instance shares: a sign-in renamed or
// deleted here changes the SignIn of the accounts that name it at once, so
// that the account editor shows it so, and each change, and each sign-in
// added or renamed, is noted in the sheet's edit data, which gives every
// account its name back when the sheet is cancelled (GiveBackSignIns,
// ui/settings_sheet.h).
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/text.h"
#include "res/resource.h"
#include "store/sign_ins.h"
#include "ui/edit_result.h"
#include "ui/property_page.h"
#include "ui/settings_sheet.h"
#include "ui/sign_in_dialog.h"

#include <commctrl.h>

#include <iterator>
#include <string>

namespace {

HWND ListOf(HWND page) {
    return GetDlgItem(page, IDC_SIGN_IN_LIST);
}

int SelectedSignIn(HWND page, const SignInList& signIns) {
    int item = ListView_GetNextItem(ListOf(page), -1, LVNI_SELECTED);
    return item >= 0 && static_cast<size_t>(item) < signIns.size() ? item : -1;
}

void AddColumns(HWND list) {
    if (Header_GetItemCount(ListView_GetHeader(list)) > 0)
        return;
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    RECT client{};
    GetClientRect(list, &client);
    int width = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL);
    const struct {
        const wchar_t* title;
        int share; // of the width, in tenths
    } kColumns[] = {{L"Name", 4}, {L"User name", 3}, {L"Domain", 3}};
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(kColumns[i].title);
        column.cx = width * kColumns[i].share / 10;
        column.iSubItem = i;
        ListView_InsertColumn(list, i, &column);
    }
}

// Fills the list in list order and selects the entry at selection (-1: none).
void Fill(HWND page, const SignInList& signIns, int selection) {
    HWND list = ListOf(page);
    ListView_DeleteAllItems(list);
    for (size_t i = 0; i < signIns.size(); ++i) {
        const SignInSettings& signIn = signIns[i];
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<wchar_t*>(signIn.Name);
        int at = ListView_InsertItem(list, &item);
        if (at < 0)
            continue;
        ListView_SetItemText(list, at, 1, const_cast<wchar_t*>(signIn.User));
        ListView_SetItemText(list, at, 2, const_cast<wchar_t*>(signIn.Domain));
    }
    if (selection >= 0 && static_cast<size_t>(selection) < signIns.size()) {
        ListView_SetItemState(list, selection, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list, selection, FALSE);
    }
    bool selected = SelectedSignIn(page, signIns) >= 0;
    EnableWindow(GetDlgItem(page, IDC_EDIT_SIGN_IN), selected);
    EnableWindow(GetDlgItem(page, IDC_DELETE_SIGN_IN), selected);
}

// Opens the Sign-in dialog on signIn; true after OK.
bool RunSignInDialog(HWND page, _DOCKLET_DATA& docklet, SignInSettings& signIn,
                     const SignInSettings* original) {
    _SIGN_IN_EDIT_DATA edit{original ? kEditExisting : kEditNew, &signIn, &docklet.SignIns, original};
    DialogBoxParamW(docklet.hInstance, MAKEINTRESOURCEW(IDD_SIGN_IN), GetParent(page), SignInDialogProc,
                    reinterpret_cast<LPARAM>(&edit));
    return edit.Result == kEditAccepted;
}

// Every account of the working list that names from names to instead (empty:
// none), each change noted for Cancel.
void RenameInAccounts(_SETTINGS_EDIT_DATA& context, const wchar_t* from, const wchar_t* to) {
    _DOCKLET_DATA& docklet = *context.Docklet;
    for (unsigned i = 0; i < docklet.AccountList.GetCount(); ++i) {
        _ACCOUNT_DATA* account = docklet.AccountList[i];
        if (!account || !SameSignInName(account->SignIn, from))
            continue;
        SignInNameChange change;
        change.before = account->SignIn;
        change.after = to;
        AccountAddRef(account);
        change.account.reset(account);
        context.SignInNamesChanged.push_back(std::move(change)); // may throw: nothing is changed yet
        CopyText(account->SignIn, to);
    }
}

// None past kMaxSignIns, which a settings file reads back.
void AddSignIn(HWND page, _SETTINGS_EDIT_DATA& context) {
    _DOCKLET_DATA& docklet = *context.Docklet;
    if (docklet.SignIns.size() >= kMaxSignIns) {
        wchar_t message[160];
        FormatText(message, std::size(message),
                   L"The list holds %u sign-ins, the most it can hold. Delete one to add another.",
                   kMaxSignIns);
        MessageBoxW(GetParent(page), message, L"Sign-in", MB_OK | MB_ICONWARNING);
        return;
    }
    SignInSettings signIn{};
    bool accepted = RunSignInDialog(page, docklet, signIn, nullptr);
    if (accepted) {
        NoteSignInNamed(context, L"", signIn.Name);
        docklet.SignIns.push_back(signIn);
    }
    SecureZeroMemory(signIn.PasswordHash, sizeof signIn.PasswordHash);
    if (accepted)
        Fill(page, docklet.SignIns, static_cast<int>(docklet.SignIns.size()) - 1);
}

void EditSignIn(HWND page, _SETTINGS_EDIT_DATA& context) {
    _DOCKLET_DATA& docklet = *context.Docklet;
    int index = SelectedSignIn(page, docklet.SignIns);
    if (index < 0)
        return;
    SignInSettings& original = docklet.SignIns[static_cast<size_t>(index)];
    SignInSettings signIn = original;
    if (RunSignInDialog(page, docklet, signIn, &original)) {
        if (wcscmp(signIn.Name, original.Name) != 0) {
            NoteSignInNamed(context, original.Name, signIn.Name);
            RenameInAccounts(context, original.Name, signIn.Name);
        }
        original = signIn;
    }
    SecureZeroMemory(signIn.PasswordHash, sizeof signIn.PasswordHash);
    Fill(page, docklet.SignIns, index);
}

// Asks first, with No as the default, saying how many accounts use it.
void DeleteSignIn(HWND page, _SETTINGS_EDIT_DATA& context) {
    _DOCKLET_DATA& docklet = *context.Docklet;
    int index = SelectedSignIn(page, docklet.SignIns);
    if (index < 0)
        return;
    SignInSettings& signIn = docklet.SignIns[static_cast<size_t>(index)];
    unsigned users = AccountsUsingSignIn(docklet, signIn.Name);
    wchar_t message[kSignInNameChars + 400];
    if (users == 0)
        FormatText(message, std::size(message),
                   L"Do you really want to delete the sign-in \x201C%s\x201D? No account uses it.",
                   signIn.Name);
    else
        FormatText(message, std::size(message),
                   L"%u %s the sign-in \x201C%s\x201D. Deleting it leaves %s with %s own user name and "
                   L"password, which are empty.\r\n\r\nDo you really want to delete it?",
                   users, users == 1 ? L"account uses" : L"accounts use", signIn.Name,
                   users == 1 ? L"that account" : L"those accounts", users == 1 ? L"its" : L"their");
    if (MessageBoxW(GetParent(page), message, L"Delete Sign-in",
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    RenameInAccounts(context, signIn.Name, L"");
    SecureZeroMemory(signIn.PasswordHash, sizeof signIn.PasswordHash);
    docklet.SignIns.erase(docklet.SignIns.begin() + index);
    Fill(page, docklet.SignIns, -1);
}

class SignInsPage : public PropertyPage<_SETTINGS_EDIT_DATA> {
  public:
    void Load(HWND page, _SETTINGS_EDIT_DATA& context) override {
        AddColumns(ListOf(page));
        Fill(page, context.Docklet->SignIns, -1);
    }

    // Every change is made in the working copy as it is made.
    void Store(HWND, _SETTINGS_EDIT_DATA&) override {}

    bool Command(HWND page, _SETTINGS_EDIT_DATA& context, WORD id, WORD) override {
        switch (id) {
        case IDC_ADD_SIGN_IN:
            AddSignIn(page, context);
            return true;
        case IDC_EDIT_SIGN_IN:
            EditSignIn(page, context);
            return true;
        case IDC_DELETE_SIGN_IN:
            DeleteSignIn(page, context);
            return true;
        default:
            return false;
        }
    }

    // A double click edits the entry; the buttons follow the selection.
    bool Message(HWND page, _SETTINGS_EDIT_DATA& context, UINT message, WPARAM, LPARAM lParam,
                 INT_PTR& result) override {
        if (message != WM_NOTIFY)
            return false;
        const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.idFrom != IDC_SIGN_IN_LIST)
            return false;
        if (header.code == NM_DBLCLK) {
            EditSignIn(page, context);
        } else if (header.code == LVN_ITEMCHANGED) {
            bool selected = SelectedSignIn(page, context.Docklet->SignIns) >= 0;
            EnableWindow(GetDlgItem(page, IDC_EDIT_SIGN_IN), selected);
            EnableWindow(GetDlgItem(page, IDC_DELETE_SIGN_IN), selected);
        } else {
            return false;
        }
        result = 0;
        return true;
    }
};

} // namespace

INT_PTR CALLBACK SignInsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<SignInsPage>(window, message, wParam, lParam);
}
