// What the pages and dialogs read from and show in their controls, in the
// forms their code uses: a check box's or radio button's state as a bool, a
// window's whole text as a string, a list view's column by its title and
// width.
#pragma once
#include <windows.h>

#include <string>

// True when control id of window is checked; false when it is unchecked,
// indeterminate or missing.
bool IsChecked(HWND window, int id);
// Checks control id of window, or unchecks it.
void SetChecked(HWND window, int id, bool checked);

// The whole text of window, however long, whatever a field would keep of it;
// empty for no window.
std::wstring WindowText(HWND window);
// The whole text of control id of window.
std::wstring ControlText(HWND window, int id);

// Inserts column index of a report list view, titled title and width pixels
// wide, showing subitem index.
void AddListColumn(HWND list, int index, const wchar_t* title, int width);
