// One docklet icon on the dock: made by OnCreate, handed back by the host with
// every call, ended by OnDestroy.
#pragma once
#include <windows.h>

#include "ground/account.h"
#include "ground/dyn_array.h"
#include "ground/handles.h"

struct LaunchGroup;
struct AnswerChecks;
class HotkeyWindow;

struct _DOCKLET_DATA {
    HWND hwndDocklet = nullptr;
    HINSTANCE hInstance = nullptr;
    WCHAR Title[500] = {};
    WCHAR ImagesFolder[270] = {};
    WCHAR BackgroundImage[270] = {};
    WCHAR IconMenu[270] = {};
    UniqueBitmap hMenuBitmap; // the popup menu's account icon, or none
    UINT AccountCount = 0;
    AeDynArray<_ACCOUNT_DATA*> AccountList; // owns one reference to each record
    INT CurrentAccount = 0;
    INT ConnectOnSelect = 0;
    WCHAR FontName[32] = {};
    INT FontSize = 0;
    COLORREF FontColor = 0;
    INT FontAlpha = 0;
    COLORREF BackgroundColor = 0;
    INT BackgroundAlpha = 0;
    // The SHA-1 thumbprint (40 upper-case hexadecimal digits) of the
    // certificate that signs connection files; empty: files go unsigned.
    WCHAR SigningCertificate[41] = {};
    // "Show which computers answer": 1 on, 0 off.
    INT ShowAnswering = 0;
    // "Hotkey for the menu:", as the hotkey control gives it (ground/hotkeys.h); 0: none.
    INT MenuHotkey = 0;
    // Run time: one bit per late settings key (store/settings_file.cpp) of
    // which this instance's file holds a value other than the unset one, for
    // the docklet's keys and for the account keys of any group, so that a
    // save writes such a key even when its value went back to unset.
    UINT LateKeysInFile = 0;
    UINT LateAccountKeysInFile = 0;
    // The launch workers this instance started (see launch/launch_worker.h); made on
    // first use, ended by OnDestroy.
    LaunchGroup* Launches = nullptr;
    // The background checks of which computers answer (see launch/answer_checks.h);
    // made while the option is on, ended by OnDestroy.
    AnswerChecks* Answers = nullptr;
    // The window holding the instance's hotkeys (docklet/hotkeys.h); made by
    // OnCreate, ended by OnDestroy.
    HotkeyWindow* Hotkeys = nullptr;
};

// Drops the list's reference to each of its records and empties the list.
void ReleaseAccounts(_DOCKLET_DATA* docklet);

// The account at CurrentAccount, or null when CurrentAccount names no account.
_ACCOUNT_DATA* CurrentAccountOf(_DOCKLET_DATA* docklet);
