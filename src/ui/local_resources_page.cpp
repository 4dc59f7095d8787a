// The Local Resources page of the account editor: where the remote sound
// plays, where Windows key combinations apply, and the local devices the
// session uses.
#include "ground/account.h"
#include "res/resource.h"
#include "store/option_tables.h"
#include "ui/account_editor.h"
#include "ui/controls.h"
#include "ui/option_list.h"
#include "ui/property_page.h"

namespace {

// Ties a check box to its bit in RedirectDevices. Load and Store both walk the table below, so a
// device added there is shown and saved alike, while one taken out loses its bit at the next
// Store.
struct DeviceBox {
    int id;
    int bit;
};

const DeviceBox kDeviceBoxes[] = {
    {IDC_LOCAL_PRINTERS, RedirectPrinters},      {IDC_LOCAL_CLIPBOARD, RedirectClipboard},
    {IDC_LOCAL_SMART_CARDS, RedirectSmartCards}, {IDC_LOCAL_SERIAL_PORTS, RedirectSerialPorts},
    {IDC_LOCAL_DRIVES, RedirectDrives},          {IDC_LOCAL_PNP_DEVICES, RedirectPnpDevices},
};

class LocalResourcesPage : public PropertyPage<_ACCOUNT_EDIT_DATA> {
  public:
    void Load(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        const _ACCOUNT_DATA& account = *edit.Account;
        FillOptionList(GetDlgItem(page, IDC_LOCAL_SOUND), RemoteSoundLabels, kRemoteSoundCount,
                       account.RemoteSound);
        FillOptionList(GetDlgItem(page, IDC_LOCAL_KEYBOARD), KeyboardLabels, kKeyboardCount,
                       account.ApplyKeys);
        for (const DeviceBox& box : kDeviceBoxes)
            SetChecked(page, box.id, (account.RedirectDevices & box.bit) != 0);
    }

    void Store(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        _ACCOUNT_DATA& account = *edit.Account;
        account.RemoteSound = SelectedOption(page, IDC_LOCAL_SOUND, account.RemoteSound);
        account.ApplyKeys = SelectedOption(page, IDC_LOCAL_KEYBOARD, account.ApplyKeys);
        // Bits the page does not show are dropped.
        INT devices = 0;
        for (const DeviceBox& box : kDeviceBoxes)
            if (IsChecked(page, box.id))
                devices |= box.bit;
        account.RedirectDevices = devices;
    }
};

} // namespace

INT_PTR CALLBACK LocalResourcesPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<LocalResourcesPage>(window, message, wParam, lParam);
}
