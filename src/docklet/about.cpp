// The About dialog.
#include "ground/center_window.h"
#include "ground/docklet.h"
#include "docklet/exports.h"
#include "ground/visual_styles.h"
#include "res/resource.h"

INT_PTR __stdcall OnAbout(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return 0;
    return Contained<INT_PTR>(0, [&] {
        VisualStylesScope styles(docklet->hInstance);
        return DialogBoxParamW(docklet->hInstance, MAKEINTRESOURCEW(IDD_ABOUT), docklet->hwndDocklet,
                               AboutDocklet, 0);
    });
}

INT_PTR __stdcall AboutDocklet(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(window, 1);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(window, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
