// Pictures read back for pixel checks.
#pragma once
#include <windows.h>

#include <vector>

namespace test {

// Pixels as 0xAARRGGBB, row by row from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A GDI bitmap, read back through GetDIBits; empty for a null or unknown bitmap.
Picture ReadBitmap(HBITMAP bitmap);

// Whether control is a static control that shows an icon.
bool IsIconControl(HWND control);
// The width of the icon the control shows, 0 for none.
int IconWidth(HWND control);

} // namespace test
