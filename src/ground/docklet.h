// One docklet icon on the dock: made by OnCreate, handed back by the host with
// every call, ended by OnDestroy.
#pragma once
#include <windows.h>

#include "ground/account.h"
#include "ground/dyn_array.h"

struct LaunchGroup;
struct AnswerChecks;

// An option whose key the settings file has never held.
constexpr INT kOptionNeverSet = -1;

struct _DOCKLET_DATA {
    HWND hwndDocklet = nullptr;
    HINSTANCE hInstance = nullptr;
    WCHAR Title[500] = {};
    WCHAR ImagesFolder[270] = {};
    WCHAR BackgroundImage[270] = {};
    WCHAR IconMenu[270] = {};
    HBITMAP hMenuBitmap = nullptr;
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
    // "Show which computers answer": 1 on, 0 off. kOptionNeverSet is off as
    // well, for a settings file that has never held the key: saves leave the
    // key out, so such a file stays as it is until the option is turned on.
    INT ShowAnswering = kOptionNeverSet;
    // The launch workers this instance started (see launch/launch_worker.h); made on
    // first use, ended by OnDestroy.
    LaunchGroup* Launches = nullptr;
    // The background checks of which computers answer (see launch/answer_checks.h);
    // made while the option is on, ended by OnDestroy.
    AnswerChecks* Answers = nullptr;
};

// Drops the list's reference to each of its records and empties the list.
void ReleaseAccounts(_DOCKLET_DATA* docklet);

// The account at CurrentAccount, or null when CurrentAccount names no account.
_ACCOUNT_DATA* CurrentAccountOf(_DOCKLET_DATA* docklet);
