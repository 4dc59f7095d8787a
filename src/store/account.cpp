#include "store/account.h"
#include "core/text.h"
#include "store/option_tables.h"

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

void SetNewAccountDefaults(_ACCOUNT_DATA* account) {
    CopyText(account->AccountName, L"New Account");
    CopyText(account->BackgroundImage, L"background.png");
    account->ComputerName[0] = 0;
    account->Port = 33389;
    account->User[0] = 0;
    account->PasswordHash[0] = 0;
    account->DesktopSize = 2;
    account->WindowState = 1;
    account->WindowPosition = 2;
    account->Left = 0;
    account->Top = 0;
    account->Width = ResolutionWidths[2];
    account->Height = ResolutionHeights[2];
    account->DesktopBpp = 3;
    account->SmartSizing = 0;
    account->DisplayBar = 0;
    account->RemoteSound = 0;
    account->ApplyKeys = 2;
    account->RedirectDevices = 9;
    account->RunProgram = 0;
    account->ProgramToRun[0] = 0;
    account->ProgramFolder[0] = 0;
    account->AllowOptions = PerformancePresets[2];
    account->Reconnect = 0;
    account->ServerAuthentication = 2;
}
