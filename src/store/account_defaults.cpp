#include "store/account_defaults.h"
#include "ground/account.h"
#include "ground/text.h"
#include "store/connection_options.h"
#include "store/option_tables.h"
#include "store/wake_options.h"

void SetNewAccountDefaults(_ACCOUNT_DATA* account) {
    CopyText(account->AccountName, L"New Account");
    CopyText(account->BackgroundImage, L"background.png");
    account->ComputerName[0] = 0;
    account->Port = kDefaultPort;
    account->User[0] = 0;
    account->PasswordHash[0] = 0;
    account->DesktopSize = 2;
    account->WindowState = kWindowStateWindowed;
    account->WindowPosition = kWindowPositionAbsolute;
    account->Left = 0;
    account->Top = 0;
    account->Width = ResolutionWidths[2];
    account->Height = ResolutionHeights[2];
    account->DesktopBpp = 3;
    account->SmartSizing = 0;
    account->DisplayBar = 0;
    account->RemoteSound = 0;
    account->ApplyKeys = 2;
    account->RedirectDevices = kDefaultRedirectDevices;
    account->RunProgram = 0;
    account->ProgramToRun[0] = 0;
    account->ProgramFolder[0] = 0;
    account->AllowOptions = PerformancePresets[2];
    account->Reconnect = 0;
    account->ServerAuthentication = 2;
    SetConnectionOptionDefaults(*account);
    account->Group[0] = 0;
    SetWakeOptionDefaults(*account);
    account->Hotkey = 0;
}
