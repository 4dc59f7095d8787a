// The Gateway Settings dialog. The gateway's own controls are enabled only
// with "Use this gateway:"; their values stay when it is not chosen.
#include "ui/gateway_dialog.h"
#include "ground/center_window.h"
#include "ground/contained.h"
#include "res/resource.h"
#include "store/connection_options.h"
#include "store/option_tables.h"
#include "ui/option_list.h"

#include <iterator>

namespace {

const int kGatewayControls[] = {IDC_GATEWAY_ADDRESS, IDC_GATEWAY_BYPASS, IDC_GATEWAY_LOGON,
                                IDC_GATEWAY_SHARE};

_GATEWAY_ACTION* ActionOf(HWND window) {
    return reinterpret_cast<_GATEWAY_ACTION*>(GetWindowLongPtrW(window, DWLP_USER));
}

bool Ticked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void Tick(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Enables the gateway's controls with its choice, and OK while the choice can be kept.
void Refresh(HWND dialog) {
    bool use = Ticked(dialog, IDC_GATEWAY_USE);
    for (int id : kGatewayControls)
        EnableWindow(GetDlgItem(dialog, id), use);
    wchar_t address[254] = L"";
    GetDlgItemTextW(dialog, IDC_GATEWAY_ADDRESS, address, static_cast<int>(std::size(address)));
    EnableWindow(GetDlgItem(dialog, IDOK), !use || IsGatewayAddress(address));
}

void Load(HWND dialog, const _GATEWAY_SETTINGS& settings) {
    Tick(dialog, IDC_GATEWAY_USE, settings.UseGateway == 1);
    Tick(dialog, IDC_GATEWAY_NONE, settings.UseGateway != 1);
    SetDlgItemTextW(dialog, IDC_GATEWAY_ADDRESS, settings.GatewayHostName);
    Tick(dialog, IDC_GATEWAY_BYPASS, settings.GatewayBypassLocal == 1);
    FillOptionList(GetDlgItem(dialog, IDC_GATEWAY_LOGON), GatewayLogonLabels, kGatewayLogonCount,
                   settings.GatewayLogonMethod);
    Tick(dialog, IDC_GATEWAY_SHARE, settings.GatewayCredentialsForComputer == 1);
    Refresh(dialog);
}

void Accept(HWND dialog, _GATEWAY_ACTION& action) {
    _GATEWAY_SETTINGS& settings = *action.Settings;
    wchar_t address[254] = L"";
    GetDlgItemTextW(dialog, IDC_GATEWAY_ADDRESS, address, static_cast<int>(std::size(address)));
    bool valid = IsGatewayAddress(address);
    settings.UseGateway = Ticked(dialog, IDC_GATEWAY_USE) && valid ? 1 : 0;
    // An address that is no computer name is not kept, even unused.
    if (!valid)
        address[0] = 0;
    wmemcpy(settings.GatewayHostName, address, std::size(address));
    settings.GatewayBypassLocal = Ticked(dialog, IDC_GATEWAY_BYPASS) ? 1 : 0;
    settings.GatewayLogonMethod = SelectedOption(dialog, IDC_GATEWAY_LOGON, settings.GatewayLogonMethod);
    settings.GatewayCredentialsForComputer = Ticked(dialog, IDC_GATEWAY_SHARE) ? 1 : 0;
    action.Result = 4;
    EndDialog(dialog, IDOK);
}

INT_PTR Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        CenterWindow(window, 0);
        auto* action = reinterpret_cast<_GATEWAY_ACTION*>(lParam);
        if (action && action->Settings) {
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            Load(window, *action->Settings);
        }
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    _GATEWAY_ACTION* action = ActionOf(window);
    WORD id = LOWORD(wParam);
    WORD code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        if (!action)
            EndDialog(window, IDOK);
        else if (IsWindowEnabled(GetDlgItem(window, IDOK)))
            Accept(window, *action);
        return TRUE;
    case IDCANCEL:
        if (action)
            action->Result = 3;
        EndDialog(window, IDCANCEL);
        return TRUE;
    case IDC_GATEWAY_NONE:
    case IDC_GATEWAY_USE:
        if (code == BN_CLICKED && action)
            Refresh(window);
        return TRUE;
    case IDC_GATEWAY_ADDRESS:
        if (code == EN_CHANGE && action)
            Refresh(window);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK GatewayDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Contained<INT_PTR>(FALSE, [&] { return Dispatch(window, message, wParam, lParam); });
}
