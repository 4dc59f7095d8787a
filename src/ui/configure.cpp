// Entry into configuration: the invisible placeholder dialog whose procedure
// runs the docklet settings sheet.
#include "core/center_window.h"
#include "core/docklet.h"
#include "core/exports.h"
#include "res/resource.h"

INT_PTR __stdcall OnConfigure(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return 0;
    return Contained<INT_PTR>(0, [&] {
        return DialogBoxParamW(docklet->hInstance, MAKEINTRESOURCEW(IDD_PLACEHOLDER), docklet->hwndDocklet,
                               ConfigureDocklet, reinterpret_cast<LPARAM>(docklet));
    });
}

INT_PTR __stdcall ConfigureDocklet(HWND window, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetPropW(window, L"lpData", reinterpret_cast<HANDLE>(lParam));
        CenterWindow(window, 1);
        // The settings sheet runs here; until it exists the placeholder simply ends.
        EndDialog(window, 0);
        return FALSE;
    case WM_DESTROY:
        RemovePropW(window, L"lpData");
        return FALSE;
    default:
        return FALSE;
    }
}
