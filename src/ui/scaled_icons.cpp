/*
 * Loads the icons of a dialog's static controls at the size its DPI calls for, and destroys them
 * again. A window property marks each control whose icon was loaded here, so that icons from
 * elsewhere are never destroyed. ReleaseScaledIcons must run while the controls still exist, as at
 * WM_DESTROY.
 */
#include "ui/scaled_icons.h"
#include "ground/dpi_awareness.h"

#include <cwchar>

namespace {

// The control holds an icon this code loaded (and must destroy).
const wchar_t kOwnedProperty[] = L"PelorinScaledIcon";

bool IsIconControl(HWND control) {
    wchar_t kind[16] = L"";
    GetClassNameW(control, kind, 16);
    // The type is a number in the low style bits, not a flag, so the whole field is compared.
    return _wcsicmp(kind, L"Static") == 0 && (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
}

// Hands icon (null for none) to control; the icon it held before is
// destroyed when this code had loaded it.
void SetOwnedIcon(HWND control, HICON icon) {
    // Read before the property changes below: it speaks of the previous icon, not the new one.
    bool owned = GetPropW(control, kOwnedProperty) != nullptr;
    HICON previous =
        reinterpret_cast<HICON>(SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
    if (icon)
        SetPropW(control, kOwnedProperty, reinterpret_cast<HANDLE>(1));
    else
        RemovePropW(control, kOwnedProperty);
    if (owned && previous && previous != icon)
        DestroyIcon(previous);
}

struct Scaling {
    HINSTANCE module;
    int size;
};

BOOL CALLBACK ScaleIcon(HWND control, LPARAM parameter) {
    const auto* scaling = reinterpret_cast<const Scaling*>(parameter);
    int id = GetDlgCtrlID(control);
    // The control's id doubles as the icon's resource id, which must fit 16 bits; a static control
    // with id -1 is passed over.
    if (id <= 0 || id > 0xFFFF || !IsIconControl(control))
        return TRUE;
    HICON icon = static_cast<HICON>(LoadImageW(scaling->module, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                               scaling->size, scaling->size, LR_DEFAULTCOLOR));
    // When loading fails, the control keeps the icon it has.
    if (icon)
        SetOwnedIcon(control, icon);
    // TRUE keeps the enumeration going; FALSE would leave the remaining controls unscaled.
    return TRUE;
}

BOOL CALLBACK ReleaseIcon(HWND control, LPARAM) {
    if (GetPropW(control, kOwnedProperty))
        SetOwnedIcon(control, nullptr);
    return TRUE;
}

} // namespace

void ShowScaledIcons(HWND dialog) {
    ShowScaledIcons(dialog, DpiOf(dialog));
}

void ShowScaledIcons(HWND dialog, UINT dpi) {
    Scaling scaling{reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), AtDpi(32, dpi)};
    EnumChildWindows(dialog, ScaleIcon, reinterpret_cast<LPARAM>(&scaling));
}

void ReleaseScaledIcons(HWND dialog) {
    EnumChildWindows(dialog, ReleaseIcon, 0);
}
