#include "ui/backup_dialogs.h"
#include "ground/docklet.h"
#include "ground/host_folders.h"
#include "ground/text.h"
#include "launch/signed_values.h"
#include "render/icon_refresh.h"
#include "store/backup.h"
#include "store/settings_file.h"
#include "ui/account_review.h"

#include <commdlg.h>

#include <iterator>
#include <memory>
#include <new>

namespace {

constexpr size_t kBackupPathChars = 261;

// A backup read before it replaces anything; its records go with it.
struct HeldSettingsDeleter {
    void operator()(_DOCKLET_DATA* held) const {
        ReleaseAccounts(held);
        delete held;
    }
};
using HeldSettings = std::unique_ptr<_DOCKLET_DATA, HeldSettingsDeleter>;

// Offers <host folder><docklet folder without ".\"><default name> and returns
// the chosen path, or false when the user chose nothing. The path is kept
// wide all the way to the profile functions, whatever the code page.
bool ChooseBackupFile(_DOCKLET_DATA* docklet, HWND owner, const wchar_t* defaultFileName,
                      wchar_t (&path)[kBackupPathChars]) {
    FormatText(path, kBackupPathChars, L"%s%s", DockletFolderUnderRoot(docklet->hwndDocklet).c_str(),
               defaultFileName ? defaultFileName : L"");

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"Configuration option files (*.ini)\0*.ini\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = kBackupPathChars;
    dialog.lpstrTitle = L"Pelorin Accounts BackUp File";
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_CREATEPROMPT | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog))
        return false;
    path[kBackupPathChars - 1] = 0;
    return path[0] != 0;
}

// "no account", "1 account" or "<n> accounts".
void CountText(wchar_t (&out)[32], unsigned count) {
    if (count == 0)
        CopyText(out, L"no account");
    else
        FormatText(out, std::size(out), count == 1 ? L"%u account" : L"%u accounts", count);
}

// Says what the restore of path does to the list (the accounts of the list it
// replaces, and those the backup brings) and asks whether to go on; the default is No.
bool ConfirmRestore(HWND owner, const wchar_t* path, unsigned replaced, unsigned brought) {
    wchar_t now[32], backup[32];
    CountText(now, replaced);
    CountText(backup, brought);
    wchar_t what[200];
    if (brought == 0 && replaced == 0)
        CopyText(what, L"This file holds no accounts of Pelorin: it is empty, or not a backup of Pelorin. "
                       L"Restoring it leaves the list without accounts.");
    else if (brought == 0)
        FormatText(what, std::size(what),
                   L"This file holds no accounts of Pelorin: it is empty, or not a backup of Pelorin. "
                   L"Restoring it removes the %s in the list and leaves none.",
                   now);
    else if (replaced == 0)
        FormatText(what, std::size(what), L"Restoring this backup brings its %s into the empty list.",
                   backup);
    else
        FormatText(what, std::size(what),
                   L"Restoring this backup replaces the %s in the list with the %s it holds.", now, backup);
    wchar_t message[kBackupPathChars + 400];
    FormatText(message, std::size(message),
               L"%s\r\n\r\n%s\r\n\r\nNothing changes until you press OK on the settings sheet. %s", what,
               path, brought == 0 ? L"Restore it anyway?" : L"Restore it?");
    UINT icon = brought == 0 ? MB_ICONWARNING : MB_ICONQUESTION;
    return MessageBoxW(owner, message, L"Restore Accounts", MB_YESNO | icon | MB_DEFBUTTON2) == IDYES;
}

} // namespace

int BackUpAccounts(_DOCKLET_DATA* docklet, HWND owner, const wchar_t* defaultFileName) {
    if (!docklet)
        return 0;
    wchar_t path[kBackupPathChars];
    if (!ChooseBackupFile(docklet, owner, defaultFileName, path))
        return 0;
    if (!WriteBackup(docklet, path)) {
        wchar_t message[kBackupPathChars + 100];
        FormatText(message, std::size(message), L"The accounts could not be backed up to\r\n%s", path);
        MessageBoxW(owner, message, L"Back Up Accounts", MB_OK | MB_ICONERROR);
        return 0;
    }
    return 1;
}

int RestoreAccounts(_DOCKLET_DATA* docklet, HWND owner, const wchar_t* defaultFileName) {
    if (!docklet)
        return 0;
    wchar_t path[kBackupPathChars];
    if (!ChooseBackupFile(docklet, owner, defaultFileName, path))
        return 0;
    // Read whole into a record of its own, so that nothing changes before
    // the user has seen what a docklet that signs would vouch for.
    HeldSettings read(new (std::nothrow) _DOCKLET_DATA());
    if (!read)
        return 0;
    ReadBackup(read.get(), path);
    if (!ConfirmRestore(owner, path, docklet->AccountCount, read->AccountCount))
        return -1;
    bool signs = ReviewsNewAccounts(*docklet) || ReviewsNewAccounts(*read);
    if (signs && read->AccountList.GetCount() > 0 &&
        !ReviewAccounts(docklet->hInstance, owner, ReviewReason::Restore, &read->AccountList[0],
                        read->AccountList.GetCount(), read->SignIns, read.get(), docklet))
        return -1;
    // A backup's record of what was reviewed comes from a file anyone may
    // have written: what counts is what this review showed.
    for (unsigned i = 0; i < read->AccountList.GetCount(); ++i) {
        _ACCOUNT_DATA& account = *read->AccountList[i];
        account.ReviewedValues[0] = 0;
        if (signs)
            NoteValuesSeen(account, read->SignIns);
    }
    MoveLoadedSettings(docklet, read.get()); // drops the list's references first
    ResolveDockletImages(docklet);           // the dock's image changes with OK, if at all
    return 1;
}
