// The account editor's drop-down lists of option tables: a list position is
// the value stored in the account, so entries always stand in table order.
#pragma once
#include <windows.h>

// Fills the drop-down list with count labels, each inserted at its own
// position (never sorted, whatever the list's style), and selects position
// selected; a selected index outside the table leaves no selection.
void FillOptionList(HWND list, const wchar_t* const* labels, int count, int selected);

// The selected position of control id of page, or loaded when the list has no
// selection (a stored value outside the table), which is thus kept unchanged.
int SelectedOption(HWND page, int id, int loaded);
