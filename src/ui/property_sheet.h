// The modal property sheets of the docklet: pages given as an array of
// descriptions, OK and Cancel, no Apply button, and a callback.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "ground/center_window.h"

#include <cstddef>

struct SheetPage {
    int templateId;
    const wchar_t* title; // shown on the tab
    DLGPROC procedure;
};

// Shows the sheet modally over parent and returns when it has closed. Every
// page gets context as its application value and PSP_USETITLE as its only
// flag; the sheet starts on the first page. The outcome is left in context.
void RunPropertySheet(HINSTANCE module, HWND parent, const wchar_t* caption, const SheetPage* pages,
                      size_t count, LPARAM context, PFNPROPSHEETCALLBACK callback);

// What both sheets' callbacks do: before creation, clear DS_CONTEXTHELP in the
// sheet's dialog template (classic or extended form), so the caption has no
// help button; once initialised, CenterWindow(sheet, on).
int AnswerSheetCallback(HWND sheet, UINT message, LPARAM parameter, CenterOn on);
