#include "ground/account.h"
#include "ground/text.h"

#include <new>

_ACCOUNT_DATA* CreateAccount() {
    _ACCOUNT_DATA* account = new (std::nothrow) _ACCOUNT_DATA{};
    if (account)
        account->RefCount = 1;
    return account;
}

void AccountAddRef(_ACCOUNT_DATA* account) {
    if (account)
        InterlockedIncrement(&account->RefCount);
}

void AccountRelease(_ACCOUNT_DATA* account) {
    if (!account || InterlockedDecrement(&account->RefCount) != 0)
        return;
    SecureZeroMemory(account->PasswordHash, sizeof account->PasswordHash);
    delete account; // closes the client's process handle; the client keeps running
}

void CopyAccountSettings(_ACCOUNT_DATA* to, const _ACCOUNT_DATA* from) {
    if (!to || !from || to == from)
        return;
    static_cast<AccountSettings&>(*to) = *from;
}
