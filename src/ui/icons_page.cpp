// The Icons page of the settings sheet: the default background image and the
// menu icon. It follows the page protocol; its controls come later.
#include "ui/property_page.h"
#include "ui/settings_sheet.h"

namespace {

class IconsPage : public PropertyPage<_SETTINGS_EDIT_DATA> {
  public:
    void Load(HWND, _SETTINGS_EDIT_DATA&) override {}
    void Store(HWND, _SETTINGS_EDIT_DATA&) override {}
};

} // namespace

INT_PTR CALLBACK IconsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<IconsPage>(window, message, wParam, lParam);
}
