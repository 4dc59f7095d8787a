// The Font page of the settings sheet: the label's font, size, colours and
// transparencies. It follows the page protocol; its controls come later.
#include "ui/property_page.h"
#include "ui/settings_sheet.h"

namespace {

class FontPage : public PropertyPage<_SETTINGS_EDIT_DATA> {
  public:
    void Load(HWND, _SETTINGS_EDIT_DATA&) override {}
    void Store(HWND, _SETTINGS_EDIT_DATA&) override {}
};

} // namespace

INT_PTR CALLBACK FontPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<FontPage>(window, message, wParam, lParam);
}
