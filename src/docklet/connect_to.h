// "Connect to..." in the account menu: the dialog of ui/connect_to_dialog.h,
// then the connection it chose.
#pragma once

struct _DOCKLET_DATA;

// On the host's thread. A chosen account becomes the current one and
// connects, as choosing it in the menu with "Connect on select" does. A
// computer typed in connects through a record of its own that no list
// holds, so nothing is stored: with the current account's display,
// sound, experience and keyboard settings (a new account's when there is none) and
// no user name, password, gateway, shared resource or start program, or,
// when the dialog's "Use the settings of" is ticked, with every setting of
// the current account.
void ConnectToChosen(_DOCKLET_DATA* docklet);
