// Starting the Remote Desktop client for an account, or showing the session
// that already runs.
//
// Shared state and its guard: every account's hLaunchThread and
// hSessionProcess, each instance's LaunchGroup (`_DOCKLET_DATA::Launches`)
// and the list of running launches' files are read and written only under
// the launch lock, one critical section for
// the whole module (launch_worker.cpp). The record's owners (ground/handles.h)
// hold both handles, and whoever resets one under the lock closes it, so each
// handle is closed once: a worker's thread handle by the worker itself as it
// ends, a client's process handle by the worker that starts the next client,
// by the host's thread (ConnectAccount, once the client has ended) or by the
// record's last AccountRelease.
//
// A worker writes the connection file from a copy of the account taken on the
// host's thread, never from the record the settings sheet may be changing,
// and signs it, on its own thread and silently (a key that would ask for a
// PIN leaves the file unsigned), with the instance's SigningCertificate as
// it was at the click, when the account's ReviewedValues is the record of
// its signed values (launch/signed_values.h); otherwise the file goes
// unsigned. A file that cannot be written (a value that is not
// one line, an unsafe name) starts no client. It holds a reference on the
// record (AccountAddRef), so the record outlives it even when the settings
// sheet drops it from every list. Workers are threads of the instance's
// WorkerGroup (ground/worker_group.h), kept in its LaunchGroup: each holds a
// reference on this module from before it starts until it has ended, and
// none starts without it. StopLaunches (OnDestroy) cancels the group, which
// cuts both waits short, and waits for the workers until the instance's stop
// deadline, then ends the key era (launch/signing_certificate.h): a worker
// still running signs with a key it acquires afterwards, but keeps none.
// Nothing terminates a worker.
//
// An account that asks for its computer to be woken (launch/wake_up.h) has
// the worker send the wake-up packet after the write and wait, cancellable,
// until the computer answers or the limit has passed, before the client
// starts; the click returns at once all the same.
//
// Each launch writes a file of its own, created new (launch/connection_file.h),
// so that launches of same-named accounts never share one. The file lives
// from its write until five seconds after the client's start.
// A cancelled launch deletes it before it ends (at once when no client was
// started, else once the client has read it); a delete that fails leaves it
// to RemoveStaleConnectionFiles (launch/connection_sweep.h). While a launch
// runs, its file is listed as that launch's (IsRunningLaunchFile).
#pragma once
#include <windows.h>

#include "ground/worker_group.h"

struct _DOCKLET_DATA;
struct _ACCOUNT_DATA;

// On the host's thread: shows the account's running client, or plays the
// attention animation and, unless a worker is already launching the account,
// starts one.
void ConnectAccount(_DOCKLET_DATA* docklet, _ACCOUNT_DATA* account);
// On the host's thread: cancels the instance's workers, waits until every one
// has ended or the deadline has passed (a worker stuck in a system call is
// given up on; it keeps its record and this module alive on its own) and
// frees the group.
void StopLaunches(_DOCKLET_DATA* docklet, const Deadline& deadline = Deadline(kStopWaitMs));
// On any thread: whether path is the file of a launch of this process that
// still runs (compared without regard to case).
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
