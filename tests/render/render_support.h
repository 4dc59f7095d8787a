// Helpers of the render tests: pictures read back as ARGB pixels and test
// images written as PNG files.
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

// The label box as an overlay would show it, drawn here on a fresh 256 x 256 picture.
Picture ReferenceOverlay(const _DOCKLET_DATA& docklet, const wchar_t* text, float emSize);

} // namespace render
