/*
 * Turns GDI+ and GDI bitmaps into ARGB pixels that tests can inspect, compares such pixels within
 * a tolerance, and makes test images. A reference overlay is drawn with the same box function that
 * the label uses and then read back like any other bitmap, so the two can be compared pixel by
 * pixel. Nothing here starts GDI+, so it must be running before these functions are called.
 */
#include "render_support.h"
#include "render/label_overlay.h"

#include <cstdlib>
#include <memory>

namespace render {

Picture Read(Gdiplus::Bitmap& bitmap) {
    Picture picture;
    picture.width = static_cast<int>(bitmap.GetWidth());
    picture.height = static_cast<int>(bitmap.GetHeight());
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    Gdiplus::Rect all(0, 0, picture.width, picture.height);
    Gdiplus::BitmapData data{};
    data.Width = picture.width;
    data.Height = picture.height;
    data.Stride = picture.width * 4;
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = picture.pixels.data();
    // With a user input buffer, GDI+ writes straight into the vector, so size, stride and Scan0
    // must be set before the call. Rows are width * 4 bytes with no padding, which lets a pixel be
    // found at y * width + x.
    bitmap.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                    PixelFormat32bppARGB, &data);
    bitmap.UnlockBits(&data);
    return picture;
}

Picture Read(HBITMAP bitmap) {
    return test::ReadBitmap(bitmap);
}

bool Near(Gdiplus::ARGB actual, Gdiplus::ARGB expected, int tolerance) {
    return abs(Alpha(actual) - Alpha(expected)) <= tolerance && NearRgb(actual, expected, tolerance);
}

bool NearRgb(Gdiplus::ARGB actual, Gdiplus::ARGB expected, int tolerance) {
    return abs(Red(actual) - Red(expected)) <= tolerance &&
           abs(Green(actual) - Green(expected)) <= tolerance &&
           abs(Blue(actual) - Blue(expected)) <= tolerance;
}

namespace {
bool PngEncoder(CLSID* clsid) {
    UINT count = 0, bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    if (bytes == 0)
        return false;
    // The size in bytes exceeds count structures, because the strings they point to lie behind
    // them in the same buffer. The CLSID is copied out before the buffer goes.
    std::unique_ptr<char[]> buffer(new char[bytes]);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.get());
    Gdiplus::GetImageEncoders(count, bytes, encoders);
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(encoders[i].MimeType, L"image/png") == 0) {
            *clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}
} // namespace

void WritePng(const std::wstring& path, int width, int height, Gdiplus::ARGB color, bool transparentLeft) {
    Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
    // The half is rounded down: of 5 columns, 2 are transparent. Colour 0 has alpha 0.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, Gdiplus::Color(transparentLeft && x < width / 2 ? 0 : color));
    CLSID png;
    if (PngEncoder(&png))
        bitmap.Save(path.c_str(), &png, nullptr);
}

Gdiplus::ARGB MenuColor() {
    COLORREF menu = GetSysColor(COLOR_MENU);
    // A COLORREF keeps red in its low byte and ARGB keeps blue there, so 0x00332211 becomes
    // 0xFF112233.
    return 0xFF000000u | (GetRValue(menu) << 16) | (GetGValue(menu) << 8) | GetBValue(menu);
}

Picture ReferenceOverlay(const _DOCKLET_DATA& docklet, const wchar_t* text, float emSize) {
    Gdiplus::Bitmap bitmap(256, 256, PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics object before the bitmap is locked for reading.
        Gdiplus::Graphics graphics(&bitmap);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        DrawLabelBox(&graphics, text, docklet.FontName, docklet.FontColor, docklet.FontAlpha,
                     docklet.BackgroundColor, docklet.BackgroundAlpha, emSize,
                     Gdiplus::Rect(10, 170, 235, 75));
    }
    return Read(bitmap);
}

} // namespace render
