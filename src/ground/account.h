// One Remote Desktop connection profile.
#pragma once
#include <windows.h>

struct _ACCOUNT_DATA {
    HINSTANCE hInstance;
    // The settings: every field from AccountName to Hotkey.
    WCHAR AccountName[256];
    WCHAR BackgroundImage[270];
    WCHAR ComputerName[254];
    INT Port;
    WCHAR User[385];
    WCHAR PasswordHash[1498];
    INT DesktopSize;
    INT WindowState;
    INT WindowPosition;
    INT Left;
    INT Top;
    INT Width;
    INT Height;
    INT DesktopBpp;
    INT SmartSizing;
    INT DisplayBar;
    INT RemoteSound;
    INT ApplyKeys;
    INT RedirectDevices;
    INT RunProgram;
    WCHAR ProgramToRun[270];
    WCHAR ProgramFolder[260];
    INT AllowOptions;
    INT Reconnect;
    INT ServerAuthentication;
    // Options of today's connections, each off unless the user turns it on
    // (store/connection_options.h says what each holds).
    INT UseMultimon;
    WCHAR SelectedMonitors[1300];
    INT UseGateway;
    WCHAR GatewayHostName[254];
    INT GatewayBypassLocal;
    INT GatewayLogonMethod;
    INT GatewayCredentialsForComputer;
    INT AdministrativeSession;
    INT WebSignIn;
    // The group whose submenu shows the account, as the user wrote it; empty:
    // none, the account shows in the menu itself (store/account_groups.h).
    WCHAR Group[128];
    // Waking the computer before connecting, off unless the user turns it on
    // (store/wake_options.h says what each holds).
    INT WakeOnLan;
    WCHAR WakeMac[32];
    WCHAR WakeAddress[64];
    INT WakePort;
    // The key that connects the account from anywhere, as the hotkey
    // control gives it (ground/hotkeys.h); 0: none.
    INT Hotkey;
    // Run time only, never saved. Guarded by the launch lock (see launch/launch_worker.h).
    HANDLE hLaunchThread;
    HANDLE hSessionProcess;
    // References: the instance's list holds one, each launch worker one more.
    LONG RefCount;
};

// A zero-filled record holding one reference, or null when memory is short.
_ACCOUNT_DATA* CreateAccount();
void AccountAddRef(_ACCOUNT_DATA* account);
// Drops a reference; the last one wipes the record, closes its client
// process handle (the client keeps running) and frees it.
void AccountRelease(_ACCOUNT_DATA* account);

// Copies every setting (AccountName to Hotkey) and nothing
// else: hInstance, the run-time handles and the references stay the target's.
void CopyAccountSettings(_ACCOUNT_DATA* to, const _ACCOUNT_DATA* from);
