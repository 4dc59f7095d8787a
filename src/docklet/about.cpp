// The About dialog.
#include "docklet/exports.h"
#include "ground/center_window.h"
#include "ground/docklet.h"
#include "ground/dpi_awareness.h"
#include "ground/visual_styles.h"
#include "res/resource.h"
#include "ui/image_preview.h"
#include "ui/modal_dialog.h"

namespace {

class AboutDialog : public ModalDialog {
  public:
    explicit AboutDialog(LPARAM) {}

    // Centred on the screen; FALSE: the dialog manager sets no initial focus.
    INT_PTR Init(HWND dialog) override {
        ShowPictureAtScale(dialog, DpiOf(dialog));
        CenterWindow(dialog, CenterOn::kScreen);
        return FALSE;
    }

    // A new scale (the dialog moved to another monitor): the picture of that scale.
    bool Message(HWND dialog, UINT message, WPARAM wParam, LPARAM, INT_PTR&) override {
        if (message == WM_DPICHANGED)
            ShowPictureAtScale(dialog, DpiOfChange(dialog, wParam));
        return false;
    }

    void Closing(HWND dialog) override { ClearImagePreview(dialog, IDC_ABOUT_PICTURE); }

    // OK (also the Enter key) and Cancel (Escape, the close box) end it with 0.
    void Accept(HWND dialog) override { EndDialog(dialog, 0); }
    void Cancel(HWND dialog) override { EndDialog(dialog, 0); }

  private:
    // The picture is 96 pixels square at 96 dpi. The template's is that one;
    // at another scale the one drawn for it, or else the next larger one
    // reduced to the size.
    static void ShowPictureAtScale(HWND dialog, UINT dpi) {
        struct Picture {
            UINT dpi;
            int id;
        };
        const Picture kPictures[] = {{96, IDB_ABOUT_PICTURE},
                                     {120, IDB_ABOUT_PICTURE_120},
                                     {144, IDB_ABOUT_PICTURE_144},
                                     {192, IDB_ABOUT_PICTURE_192}};
        const Picture* chosen = &kPictures[3];
        for (const Picture& picture : kPictures)
            if (picture.dpi >= dpi) {
                chosen = &picture;
                break;
            }
        HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
        const int size = AtDpi(96, dpi);
        // LR_COPYDELETEORG with a size reduces the picture with the system's own scaling.
        HBITMAP drawn = static_cast<HBITMAP>(
            LoadImageW(module, MAKEINTRESOURCEW(chosen->id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
        if (drawn && chosen->dpi != dpi)
            if (HANDLE reduced = CopyImage(drawn, IMAGE_BITMAP, size, size, LR_COPYDELETEORG))
                drawn = static_cast<HBITMAP>(reduced);
        if (drawn)
            ShowPictureBitmap(dialog, IDC_ABOUT_PICTURE, drawn);
    }
};

} // namespace

INT_PTR __stdcall OnAbout(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return 0;
    return Contained<INT_PTR>(0, [&] {
        WindowDpiScope dpi;
        VisualStylesScope styles(docklet->hInstance);
        return DialogBoxParamW(docklet->hInstance, MAKEINTRESOURCEW(IDD_ABOUT), docklet->hwndDocklet,
                               AboutDocklet, 0);
    });
}

INT_PTR __stdcall AboutDocklet(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogProcedure<AboutDialog>(window, message, wParam, lParam);
}
