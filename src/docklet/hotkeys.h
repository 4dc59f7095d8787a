// The instance's hotkeys: the menu's, which opens the account menu at the
// mouse pointer as a right click on the icon does, and each account's, which
// makes the account current and connects it as a click on the icon then
// does. They live on the instance's HotkeyRegistry (ground/hotkey_registry.h),
// its Hotkeys part, made on the host's thread and ended by the instance's
// stop. All of these run on the host's thread.
#pragma once
#include <windows.h>

struct _DOCKLET_DATA;

// OnCreate: makes the registry and registers the keys the settings hold; a
// key that is refused stays in the settings, unregistered, without a word
// (the dock is starting; the pages say why a key breaking the rule is not in
// use, and the settings sheet names the others when next closed with OK).
void StartHotkeys(_DOCKLET_DATA* docklet);

// After the settings sheet closes with OK: registers the instance's keys
// again. A key refused at this point (the pages checked their own keys a
// moment before, so another program has taken it meanwhile, or a restore
// brought it) is dropped from the settings, and one message over owner names
// each such key, whose it was to be and why.
void RegisterHotkeys(_DOCKLET_DATA* docklet, HWND owner);
