#include "store/backup.h"
#include "ground/docklet.h"
#include "ground/handles.h"
#include "store/settings_file.h"

namespace {

const wchar_t kBackupSection[] = L"Pelorin";

// The profile functions report no failure, so the file is opened for writing
// first: a missing folder or a read-only file shows here.
bool CanWrite(const wchar_t* path) {
    UniqueFile file(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

} // namespace

bool WriteBackup(_DOCKLET_DATA* docklet, const wchar_t* path) {
    if (!CanWrite(path))
        return false;
    // Written over another backup, the late keys that file holds values of
    // are written too, unset or not, and its groups past the count go: a
    // value of that file would otherwise stay and come back with a restore.
    UINT late = docklet->LateKeysInFile;
    UINT lateAccounts = docklet->LateAccountKeysInFile;
    UINT staleFrom = docklet->StaleGroupsFrom;
    MarkLateKeysHeld(docklet, path, kBackupSection);
    SaveSettingsFile(docklet, path, kBackupSection);
    docklet->LateKeysInFile = late;
    docklet->LateAccountKeysInFile = lateAccounts;
    docklet->StaleGroupsFrom = staleFrom;
    return true;
}

void ReadBackup(_DOCKLET_DATA* docklet, const wchar_t* path) {
    LoadSettingsFile(docklet, path, kBackupSection);
}
