// The Advanced page of the account editor: what the client does when it
// cannot verify the server's identity.
#include "res/resource.h"
#include "ground/account.h"
#include "store/option_tables.h"
#include "ui/account_editor.h"
#include "ui/option_list.h"
#include "ui/property_page.h"

namespace {

class AdvancedPage : public PropertyPage<_ACCOUNT_EDIT_DATA> {
  public:
    void Load(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        FillOptionList(GetDlgItem(page, IDC_ADVANCED_SERVER_AUTH), ServerAuthenticationLabels,
                       kServerAuthenticationCount, edit.Account->ServerAuthentication);
    }

    void Store(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        edit.Account->ServerAuthentication =
            SelectedOption(page, IDC_ADVANCED_SERVER_AUTH, edit.Account->ServerAuthentication);
    }
};

} // namespace

INT_PTR CALLBACK AdvancedPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<AdvancedPage>(window, message, wParam, lParam);
}
