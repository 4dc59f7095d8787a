// Starting the Remote Desktop client for an account, or showing the session
// that already runs.
//
// Shared state: an account's hLaunchThread and hSessionProcess are read and
// written by the host's thread and by the account's launch worker, always
// under the launch lock (a critical section in launch_worker.cpp). A worker
// holds a reference on its account (AccountAddRef), so the record outlives it
// even when the settings sheet drops it from every list, and it writes the
// connection file from a copy of the account taken on the host's thread. Each
// instance keeps its workers in its LaunchGroup, which OnDestroy cancels and
// waits for.
#pragma once
#include <windows.h>

struct _DOCKLET_DATA;
struct _ACCOUNT_DATA;

void ConnectAccount(_DOCKLET_DATA* docklet, _ACCOUNT_DATA* account);
// Cancels the instance's workers, waits until every one has ended and frees the group.
void StopLaunches(_DOCKLET_DATA* docklet);

DWORD WINAPI LaunchWorker(LPVOID parameter);
bool IsSessionRunning(HANDLE process);
BOOL CALLBACK ShowSessionWindow(HWND window, LPARAM processId);
HANDLE StartProgram(const wchar_t* file, const wchar_t* parameters);

// Tests only: the waits before starting the client and before deleting the file.
void SetLaunchDelaysForTesting(DWORD beforeStartMs, DWORD beforeDeleteMs);
