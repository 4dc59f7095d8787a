// The pictures of the dialogs' and pages' icon controls at the window's scale.
//
// An icon control (a static with SS_ICON) whose control id is its icon's
// resource id shows the icon at 32 pixels at 96 dpi and in proportion at any
// other scale, taken from the icon's own sizes (the page icons hold every
// size from 16 to 64 pixels), never stretched from a smaller one. The icons
// are the dialog's own: ReleaseScaledIcons at WM_DESTROY destroys them.
#pragma once
#include <windows.h>

// What a child window hears once its top-level window has taken another
// monitor's scale (WM_DPICHANGED_AFTERPARENT, Windows 10 version 1703 on;
// the headers name it for newer systems only).
constexpr UINT kDpiChangedAfterParent = 0x02E3;

// Shows every such icon of dialog at its current scale (at WM_INITDIALOG, and
// again once the window has taken a new scale).
void ShowScaledIcons(HWND dialog);
// The same at dpi (the scale a WM_DPICHANGED brings, before anything else
// may have read it from the window).
void ShowScaledIcons(HWND dialog, UINT dpi);
// Takes the icons out of the controls and destroys them.
void ReleaseScaledIcons(HWND dialog);
