// The Advanced Display Settings dialog that the Display page opens: window
// state, window position and smart sizing, with the window's outer size and
// position, and the size and centring rules the page shares with it.
#pragma once
#include <windows.h>

// The values handed to the dialog, each with the meaning of the account field
// of the same name. Left and Top are virtual-screen coordinates: a window on a
// monitor left of or above the primary one stands at negative ones.
struct _DISPLAY_SETTINGS {
    INT DesktopSize;
    INT WindowState;
    INT WindowPosition;
    INT Left;
    INT Top;
    INT Width;
    INT Height;
    INT DesktopBpp;
    INT SmartSizing;
    INT DisplayBar;
};

// The dialog's parameter: Result is kEditExisting when it opens,
// kEditAccepted after OK (Settings then holds the dialog's values),
// kEditCancelled after Cancel (Settings untouched); see ui/edit_result.h.
struct _ADVANCED_DISPLAY_ACTION {
    INT Result;
    _DISPLAY_SETTINGS* Settings;
};

// The dialog IDD_ADVANCED_DISPLAY, opened with DialogBoxParamW and the action as its parameter.
INT_PTR CALLBACK AdvancedDisplayDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The client window's outer size for a resolution index: the table's desktop
// size plus the frame (16) and the caption (46). False for an index outside
// the table, which leaves width and height alone.
bool WindowSizeFor(int resolution, int* width, int* height);

// Where a window of extent starts when centred on the primary screen along one
// axis (SM_CXSCREEN or SM_CYSCREEN, read now): half the room left, or 0 when
// the window is larger than the screen.
int CenteredOnScreen(int screenMetric, int extent);
