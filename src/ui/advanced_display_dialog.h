// The Advanced Display Settings dialog that the Display page opens: window
// state, window position and smart sizing, with the window's outer size and
// position, and the size and centring rules the page shares with it.
#pragma once
#include <windows.h>

#include "ground/settings_list.h"

// The dialog's parameter: Result is kEditExisting when it opens, kEditAccepted
// after OK, kEditCancelled after Cancel; see ui/edit_result.h. Settings is a
// working copy of the account's settings: the dialog shows DesktopSize,
// WindowState, WindowPosition, Left, Top, Width, Height and SmartSizing, and
// OK writes WindowState, WindowPosition, SmartSizing, Left, Top, Width and
// Height (Cancel nothing). Left and Top are virtual-screen coordinates: a
// window on a monitor left of or above the primary one stands at negative ones.
struct _ADVANCED_DISPLAY_ACTION {
    INT Result;
    AccountSettings* Settings;
};

// The dialog IDD_ADVANCED_DISPLAY, opened with DialogBoxParamW and the action as its parameter.
INT_PTR CALLBACK AdvancedDisplayDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The client window's outer size for a resolution index: the table's desktop
// size plus the frame (16) and the caption (46). False for an index outside
// the table, which leaves width and height alone.
bool WindowSizeFor(int resolution, int* width, int* height);

// Where a window of extent starts when centred on the primary screen along one
// axis (SM_CXSCREEN or SM_CYSCREEN, read at the call): half the room left, or 0 when
// the window is larger than the screen.
int CenteredOnScreen(int screenMetric, int extent);
