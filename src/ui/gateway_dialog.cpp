// The Gateway Settings dialog. The gateway's own controls are enabled only
// with "Use this gateway:"; their values stay when it is not chosen.
#include "ui/gateway_dialog.h"
#include "ground/center_window.h"
#include "res/resource.h"
#include "store/connection_options.h"
#include "store/option_tables.h"
#include "ui/controls.h"
#include "ui/edit_result.h"
#include "ui/modal_dialog.h"
#include "ui/option_list.h"

#include <iterator>

namespace {

const int kGatewayControls[] = {IDC_GATEWAY_ADDRESS, IDC_GATEWAY_BYPASS, IDC_GATEWAY_LOGON,
                                IDC_GATEWAY_SHARE};

constexpr size_t kAddressChars = sizeof(AccountSettings::GatewayHostName) / sizeof(wchar_t);

// Enables the gateway's controls with its choice, and OK while the choice can be kept.
void Refresh(HWND dialog) {
    bool use = IsChecked(dialog, IDC_GATEWAY_USE);
    for (int id : kGatewayControls)
        EnableWindow(GetDlgItem(dialog, id), use);
    wchar_t address[kAddressChars] = L"";
    GetDlgItemTextW(dialog, IDC_GATEWAY_ADDRESS, address, static_cast<int>(std::size(address)));
    EnableWindow(GetDlgItem(dialog, IDOK), !use || IsGatewayAddress(address));
}

void Load(HWND dialog, const AccountSettings& settings) {
    SetChecked(dialog, IDC_GATEWAY_USE, settings.UseGateway == 1);
    SetChecked(dialog, IDC_GATEWAY_NONE, settings.UseGateway != 1);
    SetDlgItemTextW(dialog, IDC_GATEWAY_ADDRESS, settings.GatewayHostName);
    SetChecked(dialog, IDC_GATEWAY_BYPASS, settings.GatewayBypassLocal == 1);
    FillOptionList(GetDlgItem(dialog, IDC_GATEWAY_LOGON), GatewayLogonLabels, kGatewayLogonCount,
                   settings.GatewayLogonMethod);
    SetChecked(dialog, IDC_GATEWAY_SHARE, settings.GatewayCredentialsForComputer == 1);
    Refresh(dialog);
}

void Keep(HWND dialog, _GATEWAY_ACTION& action) {
    AccountSettings& settings = *action.Settings;
    wchar_t address[kAddressChars] = L"";
    GetDlgItemTextW(dialog, IDC_GATEWAY_ADDRESS, address, static_cast<int>(std::size(address)));
    bool valid = IsGatewayAddress(address);
    settings.UseGateway = IsChecked(dialog, IDC_GATEWAY_USE) && valid ? 1 : 0;
    // An address that is no computer name is not kept, even unused.
    if (!valid)
        address[0] = 0;
    wmemcpy(settings.GatewayHostName, address, std::size(address));
    settings.GatewayBypassLocal = IsChecked(dialog, IDC_GATEWAY_BYPASS) ? 1 : 0;
    settings.GatewayLogonMethod = SelectedOption(dialog, IDC_GATEWAY_LOGON, settings.GatewayLogonMethod);
    settings.GatewayCredentialsForComputer = IsChecked(dialog, IDC_GATEWAY_SHARE) ? 1 : 0;
    action.Result = kEditAccepted;
    EndDialog(dialog, IDOK);
}

class GatewayDialog : public ModalDialog {
  public:
    explicit GatewayDialog(LPARAM parameter) : action_(reinterpret_cast<_GATEWAY_ACTION*>(parameter)) {}

    INT_PTR Init(HWND dialog) override {
        CenterWindow(dialog, CenterOn::kParent);
        if (action_ && !action_->Settings)
            action_ = nullptr;
        if (action_)
            Load(dialog, *action_->Settings);
        ReportTo(action_ ? &action_->Result : nullptr);
        return TRUE;
    }

    bool Command(HWND dialog, WORD id, WORD code) override {
        if (StandardButtons(dialog, id))
            return true;
        switch (id) {
        case IDC_GATEWAY_NONE:
        case IDC_GATEWAY_USE:
            if (code == BN_CLICKED && action_)
                Refresh(dialog);
            return true;
        case IDC_GATEWAY_ADDRESS:
            if (code == EN_CHANGE && action_)
                Refresh(dialog);
            return true;
        default:
            return false;
        }
    }

  private:
    // OK, also Enter in a box, keeps the choice while OK is enabled.
    void Accept(HWND dialog) override {
        if (!action_)
            ModalDialog::Accept(dialog);
        else if (IsWindowEnabled(GetDlgItem(dialog, IDOK)))
            Keep(dialog, *action_);
    }

    _GATEWAY_ACTION* action_;
};

} // namespace

INT_PTR CALLBACK GatewayDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogProcedure<GatewayDialog>(window, message, wParam, lParam);
}
