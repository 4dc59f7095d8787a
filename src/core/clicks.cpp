// Clicks on the dock icon and the popup menu of accounts.
#include "core/docklet.h"
#include "core/exports.h"
#include "launch/launch_worker.h"

BOOL __stdcall OnLeftButtonClick(_DOCKLET_DATA* docklet, POINT*, SIZE*) {
    Contained([&] {
        if (!docklet)
            return;
        if (docklet->AccountCount == 0) {
            docklet->CurrentAccount = -1;
            return;
        }
        if (_ACCOUNT_DATA* account = CurrentAccountOf(docklet))
            ConnectAccount(docklet, account);
    });
    return TRUE;
}

BOOL __stdcall OnRightButtonClick(_DOCKLET_DATA*, POINT*, SIZE*) {
    return TRUE;
}
