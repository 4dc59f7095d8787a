/*
 * Looks up an instance's current account and empties its list of accounts, giving back the
 * reference held on each record.
 */
#include "ground/docklet.h"

_ACCOUNT_DATA* CurrentAccountOf(_DOCKLET_DATA* docklet) {
    if (!docklet || docklet->CurrentAccount < 0)
        return nullptr;
    unsigned index = static_cast<unsigned>(docklet->CurrentAccount);
    if (index >= docklet->AccountCount || index >= docklet->AccountList.GetCount())
        return nullptr;
    // The pointer is borrowed: no reference is added, so a caller that keeps it must take its own.
    return docklet->AccountList[index];
}

void ReleaseAccounts(_DOCKLET_DATA* docklet) {
    for (unsigned i = 0; i < docklet->AccountList.GetCount(); ++i) {
        AccountRelease(docklet->AccountList[i]);
        docklet->AccountList[i] = nullptr;
    }
    docklet->AccountList.Clear();
    docklet->AccountCount = 0;
}
