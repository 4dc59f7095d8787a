// Driving the docklet's modal sheets and dialogs as a user would, from a
// second thread while the test's thread sits in their modal loops (see
// WhileModal in modal.h).
//
// Calls that open a nested modal loop (a button that shows a message box, a
// file dialog or another sheet) are posted, so the driver never waits on the
// loop it has to drive; everything else is sent and done when the call returns.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace test {

// A visible dialog-class window (a sheet, a message box, a file dialog) of
// this program with this title, or null after ms.
HWND WaitForDialog(const wchar_t* title, DWORD ms = 30000);
// Waits until window is gone; false after ms.
bool WaitUntilGone(HWND window, DWORD ms = 30000);

// Property sheets.
HWND CurrentPage(HWND sheet);
void SelectPage(HWND sheet, int index);
void PressOk(HWND sheet);
void PressCancel(HWND sheet);
// Tab titles, in order.
std::vector<std::wstring> TabTitles(HWND sheet);

// Controls of a dialog or page.
void SetText(HWND dialog, int id, const std::wstring& text);
std::wstring Text(HWND dialog, int id);
void SetCheck(HWND dialog, int id, bool checked);
// A button press that may open a modal window: posted.
void Click(HWND dialog, int id);
// A button press that opens nothing modal: done when this returns.
void ClickNow(HWND dialog, int id);
// List boxes.
std::vector<std::wstring> ListItems(HWND dialog, int id);
void SelectListItem(HWND dialog, int id, int index);
// The text of a list view's item in column (0: the item's own), up to 511
// characters.
std::wstring ListViewText(HWND list, int item, int column);
// Files dragged onto a window, as the shell hands them over with
// WM_DROPFILES: DROPFILES and the wide paths; the window frees it. Null when
// memory is short.
HGLOBAL DropData(const std::vector<std::wstring>& paths);

// A message box: waits for it, returns its text and answers it with button
// (IDYES, IDNO, IDOK...). An empty text when none came.
struct MessageBoxSeen {
    HWND window = nullptr; // gone by the time the answer returns
    HWND owner = nullptr;
    std::wstring text;
};
MessageBoxSeen AnswerMessageBox(const wchar_t* caption, int button, DWORD ms = 30000);
// The same for the message box that owner owns, whatever its caption (one
// that bears its owner's caption cannot be told from it by title).
MessageBoxSeen AnswerMessageBoxOf(HWND owner, int button, DWORD ms = 30000);

// The common file dialog titled title: types path and confirms, answering
// Yes when the dialog asks to create the file; an empty path cancels it.
// False when no such dialog came, or when it did not close (it is then
// cancelled).
bool AnswerFileDialog(const wchar_t* title, const std::wstring& path, DWORD ms = 30000);
// The same for a dialog with multiple selection: opens folder, then chooses
// names in it together.
bool AnswerFileDialog(const wchar_t* title, const std::wstring& folder,
                      const std::vector<std::wstring>& names, DWORD ms = 30000);

// The common colour dialog ("Color"): reads the colour it opened with and,
// with accept, types color into its red, green and blue boxes and confirms;
// without, cancels it. window is null when no dialog came.
struct ColorDialogSeen {
    HWND window = nullptr; // gone by the time the answer returns
    HWND owner = nullptr;
    COLORREF initial = 0;
};
ColorDialogSeen AnswerColorDialog(bool accept, COLORREF color, DWORD ms = 30000);

// Closes whatever modal windows owner has open, innermost first; a step that
// failed halfway uses it so that the modal loops end.
void CloseModals(HWND owner);

} // namespace test
