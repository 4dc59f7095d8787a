// Creation and teardown of an instance, and the small exports around them.
#include "certs/signing_certificate.h"
#include "checks/answer_checks.h"
#include "docklet/exports.h"
#include "docklet/hotkeys.h"
#include "ground/docklet.h"
#include "ground/host_calls.h"
#include "ground/host_folders.h"
#include "ground/text.h"
#include "launch/connection_sweep.h"
#include "launch/launch_worker.h"
#include "render/icon_refresh.h"
#include "render/module_resources.h"
#include "store/settings_file.h"

#include <memory>
#include <new>

void __stdcall OnGetInformation(char* name, char* author, int* version, char* notes) {
    Contained([&] {
        if (name)
            CopyText(name, 256, "Pelorin");
        if (author)
            CopyText(author, 256, "Quenbrook");
        if (version)
            *version = 100;
        if (notes)
            CopyText(notes, 2048, "A Pelorin for ObjectDock");
    });
}

namespace {
// Starts the instance's parts (ground/running_parts.h) in the reverse of the
// order their stop ends them, each on its own: the instance stands without
// any of them.
void StartParts(_DOCKLET_DATA* docklet) {
    using Start = void (*)(_DOCKLET_DATA*);
    const Start starts[] = {
        StartLaunches,
        UpdateAnswerChecks, // with the option on
        StartHotkeys,
    };
    for (Start start : starts)
        Contained([&] { start(docklet); });
}

// Frees an instance: its parts first, within one deadline, then the records,
// then the library's share.
void DestroyInstance(_DOCKLET_DATA* docklet, bool acquired) {
    // The launches' stop ends the kept signing key's era; without a group
    // (it could not be made) the era ends here, so the key never outlives
    // the stop either way.
    if (!docklet->Launches)
        EndKeyEra();
    docklet->StopParts(Deadline(kStopWaitMs));
    ReleaseAccounts(docklet);
    docklet->hMenuBitmap.reset();
    if (acquired)
        ReleaseModuleResources();
    delete docklet;
}
} // namespace

// The memory that loads keep for the next one (records and the section's
// text, a few MB at most) stays while the library is loaded: a host that
// destroys its instances and makes them again, as a dock does when it is
// rearranged, loads the same accounts into it. It goes when the host frees
// the library; at the process's end the system takes it back.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH && !reserved)
        ReleaseSettingsMemory();
    return TRUE;
}

namespace {
// Whether the section of the settings file holds an "Accounts" key: a
// docklet that has saved its settings once has one.
bool CountsAccounts(const char* path, const char* section) {
    if (!path || !section)
        return false;
    char value[16] = "";
    GetPrivateProfileStringA(section, "Accounts", "", value, sizeof value, path);
    return value[0] != 0;
}
} // namespace

_DOCKLET_DATA* __stdcall OnCreate(HWND hwndDocklet, HINSTANCE hInstance, char* path, char* section) {
    _DOCKLET_DATA* docklet = nullptr;
    bool acquired = false;
    try {
        docklet = new (std::nothrow) _DOCKLET_DATA();
        if (!docklet)
            return nullptr;
        docklet->hwndDocklet = hwndDocklet;
        docklet->hInstance = hInstance;
        Contained([] { SweepConnectionFilesOnce(); }); // before any launch of this instance
        int status = AcquireModuleResources();
        acquired = true;
        if (const char* label = LoadSettings(docklet, path, section))
            host::DockletSetLabel(hwndDocklet, label);
        docklet->OfferFoundSources = docklet->AccountList.GetCount() == 0 && !CountsAccounts(path, section);
        if (status != 0) {
            char label[300];
            FormatText(label, sizeof label, "Error: GdiplusStartup, %d", status);
            host::DockletSetLabel(hwndDocklet, label);
        }
        LoadDockletImages(docklet);
        RefreshDockIcon(docklet);
        StartParts(docklet);
        return docklet;
    } catch (...) {
        // The list could not get storage: no instance.
        if (docklet)
            Contained([&] { DestroyInstance(docklet, acquired); });
        return nullptr;
    }
}

void __stdcall OnSave(_DOCKLET_DATA* docklet, char* path, char* section, BOOL) {
    Contained([&] { SaveSettings(docklet, path, section); });
}

void __stdcall OnDestroy(_DOCKLET_DATA* docklet, HWND) {
    if (!docklet)
        return;
    Contained([&] { DestroyInstance(docklet, true); });
}

BOOL __stdcall OnExportFiles(_DOCKLET_DATA* docklet, char* buffer, int index) {
    return Contained(FALSE, [&]() -> BOOL {
        if (index != 0 || !docklet || !buffer)
            return FALSE;
        const size_t kBufferBytes = 261;
        char folder[MAX_PATH + 12 + sizeof docklet->ImagesFolder * 2];
        WideToAnsi(folder, ImagesFolderPath(docklet->hwndDocklet, docklet->ImagesFolder).c_str());
        CopyText(buffer, kBufferBytes, folder);
        return TRUE;
    });
}

UINT __stdcall OnProcessMessage(_DOCKLET_DATA*, HWND, UINT message, WPARAM, LPARAM) {
    return message;
}

BOOL __stdcall OnDoubleClick(_DOCKLET_DATA*, POINT*, SIZE*) {
    return FALSE;
}
