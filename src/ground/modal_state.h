// Whether the thread that runs the dock shows something modal: a dialog, a
// message box or a menu of the dock's or of Pelorin's, or a window being
// moved or sized. A hotkey then does nothing, as a click on the icon could
// not happen either.
#pragma once
#include <windows.h>

// Asked on the host's thread; docklet is the instance's window (may be null).
// True when the thread is in a menu or in moving or sizing a window, when the
// docklet's window or its top-level window is disabled, or when a visible
// window of the thread has a disabled owner (the mark a modal dialog or
// message box leaves on the window it is shown over).
bool ThreadShowsModal(HWND docklet);
