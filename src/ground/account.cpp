#include "ground/account.h"
#include "ground/text.h"

#include <cstddef>
#include <cstring>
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
    if (account->hSessionProcess)
        CloseHandle(account->hSessionProcess);
    SecureZeroMemory(account->PasswordHash, sizeof account->PasswordHash);
    delete account;
}

void CopyAccountSettings(_ACCOUNT_DATA* to, const _ACCOUNT_DATA* from) {
    if (!to || !from || to == from)
        return;
    const size_t first = offsetof(_ACCOUNT_DATA, AccountName);
    const size_t end = offsetof(_ACCOUNT_DATA, hLaunchThread);
    memcpy(reinterpret_cast<char*>(to) + first, reinterpret_cast<const char*>(from) + first, end - first);
}
