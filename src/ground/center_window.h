#pragma once
#include <windows.h>

// Centres window on the primary screen (onScreen non-zero) or on its parent,
// kept inside the primary screen. 1 when moved, 0 for a null window.
int CenterWindow(HWND window, int onScreen);
