// The check of a hotkey the user chose on a General page, before the page
// keeps it: a key is refused when the menu or another account of the list
// has it, when another instance of Pelorin holds it, or when Windows or
// another program does (ground/hotkeys.h).
#pragma once
#include <windows.h>

#include <cstddef>

#include "ground/hotkeys.h"

struct _ACCOUNT_DATA;
struct _DOCKLET_DATA;

// "Ctrl+Alt+R cannot be the hotkey of the account "Office": the menu has it."
// accountName null: of the menu. Who has it: holder, or with otherAccount the
// account of that name (null for the menu when holder is kThisInstance).
constexpr size_t kHotkeyMessageChars = 700;
void RefusedHotkeyText(wchar_t (&text)[kHotkeyMessageChars], int value, const wchar_t* accountName,
                       HotkeyHolder holder, const wchar_t* otherAccount);

// Whether value may be the hotkey of the account named accountName (null: of
// the menu) in list (may be null). The menu's key of list and the keys of its
// accounts count, except skip's (the record being edited; null for none), and
// the menu's own when accountName is null. A key no one else has is free; one
// the instance itself holds is free unless the list gives it to another.
// Refused, it shows the message over window and returns false.
bool CheckHotkey(HWND window, int value, const wchar_t* accountName, const _DOCKLET_DATA* list,
                 const _ACCOUNT_DATA* skip);

// The hotkey box id of page: loaded with value; refusing a key without Ctrl
// or Alt (it would take a key from every program's typing), which the box
// then shows with Ctrl+Alt.
void LoadHotkeyBox(HWND page, int id, int value);
int HotkeyBoxValue(HWND page, int id);
// CheckHotkey on the box's key; refused, the box gets the focus.
bool CheckHotkeyBox(HWND page, int id, const wchar_t* accountName, const _DOCKLET_DATA* list,
                    const _ACCOUNT_DATA* skip);
