// One Remote Desktop connection profile: its settings (one row each in
// ground/settings_list.h) and what only the running docklet holds. A record
// is shared by reference (the instance's list holds one, each launch worker
// one more) and goes with its last AccountRelease; its launch handles are
// read and written only under the launch lock (launch/launch_worker.h).
#pragma once
#include <windows.h>

#include "ground/handles.h"
#include "ground/settings_list.h"

#include <memory>

// The record's first field, before its settings.
struct AccountModule {
    // Kept in its place for the record's layout and left null: pages and
    // dialogs take the module from their edit data (ui/account_editor.h).
    HINSTANCE hInstance = nullptr;
};

// The settings (ground/settings_list.h), then what only the running docklet
// holds: copying an account's settings is an assignment of its
// AccountSettings part, which leaves the module, the launch handles and the
// references the target's own.
struct _ACCOUNT_DATA : AccountModule, AccountSettings {
    // Run time only, never saved. Guarded by the launch lock, which also says
    // who takes each handle out and closes it (see launch/launch_worker.h);
    // what is left in them when the record goes is closed with it.
    UniqueHandle hLaunchThread;
    UniqueHandle hSessionProcess;
    // Run time only, on the host's thread: the record of the signed values
    // (launch/signed_values.h) the user last saw in a review or typed in the
    // editor, whether or not the docklet signed then; empty: none.
    WCHAR SeenValues[65] = {};
    // References: the instance's list holds one, each launch worker one more.
    LONG RefCount = 0;
};

// A record holding one reference, its settings zero, or null when memory is short.
_ACCOUNT_DATA* CreateAccount();
void AccountAddRef(_ACCOUNT_DATA* account);
// Drops a reference; the last one wipes the record, closes its client
// process handle (the client keeps running) and frees it. The memory of
// freed records is kept for the next records made (a few MB at most) until
// ReleaseKeptAccountMemory, as the library is freed.
void AccountRelease(_ACCOUNT_DATA* account);
void ReleaseKeptAccountMemory();

// One reference to an account, dropped with the owner.
struct AccountReleaser {
    void operator()(_ACCOUNT_DATA* account) const;
};
using AccountReference = std::unique_ptr<_ACCOUNT_DATA, AccountReleaser>;

// Copies every setting and nothing else: hInstance, the run-time handles and
// the references stay the target's.
void CopyAccountSettings(_ACCOUNT_DATA* to, const _ACCOUNT_DATA* from);
