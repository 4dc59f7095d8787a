// The Advanced page of the account editor: what the client does when it
// cannot verify the server's identity, how the user signs in (the
// administrative session, a web account), and the Gateway Settings dialog,
// whose values go into the working copy when it is closed with OK.
#include "res/resource.h"
#include "ground/account.h"
#include "ground/text.h"
#include "store/option_tables.h"
#include "ui/account_editor.h"
#include "ui/edit_result.h"
#include "ui/gateway_dialog.h"
#include "ui/option_list.h"
#include "ui/property_page.h"

namespace {

bool Ticked(HWND page, int id) {
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

class AdvancedPage : public PropertyPage<_ACCOUNT_EDIT_DATA> {
  public:
    void Load(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        const _ACCOUNT_DATA& account = *edit.Account;
        FillOptionList(GetDlgItem(page, IDC_ADVANCED_SERVER_AUTH), ServerAuthenticationLabels,
                       kServerAuthenticationCount, account.ServerAuthentication);
        CheckDlgButton(page, IDC_ADVANCED_ADMIN_SESSION,
                       account.AdministrativeSession == 1 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(page, IDC_ADVANCED_WEB_SIGN_IN, account.WebSignIn == 1 ? BST_CHECKED : BST_UNCHECKED);
    }

    void Store(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        _ACCOUNT_DATA& account = *edit.Account;
        account.ServerAuthentication =
            SelectedOption(page, IDC_ADVANCED_SERVER_AUTH, account.ServerAuthentication);
        account.AdministrativeSession = Ticked(page, IDC_ADVANCED_ADMIN_SESSION) ? 1 : 0;
        account.WebSignIn = Ticked(page, IDC_ADVANCED_WEB_SIGN_IN) ? 1 : 0;
    }

    bool Command(HWND page, _ACCOUNT_EDIT_DATA& edit, WORD id, WORD code) override {
        if (id != IDC_ADVANCED_GATEWAY || code != BN_CLICKED)
            return false;
        _ACCOUNT_DATA& account = *edit.Account;
        _GATEWAY_SETTINGS settings{};
        settings.UseGateway = account.UseGateway;
        CopyText(settings.GatewayHostName, account.GatewayHostName);
        settings.GatewayBypassLocal = account.GatewayBypassLocal;
        settings.GatewayLogonMethod = account.GatewayLogonMethod;
        settings.GatewayCredentialsForComputer = account.GatewayCredentialsForComputer;
        _GATEWAY_ACTION action{kEditExisting, &settings};
        DialogBoxParamW(account.hInstance, MAKEINTRESOURCEW(IDD_GATEWAY_SETTINGS), page, GatewayDialogProc,
                        reinterpret_cast<LPARAM>(&action));
        if (action.Result == kEditAccepted) {
            account.UseGateway = settings.UseGateway;
            CopyText(account.GatewayHostName, settings.GatewayHostName);
            account.GatewayBypassLocal = settings.GatewayBypassLocal;
            account.GatewayLogonMethod = settings.GatewayLogonMethod;
            account.GatewayCredentialsForComputer = settings.GatewayCredentialsForComputer;
        }
        return true;
    }
};

} // namespace

INT_PTR CALLBACK AdvancedPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<AdvancedPage>(window, message, wParam, lParam);
}
