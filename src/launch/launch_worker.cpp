#include "launch/launch_worker.h"
#include "core/docklet.h"
#include "core/host_services.h"

void ConnectAccount(_DOCKLET_DATA* docklet, _ACCOUNT_DATA*) {
    host::DockletDoAttentionAnimation(docklet->hwndDocklet);
}

void StopLaunches(_DOCKLET_DATA*) {}

DWORD WINAPI LaunchWorker(LPVOID) {
    return 0;
}

bool IsSessionRunning(HANDLE process) {
    return WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

BOOL CALLBACK ShowSessionWindow(HWND, LPARAM) {
    return TRUE;
}

HANDLE StartProgram(const wchar_t*, const wchar_t*) {
    return nullptr;
}

void SetLaunchDelaysForTesting(DWORD, DWORD) {}
