// Helpers of the render tests: pictures read back as ARGB pixels, test images
// written as PNG files, and an instance record with accounts.
#pragma once
#include <windows.h>
#include <gdiplus.h>

#include <string>
#include <vector>

#include "ground/docklet.h"
#include "pixels.h"

namespace render {

using test::Picture;

Picture Read(Gdiplus::Bitmap& bitmap);
Picture Read(HBITMAP bitmap); // a GDI bitmap, read back through GetDIBits

inline int Alpha(Gdiplus::ARGB c) {
    return (c >> 24) & 0xFF;
}
inline int Red(Gdiplus::ARGB c) {
    return (c >> 16) & 0xFF;
}
inline int Green(Gdiplus::ARGB c) {
    return (c >> 8) & 0xFF;
}
inline int Blue(Gdiplus::ARGB c) {
    return c & 0xFF;
}
// Every channel within tolerance.
bool Near(Gdiplus::ARGB actual, Gdiplus::ARGB expected, int tolerance);
// Colour channels only (the alpha of GDI bitmaps carries no meaning here).
bool NearRgb(Gdiplus::ARGB actual, Gdiplus::ARGB expected, int tolerance);

// A width x height PNG of one colour; with transparentLeft, the left half is
// fully transparent instead.
void WritePng(const std::wstring& path, int width, int height, Gdiplus::ARGB color,
              bool transparentLeft = false);

// The system menu colour as an opaque ARGB value.
Gdiplus::ARGB MenuColor();

// An instance record with the usual label settings, its window and accounts.
class TestDocklet {
  public:
    explicit TestDocklet(HWND window);
    ~TestDocklet();
    TestDocklet(const TestDocklet&) = delete;
    TestDocklet& operator=(const TestDocklet&) = delete;
    _ACCOUNT_DATA* AddAccount(const wchar_t* name, const wchar_t* image);
    _DOCKLET_DATA* operator->() { return &data; }
    _DOCKLET_DATA* get() { return &data; }

  private:
    _DOCKLET_DATA data;
};

// The label box as an overlay would show it, drawn here on a fresh 256 x 256 picture.
Picture ReferenceOverlay(const _DOCKLET_DATA& docklet, const wchar_t* text, float emSize);

} // namespace render
