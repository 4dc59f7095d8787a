// The instance's hotkeys: the menu's, which opens the account menu at the
// mouse pointer as a right click on the icon does, and each account's, which
// makes the account current and connects it as a click on the icon then
// does. They live on the instance's HotkeyWindow (ground/hotkeys.h), made on
// the host's thread. All of these run on the host's thread.
#pragma once
#include <windows.h>

struct _DOCKLET_DATA;

// The ids the keys register under: the menu's, then one per account place.
constexpr int kMenuHotkeyId = 1;
constexpr int kFirstAccountHotkeyId = 2;

// OnCreate: makes the window and registers the keys the settings hold; a key
// the system refuses stays in the settings, unregistered, without a word (the
// dock is starting; the settings sheet names it when next closed with OK).
void StartHotkeys(_DOCKLET_DATA* docklet);

// After the settings sheet was closed with OK: registers the instance's keys
// anew. A key the system refuses now (the pages checked it a moment before,
// so another program took it since, or a restore brought it) is dropped from
// the settings, and one message over owner names each such key and whose it was.
void RegisterHotkeys(_DOCKLET_DATA* docklet, HWND owner);

// OnDestroy: releases every key and ends the window.
void StopHotkeys(_DOCKLET_DATA* docklet);
