// The General page of the settings sheet: the label, the account list with
// its buttons, backup and restore, import (also of files and folders
// dropped on the page, and of the lists found on this computer, offered by
// themselves when the sheet says so) and export, "Connect on select" and
// "Show which computers answer", and, while the Remote Desktop client does
// not open the working copy's connection files quietly, the line saying
// which form it shows with a link (ui/link_button.h) to the steps that quieten it
// (ui/quiet_setup.h), which leave signing on in the working copy with the
// certificate they came to.
//
// "Find:" narrows the list to the accounts whose name, computer or group
// holds its text (store/account_groups.h). Each entry carries its account's
// place in the whole list, so every button acts on the account selected in
// the narrowed list, and Up and Down move it among all accounts. The entry a
// button leaves selected is never hidden: should Find hide it, Find is
// cleared.
//
// The page edits the working copy's list. That list holds a reference to each
// of its records: an entry that is removed, or replaced by a restore, drops
// the list's reference at once (the live list keeps its own until the sheet
// is accepted), and an account added and then left out is released here.
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/text.h"
#include "launch/signed_values.h"
#include "res/resource.h"
#include "store/account_defaults.h"
#include "store/account_groups.h"
#include "store/sign_ins.h"
#include "ui/account_editor.h"
#include "ui/account_review.h"
#include "ui/backup_dialogs.h"
#include "ui/controls.h"
#include "ui/edit_result.h"
#include "ui/hotkey_box.h"
#include "ui/import_export.h"
#include "ui/link_button.h"
#include "ui/property_page.h"
#include "ui/quiet_setup.h"
#include "ui/settings_sheet.h"

#include <iterator>
#include <memory>
#include <string>

