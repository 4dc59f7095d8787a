// The account menu, shared by a right click on the icon and the menu's
// hotkey, on the host's thread: it shows what is known of each computer and
// never waits for a check.
#pragma once
#include <windows.h>

struct _DOCKLET_DATA;

// On the host's thread: shows the account menu at the mouse pointer, owned by
// owner (the docklet window when null), and carries out the entry chosen.
void RunAccountMenu(_DOCKLET_DATA* docklet, HWND owner);
