// The About dialog.
#include "ground/center_window.h"
#include "ground/docklet.h"
#include "docklet/exports.h"
#include "ground/visual_styles.h"
#include "res/resource.h"
#include "ui/modal_dialog.h"

namespace {

class AboutDialog : public ModalDialog {
  public:
    explicit AboutDialog(LPARAM) {}

    // Centred on the screen; FALSE: the dialog manager sets no initial focus.
    INT_PTR Init(HWND dialog) override {
        CenterWindow(dialog, CenterOn::kScreen);
        return FALSE;
    }

    // OK (also the Enter key) and Cancel (Escape, the close box) end it with 0.
    bool Command(HWND dialog, WORD id, WORD) override {
        if (id != IDOK && id != IDCANCEL)
            return false;
        EndDialog(dialog, 0);
        return true;
    }
};

} // namespace

INT_PTR __stdcall OnAbout(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return 0;
    return Contained<INT_PTR>(0, [&] {
        VisualStylesScope styles(docklet->hInstance);
        return DialogBoxParamW(docklet->hInstance, MAKEINTRESOURCEW(IDD_ABOUT), docklet->hwndDocklet,
                               AboutDocklet, 0);
    });
}

INT_PTR __stdcall AboutDocklet(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogProcedure<AboutDialog>(window, message, wParam, lParam);
}