namespace {

const wchar_t kBackupFileName[] = L"RDPAccounts.ini";

// Fills the list with the accounts Find leaves and selects the account at
// selection (an index into the whole list; -1 selects none).
void Refill(HWND page, const _DOCKLET_DATA& docklet, int selection) {
    HWND list = GetDlgItem(page, IDC_ACCOUNT_LIST);
    std::wstring find = ControlText(page, IDC_ACCOUNT_FIND);
    bool hidden = selection >= 0 && static_cast<unsigned>(selection) < docklet.AccountList.GetCount() &&
                  !AccountMatches(*docklet.AccountList[static_cast<unsigned>(selection)], find.c_str());
    if (hidden && !find.empty()) {
        SetDlgItemTextW(page, IDC_ACCOUNT_FIND, L""); // its change refills the list
        find.clear();
    }
    FillAccountList(&docklet, list, selection, find.c_str());
}

// The selected entry's account, or -1 when nothing (or nothing valid) is selected.
int SelectedAccount(HWND page, const _DOCKLET_DATA& docklet) {
    LRESULT entry = SendDlgItemMessageW(page, IDC_ACCOUNT_LIST, LB_GETCURSEL, 0, 0);
    if (entry == LB_ERR)
        return -1;
    LRESULT selected =
        SendDlgItemMessageW(page, IDC_ACCOUNT_LIST, LB_GETITEMDATA, static_cast<WPARAM>(entry), 0);
    if (selected < 0 || static_cast<unsigned long>(selected) >= docklet.AccountList.GetCount())
        return -1;
    return static_cast<int>(selected);
}

void SyncCount(_DOCKLET_DATA& docklet) {
    docklet.AccountCount = docklet.AccountList.GetCount();
}

_ACCOUNT_EDIT_DATA EditDataFor(const _DOCKLET_DATA& docklet, _ACCOUNT_DATA* account, INT result) {
    _ACCOUNT_EDIT_DATA edit{};
    edit.hwndDocklet = docklet.hwndDocklet;
    edit.Module = docklet.hInstance;
    edit.Result = result;
    CopyText(edit.ImagesFolder, docklet.ImagesFolder);
    CopyText(edit.DefaultBackgroundImage, docklet.BackgroundImage);
    edit.Account = account;
    edit.Docklet = &docklet;
    return edit;
}

void AddAccount(HWND page, _DOCKLET_DATA& docklet) {
    AccountReference account(CreateNewAccount());
    if (!account)
        return;
    CopyText(account->BackgroundImage, docklet.BackgroundImage);
    _ACCOUNT_EDIT_DATA edit = EditDataFor(docklet, account.get(), kEditNew);
    RunAccountEditor(page, &edit);
    if (edit.Result != kEditAccepted)
        return;
    NoteValuesSeen(*account, docklet.SignIns); // typed
    docklet.AccountList.Add(account.get());    // may throw: the account is then dropped
    account.release();                         // the list's reference now
    SyncCount(docklet);
    Refill(page, docklet, static_cast<int>(docklet.AccountCount) - 1);
    if (docklet.AccountCount == 1 && docklet.CurrentAccount == -1)
        docklet.CurrentAccount = 0;
}

void EditAccount(HWND page, _SETTINGS_EDIT_DATA& context) {
    _DOCKLET_DATA& docklet = *context.Docklet;
    int index = SelectedAccount(page, docklet);
    if (index < 0)
        return;
    AccountReference copy(CreateAccount());
    if (!copy)
        return;
    _ACCOUNT_DATA* account = docklet.AccountList[static_cast<unsigned>(index)];
    CopyAccountSettings(copy.get(), account);
    _ACCOUNT_EDIT_DATA edit = EditDataFor(docklet, copy.get(), kEditExisting);
    edit.Original = account;
    RunAccountEditor(page, &edit);
    // In place: the live list shares the record, and a launch worker reads
    // only the copy it took when it started.
    if (edit.Result == kEditAccepted) {
        CopyAccountSettings(account, copy.get());
        NoteValuesSeen(*account, docklet.SignIns); // typed, or seen in the editor as they are
        NoteAccountSignIn(context, *account);      // kept with the account whatever the sheet's outcome
    }
    Refill(page, docklet, index);
}

void DeleteAccount(HWND page, _DOCKLET_DATA& docklet) {
    int index = SelectedAccount(page, docklet);
    if (index < 0)
        return;
    if (MessageBoxW(docklet.hwndDocklet, L"Do you really want to delete the account?", L"Delete Account",
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    _ACCOUNT_DATA* removed = docklet.AccountList[static_cast<unsigned>(index)];
    docklet.AccountList.RemoveAt(static_cast<unsigned>(index));
    AccountRelease(removed);
    SyncCount(docklet);
    // CurrentAccount keeps naming the same account where it still exists.
    if (docklet.AccountCount == 0)
        docklet.CurrentAccount = -1;
    else if (index == docklet.CurrentAccount)
        docklet.CurrentAccount = 0;
    else if (index < docklet.CurrentAccount)
        --docklet.CurrentAccount;
    Refill(page, docklet, -1);
}

void MoveAccount(HWND page, _DOCKLET_DATA& docklet, bool up) {
    int index = SelectedAccount(page, docklet);
    if (index < 0)
        return;
    int last = static_cast<int>(docklet.AccountList.GetCount()) - 1;
    if ((up && index == 0) || (!up && index == last)) {
        Refill(page, docklet, docklet.CurrentAccount);
        return;
    }
    int target = up ? index - 1 : index + 1;
    _ACCOUNT_DATA* moved = docklet.AccountList[static_cast<unsigned>(index)];
    docklet.AccountList[static_cast<unsigned>(index)] = docklet.AccountList[static_cast<unsigned>(target)];
    docklet.AccountList[static_cast<unsigned>(target)] = moved;
    docklet.CurrentAccount = target; // the moved account becomes the current one
    Refill(page, docklet, target);
}

void RestoreFromBackup(HWND page, _DOCKLET_DATA& docklet) {
    // The label and "Connect on select" keep what the page shows; the newer
    // options show what the backup holds, so that the restore carries them.
    // A question the user said No to, or a review cancelled, leaves everything as it was.
    int restored = RestoreAccounts(&docklet, page, kBackupFileName);
    if (restored < 0)
        return;
    if (restored) {
        SetChecked(page, IDC_SHOW_ANSWERING, docklet.ShowAnswering > 0);
        LoadHotkeyBox(page, IDC_MENU_HOTKEY, IDC_MENU_HOTKEY_NOTE, Hotkey::FromValue(docklet.MenuHotkey));
    }
    if (docklet.AccountCount > 0)
        docklet.CurrentAccount = 0;
    Refill(page, docklet, docklet.CurrentAccount);
}

// Posted to the page by its Load when the sheet offers the lists found on
// this computer as it opens.
constexpr UINT kOfferFoundSources = WM_APP + 40;

// Like Add, into the working list: Cancel of the sheet leaves them out again.
void AfterImport(HWND page, _DOCKLET_DATA& docklet, unsigned added) {
    if (added == 0)
        return;
    if (docklet.CurrentAccount == -1)
        docklet.CurrentAccount = 0;
    Refill(page, docklet, static_cast<int>(docklet.AccountCount) - 1);
}

void ImportAccounts(HWND page, _DOCKLET_DATA& docklet, const std::vector<std::wstring>& paths) {
    if (!paths.empty())
        AfterImport(page, docklet, ImportPaths(page, docklet, paths));
}

// Signed only once the user has seen what the signature covers.
void ExportAccount(HWND page, const _DOCKLET_DATA& docklet) {
    int index = SelectedAccount(page, docklet);
    if (index < 0)
        return;
    _ACCOUNT_DATA* account = docklet.AccountList[static_cast<unsigned>(index)];
    if (ReviewsNewAccounts(docklet) && !SignedValuesSeen(*account, docklet.SignIns)) {
        if (!ReviewAccounts(docklet.hInstance, page, ReviewReason::Sign, &account, 1, docklet.SignIns))
            return;
        NoteValuesSeen(*account, docklet.SignIns);
    }
    // The file carries the account's effective sign-in, as a click's does.
    AccountReference effective = EffectiveAccount(*account, docklet.SignIns);
    if (effective)
        ExportConnectionFile(page, *effective, docklet.SigningCertificate);
}

// The line of the form Windows shows and its link, both hidden when the
// working copy's files open quietly.
void ShowQuietLine(HWND page, const _DOCKLET_DATA& docklet) {
    std::wstring line = NotQuietLine(docklet.SigningCertificate);
    SetDlgItemTextW(page, IDC_QUIET_LINE, line.c_str());
    int show = line.empty() ? SW_HIDE : SW_SHOW;
    ShowWindow(GetDlgItem(page, IDC_QUIET_LINE), show);
    ShowWindow(GetDlgItem(page, IDC_QUIET_LINK), show);
}

class GeneralSettingsPage : public PropertyPage<_SETTINGS_EDIT_DATA> {
  public:
    void Load(HWND page, _SETTINGS_EDIT_DATA& context) override {
        _DOCKLET_DATA& docklet = *context.Docklet;
        SendDlgItemMessageW(page, IDC_SETTINGS_LABEL, EM_LIMITTEXT, 999, 0);
        SetDlgItemTextW(page, IDC_SETTINGS_LABEL, docklet.Title);
        Refill(page, docklet, -1);
        SetChecked(page, IDC_CONNECT_ON_SELECT, docklet.ConnectOnSelect);
        SetChecked(page, IDC_SHOW_ANSWERING, docklet.ShowAnswering > 0);
        LoadHotkeyBox(page, IDC_MENU_HOTKEY, IDC_MENU_HOTKEY_NOTE, Hotkey::FromValue(docklet.MenuHotkey));
        ShowQuietLine(page, docklet);
        // .rdp files dropped on the list (or anywhere on the page) are imported. Set
        // here rather than in the template, where the sheet would lose its first tab.
        DragAcceptFiles(page, TRUE);
        if (context.OfferFoundSources) {
            context.OfferFoundSources = FALSE;
            PostMessageW(page, kOfferFoundSources, 0, 0);
        }
    }

    bool CanStore(HWND page, _SETTINGS_EDIT_DATA& context) override {
        return CheckHotkeyBox(page, IDC_MENU_HOTKEY, HotkeyOwner{}, context.Docklet);
    }

    // A sheet that turns signing on vouches only for what the user saw; while
    // signing stays on, the launch reviews what the user has not seen.
    bool CanApply(HWND page, _SETTINGS_EDIT_DATA& context) override {
        _DOCKLET_DATA& docklet = *context.Docklet;
        if (context.SignedBefore)
            return true;
        return ReviewUnseenAccounts(GetParent(page), docklet, ReviewReason::Sign,
                                    docklet.AccountList.GetCount());
    }

    void Store(HWND page, _SETTINGS_EDIT_DATA& context) override {
        _DOCKLET_DATA& docklet = *context.Docklet;
        GetDlgItemTextW(page, IDC_SETTINGS_LABEL, docklet.Title, static_cast<int>(std::size(docklet.Title)));
        docklet.MenuHotkey = HotkeyBoxKey(page, IDC_MENU_HOTKEY).Value();
        docklet.ConnectOnSelect = IsChecked(page, IDC_CONNECT_ON_SELECT) ? 1 : 0;
        docklet.ShowAnswering = IsChecked(page, IDC_SHOW_ANSWERING) ? 1 : 0;
    }

    bool Command(HWND page, _SETTINGS_EDIT_DATA& context, WORD id, WORD code) override {
        _DOCKLET_DATA& docklet = *context.Docklet;
        switch (id) {
        case IDC_ACCOUNT_FIND:
            if (code == EN_CHANGE)
                FillAccountList(&docklet, GetDlgItem(page, IDC_ACCOUNT_LIST), SelectedAccount(page, docklet),
                                ControlText(page, IDC_ACCOUNT_FIND).c_str());
            return true;
        case IDC_MENU_HOTKEY:
            if (code == EN_CHANGE)
                ShowHotkeyNote(page, IDC_MENU_HOTKEY, IDC_MENU_HOTKEY_NOTE);
            return true;
        case IDC_ADD_ACCOUNT:
            AddAccount(page, docklet);
            return true;
        case IDC_EDIT_ACCOUNT:
            EditAccount(page, context);
            return true;
        case IDC_DELETE_ACCOUNT:
            DeleteAccount(page, docklet);
            return true;
        case IDC_MOVE_UP:
            MoveAccount(page, docklet, true);
            return true;
        case IDC_MOVE_DOWN:
            MoveAccount(page, docklet, false);
            return true;
        case IDC_BACKUP:
            BackUpAccounts(&docklet, page, kBackupFileName);
            return true;
        case IDC_RESTORE:
            RestoreFromBackup(page, docklet);
            return true;
        case IDC_IMPORT_ACCOUNTS:
            AfterImport(page, docklet,
                        ImportThroughMenu(page, GetDlgItem(page, IDC_IMPORT_ACCOUNTS), docklet));
            return true;
        case IDC_EXPORT_ACCOUNT:
            ExportAccount(page, docklet);
            return true;
        case IDC_QUIET_LINK:
            if (code == BN_CLICKED)
                SetUpQuietConnections(page, docklet);
            return true;
        default:
            return false;
        }
    }

    bool Message(HWND page, _SETTINGS_EDIT_DATA& context, UINT message, WPARAM wParam, LPARAM lParam,
                 INT_PTR& result) override {
        if (message == kOfferFoundSources) {
            AfterImport(page, *context.Docklet, ImportFoundSources(GetParent(page), *context.Docklet, false));
            result = 0;
            return true;
        }
        if (message == WM_DRAWITEM && wParam == IDC_QUIET_LINK) {
            quietLink_.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            result = TRUE;
            return true;
        }
        if (message == WM_SETCURSOR) {
            if (!LinkButton::ShowHand(GetDlgItem(page, IDC_QUIET_LINK), wParam))
                return false;
            SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
            result = TRUE;
            return true;
        }
        if (message != WM_DROPFILES)
            return false;
        ImportAccounts(page, *context.Docklet, DroppedFiles(reinterpret_cast<HDROP>(wParam)));
        result = 0;
        return true;
    }

  private:
    void SetUpQuietConnections(HWND page, _DOCKLET_DATA& docklet) {
        if (!description)
            return;
        wchar_t thumbprint[kThumbprintChars];
        CopyText(thumbprint, docklet.SigningCertificate);
        if (RunQuietSetup(description->hInstance, page, thumbprint))
            CopyText(docklet.SigningCertificate, thumbprint);
        ShowQuietLine(page, docklet);
    }

    LinkButton quietLink_;
};

} // namespace

INT_PTR CALLBACK GeneralSettingsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<GeneralSettingsPage>(window, message, wParam, lParam);
}

void FillAccountList(const _DOCKLET_DATA* docklet, HWND list, int selection, const wchar_t* find) {
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    unsigned count = docklet->AccountList.GetCount();
    SendMessageW(list, LB_INITSTORAGE, count, count * 32 * sizeof(wchar_t));
    constexpr size_t kEntryChars =
        (sizeof(_ACCOUNT_DATA::AccountName) + sizeof(_ACCOUNT_DATA::Group)) / sizeof(wchar_t) + 4;
    wchar_t entry[kEntryChars];
    for (unsigned i = 0; i < count; ++i) {
        const _ACCOUNT_DATA& account = *docklet->AccountList[i];
        if (!AccountMatches(account, find))
            continue;
        CopyText(entry, account.AccountName);
        if (account.Group[0]) {
            AppendText(entry, kEntryChars, L" \x2014 ");
            AppendText(entry, kEntryChars, account.Group);
        }
        LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        if (at < 0)
            continue;
        SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), i);
        if (static_cast<int>(i) == selection)
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    if (selection < 0)
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}
