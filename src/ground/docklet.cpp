#include "ground/docklet.h"

unsigned AccountsInUse(const _DOCKLET_DATA& docklet) {
    unsigned listed = docklet.AccountList.GetCount();
    return docklet.AccountCount < listed ? docklet.AccountCount : listed;
}

_ACCOUNT_DATA* CurrentAccountOf(_DOCKLET_DATA* docklet) {
    if (!docklet || docklet->CurrentAccount < 0)
        return nullptr;
    unsigned index = static_cast<unsigned>(docklet->CurrentAccount);
    if (index >= AccountsInUse(*docklet))
        return nullptr;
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

_DOCKLET_DATA::~_DOCKLET_DATA() {
    for (SignInSettings& signIn : SignIns)
        SecureZeroMemory(signIn.PasswordHash, sizeof signIn.PasswordHash);
}
