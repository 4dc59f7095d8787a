// The Gateway Settings dialog that the Advanced page opens: whether the
// connection goes through a Remote Desktop Gateway, its address, and how
// the user signs in to it.
#pragma once
#include <windows.h>

// The values handed to the dialog, each with the meaning of the account
// field of the same name (store/connection_options.h).
struct _GATEWAY_SETTINGS {
    INT UseGateway;
    WCHAR GatewayHostName[254];
    INT GatewayBypassLocal;
    INT GatewayLogonMethod;
    INT GatewayCredentialsForComputer;
};

// The dialog's parameter: Result is 4 after OK (Settings then holds the
// dialog's values), 3 after Cancel (Settings untouched).
struct _GATEWAY_ACTION {
    INT Result;
    _GATEWAY_SETTINGS* Settings;
};

// The dialog IDD_GATEWAY_SETTINGS, opened with DialogBoxParamW and the action as its parameter.
// OK is available only while the choice can be kept: no gateway, or an
// address that is a computer name.
INT_PTR CALLBACK GatewayDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
