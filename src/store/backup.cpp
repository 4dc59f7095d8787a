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
    // Written over an older backup that held "Show which computers answer",
    // a backup of an instance that has never had it says off: the older
    // value would otherwise stay and come back with a restore.
    INT answering = docklet->ShowAnswering;
    wchar_t held[4] = L"";
    if (answering == kOptionNeverSet &&
        GetPrivateProfileStringW(kBackupSection, kShowAnsweringKey, L"", held, 4, path) > 0)
        docklet->ShowAnswering = 0;
    SaveSettingsFile(docklet, path, kBackupSection);
    docklet->ShowAnswering = answering;
    return true;
}

void ReadBackup(_DOCKLET_DATA* docklet, const wchar_t* path) {
    LoadSettingsFile(docklet, path, kBackupSection);
}
