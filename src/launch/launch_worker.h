// Starting the Remote Desktop client for an account, or showing the session
// that already runs. A click returns at once: a worker of the instance's
// LaunchGroup (ground/worker_group.h) writes a connection file of the
// launch's own (rdp/connection_file.h) from a copy of the account taken on
// the host's thread, signs it silently with the instance's certificate when
// the account's signed values are reviewed (launch/signed_values.h), wakes
// the computer when the account asks (launch/wake_up.h), and starts the
// client. A file that cannot be written starts no client; one that cannot be
// signed goes unsigned.
//
// Locking: every account's hLaunchThread and hSessionProcess and the list of
// running launches' files are read and written only under the one launch
// lock (launch_worker.cpp), and whoever resets a handle under it closes it,
// so each is closed once. Each instance's LaunchGroup (its Launches part,
// ground/running_parts.h) is used on the host's thread only. A worker holds a
// reference on its record (AccountAddRef) and on this module until it has
// ended; nothing terminates a worker.
#pragma once
#include <windows.h>

#include "ground/worker_group.h"

struct _DOCKLET_DATA;
struct _ACCOUNT_DATA;

// On the host's thread: shows the account's running client, or plays the
// attention animation and, unless a worker is already launching the account,
// starts one.
void ConnectAccount(_DOCKLET_DATA* docklet, _ACCOUNT_DATA* account);
// On the host's thread (OnCreate): makes the instance's group; a launch makes
// it when it is missing.
void StartLaunches(_DOCKLET_DATA* docklet);
// On the host's thread, as the instance's stop does: cancels the instance's
// workers, which cuts their waits short, waits until every one has ended or
// the deadline has passed (a worker stuck in a system call is given up on; it
// keeps its record and this module alive on its own), frees the group and
// ends the key era (certs/signing_certificate.h): a worker still running
// signs with a key it acquires afterwards but keeps none. A cancelled launch
// deletes its file before it ends (at once when it started no client, else
// once the client has read it); a delete that fails leaves the file to
// RemoveStaleConnectionFiles (launch/connection_sweep.h).
void StopLaunches(_DOCKLET_DATA* docklet, const Deadline& deadline = Deadline(kStopWaitMs));
// On any thread: whether path is the file of a launch of this process that
// still runs (compared without regard to case). A launch's file lives from
// its write until a short while after the client's start.
bool IsRunningLaunchFile(const wchar_t* path);
bool IsSessionRunning(HANDLE process);
// On any thread: whether the client that the account's last launch started
// still runs. Takes the launch lock only for a look at the handle, so it
// never waits for a worker; the handle stays where it is.
bool IsAccountConnected(_ACCOUNT_DATA* account);
// EnumWindows callback: shows (SW_SHOWNORMAL) the first visible top-level
// window of the process whose id is processId, and ends the enumeration there.
BOOL CALLBACK ShowSessionWindow(HWND window, LPARAM processId);
// The new process's handle, or null.
HANDLE StartProgram(const wchar_t* file, const wchar_t* parameters);
