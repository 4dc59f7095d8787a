// Centring Pelorin's windows: on their parent or on the screen the dock's
// window stands on, always kept inside that screen.
#pragma once
#include <windows.h>

// Where a window is centred.
enum class CenterOn { kParent, kScreen };

// Centres window on its screen or on its parent, kept inside its screen.
// True when moved, false for a null window.
//
// Its screen is the primary one, unless the window's owners lead to a window
// (the dock's) that stands on another monitor: then the same rule applies to
// that monitor's rectangle.
bool CenterWindow(HWND window, CenterOn on);
