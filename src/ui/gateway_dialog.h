// The Gateway Settings dialog that the Advanced page opens: whether the
// connection goes through a Remote Desktop Gateway, its address, and how
// the user signs in to it.
#pragma once
#include <windows.h>

#include "ground/settings_list.h"

// The dialog's parameter: Result is kEditAccepted after OK, kEditCancelled
// after Cancel (ui/edit_result.h). Settings is the account's settings (the
// editor's working copy): the dialog shows and, on OK, writes UseGateway,
// GatewayHostName, GatewayBypassLocal, GatewayLogonMethod and
// GatewayCredentialsForComputer (store/connection_options.h); Cancel leaves
// them untouched.
struct _GATEWAY_ACTION {
    INT Result;
    AccountSettings* Settings;
};

// The dialog IDD_GATEWAY_SETTINGS, opened with DialogBoxParamW and the action as its parameter.
// OK is available only while the choice can be kept: no gateway, or an
// address that is a computer name.
INT_PTR CALLBACK GatewayDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
