/*
 * Reads bitmaps and icon controls back through GDI so that checks can compare actual pixels and
 * sizes. A failed query leaves the zeroed defaults in place, so callers see an empty picture or a
 * width of 0.
 */
#include "pixels.h"
#include "ground/handles.h"

namespace test {

Picture ReadBitmap(HBITMAP bitmap) {
    Picture picture;
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info))
        return picture;
    picture.width = info.bmWidth;
    picture.height = info.bmHeight;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = picture.width;
    header.bmiHeader.biHeight = -picture.height; // top-down
    header.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so width * height DWORDs hold the whole image.
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    WindowDC screen(nullptr);
    GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(picture.height), picture.pixels.data(), &header,
              DIB_RGB_COLORS);
    return picture;
}

bool IsIconControl(HWND control) {
    wchar_t kind[16] = L"";
    GetClassNameW(control, kind, 16);
    return _wcsicmp(kind, L"Static") == 0 && (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
}

int IconWidth(HWND control) {
    HICON icon = reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0));
    ICONINFO info{};
    BITMAP bitmap{};
    if (icon && GetIconInfo(icon, &info)) {
        // A monochrome icon has no colour bitmap; its mask has the same width. GetIconInfo hands
        // out copies, which must be deleted here.
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    return bitmap.bmWidth;
}

} // namespace test
