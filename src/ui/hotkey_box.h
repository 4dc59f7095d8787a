// A page's hotkey box and the note beside it. The box takes a key the
// user presses; the note says why the key the box holds is not in use when
// it breaks the rule (ground/hotkeys.h), as a stored key may; leaving the
// page runs the instance's check (ground/hotkey_registry.h) on it.
#pragma once
#include <windows.h>

#include "ground/hotkey_registry.h"

struct _DOCKLET_DATA;

// Loads box with key and shows its note in note. A key the user presses
// without Ctrl or Alt (it would take a key from every program's typing) the
// box shows with Ctrl+Alt.
void LoadHotkeyBox(HWND page, int box, int note, Hotkey key);
// After the box's EN_CHANGE: the note for the key it holds.
void ShowHotkeyNote(HWND page, int box, int note);
Hotkey HotkeyBoxKey(HWND page, int box);
// CheckHotkey on the box's key for owner in list; refused, a message over
// the page names the key, its owner and why, and the box gets the focus.
bool CheckHotkeyBox(HWND page, int box, const HotkeyOwner& owner, const _DOCKLET_DATA* list);
