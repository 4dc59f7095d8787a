// The account editor, "Connection Settings": a modal sheet whose pages edit a
// working copy of one account. The caller owns the edit data and the copy,
// and keeps the copy's values only when Result is 4 after the sheet closed.
#pragma once
#include <windows.h>

struct _ACCOUNT_DATA;
struct _DOCKLET_DATA;

struct _ACCOUNT_EDIT_DATA {
    HWND hwndDocklet;
    // The docklet library: the sheet's pages and the dialogs they open come from it.
    HINSTANCE Module;
    // kEditExisting or kEditNew on entry, set by the caller;
    // kEditAccepted once a page has been left (OK too); kEditCancelled
    // after Cancel (ui/edit_result.h).
    INT Result;
    WCHAR ImagesFolder[270];
    WCHAR DefaultBackgroundImage[270];
    _ACCOUNT_DATA* Account; // the working copy
    // The list whose groups the General page's Group box offers; may be null.
    const _DOCKLET_DATA* Docklet;
    // The record of Docklet's list being edited, whose own hotkey the
    // General page's check passes over; null for a new account.
    const _ACCOUNT_DATA* Original;
};

void RunAccountEditor(HWND parent, _ACCOUNT_EDIT_DATA* editData);
int CALLBACK AccountEditorCallback(HWND window, UINT message, LPARAM parameter);

// The pages, in sheet order.
INT_PTR CALLBACK AccountGeneralPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DisplayPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LocalResourcesPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ProgramsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ExperiencePageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AdvancedPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Fills the Experience page's performance list with the PerformancePresets
// (each entry carrying its bit set as item data) and selects the one equal to value,
// else "Custom". rememberedCustom becomes what "Custom" then stands for: value
// when no preset matched, else the second modem preset.
void FillPerformanceList(HWND list, int value, int* rememberedCustom);
