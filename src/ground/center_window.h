#pragma once
#include <windows.h>

// Centres window on its screen (onScreen non-zero) or on its parent, kept
// inside its screen. 1 when moved, 0 for a null window.
//
// Its screen is the primary one, unless the window's owners lead to a window
// (the dock's) that stands on another monitor: then the same rule applies to
// that monitor's rectangle. On the primary screen the placement is the same
// as ever.
int CenterWindow(HWND window, int onScreen);
