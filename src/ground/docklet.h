// One docklet icon on the dock: made by OnCreate, handed back by the host with
// every call, ended by OnDestroy.
#pragma once
#include <windows.h>

#include "ground/account.h"
#include "ground/dyn_array.h"
#include "ground/handles.h"
#include "ground/running_parts.h"

#include <vector>

// StaleGroupsFrom when the file holds no keys of groups past its count.
constexpr UINT kNoStaleGroups = 0xFFFFFFFFu;

// The settings (ground/settings_list.h), the slots of the parts the instance
// runs (ground/running_parts.h: Hotkeys, Answers, Launches), then what only
// the running instance holds.
struct _DOCKLET_DATA : DockletSettings, RunningParts {
    HWND hwndDocklet = nullptr;
    HINSTANCE hInstance = nullptr;
    UniqueBitmap hMenuBitmap;               // the popup menu's account icon, or none
    AeDynArray<_ACCOUNT_DATA*> AccountList; // owns one reference to each record
    // The shared sign-ins that accounts name in their SignIn ("Sign-ins"
    // page), in the order the page lists them; read and changed only on the
    // host's thread (a launch takes the values it needs as it begins).
    std::vector<SignInSettings> SignIns;
    // Run time: one bit per late settings key (store/settings_file.cpp) of
    // which this instance's file holds a value other than the unset one, for
    // the docklet's keys and for the account keys of any group, so that a
    // save writes such a key even when its value went back to unset.
    UINT LateKeysInFile = 0;
    UINT LateAccountKeysInFile = 0;
    // Run time: the first account group at or past the file's count of
    // which the file held keys when loaded (left by a save that kept the
    // keys of deleted accounts), or kNoStaleGroups. A save writes every
    // late key of the groups from there on, so that none of those keys
    // stays under an account that takes such a place.
    UINT StaleGroupsFrom = kNoStaleGroups;
    // Run time: whether the first settings sheet offers the lists of other
    // managers found on this computer (ui/import_export.h): set when the
    // instance starts with no account and its file counts none (it has no
    // "Accounts" key, or there is no file), cleared once offered.
    bool OfferFoundSources = false;

    _DOCKLET_DATA() = default;
    _DOCKLET_DATA(const _DOCKLET_DATA&) = delete;
    _DOCKLET_DATA& operator=(const _DOCKLET_DATA&) = delete;
    // Wipes the sign-ins' protected passwords.
    ~_DOCKLET_DATA();
};

// Drops the list's reference to each of its records and empties the list.
void ReleaseAccounts(_DOCKLET_DATA* docklet);

// The accounts the instance uses: the first AccountCount of its list, and
// never more than the list holds.
unsigned AccountsInUse(const _DOCKLET_DATA& docklet);

// The account at CurrentAccount, or null when CurrentAccount names no account.
_ACCOUNT_DATA* CurrentAccountOf(_DOCKLET_DATA* docklet);
