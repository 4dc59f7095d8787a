// "Connect to..." in the account menu: the dialog of ui/connect_to_dialog.h,
// then the connection it chose.
#pragma once

struct _DOCKLET_DATA;

// On the host's thread. A chosen account becomes the current one and
// connects, as choosing it in the menu with "Connect on select" does. A
// computer typed in connects with the current account's settings (a new
// account's when there is none), through a record of its own that no list
// holds, so nothing is stored.
void ConnectToChosen(_DOCKLET_DATA* docklet);
