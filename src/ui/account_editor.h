// The account editor, "Connection Settings": a modal sheet whose pages edit a
// working copy of one account. The caller owns the edit data and the copy,
// and keeps the copy's values only when Result is 4 after the sheet closed.
#pragma once
#include <windows.h>

struct _ACCOUNT_DATA;

struct _ACCOUNT_EDIT_DATA {
    HWND hwndDocklet;
    // 1 edit or 2 add on entry (set by the caller); 4 once a page has been
    // left (OK too); 3 after Cancel.
    INT Result;
    WCHAR ImagesFolder[270];
    WCHAR DefaultBackgroundImage[270];
    _ACCOUNT_DATA* Account; // the working copy; its hInstance is the docklet library
};

void RunAccountEditor(HINSTANCE module, HWND parent, _ACCOUNT_EDIT_DATA* editData);
int CALLBACK AccountEditorCallback(HWND window, UINT message, LPARAM parameter);

INT_PTR CALLBACK AccountGeneralPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
