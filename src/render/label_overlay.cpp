#include "render/label_overlay.h"
#include "ground/docklet.h"
#include "ground/text.h"

#include <new>

const Gdiplus::Rect LabelRect(10, 170, 235, 75);

namespace {

const int kOverlaySize = 256;
const int kCornerRadius = 5;

// The overlay as the host receives it: a plain GDI+ bitmap from GDI+'s own
// allocator. The allocation function is declared non-throwing, so a failed
// allocation yields null instead of a constructor run on no storage; deleting
// it (by the host, through Image's virtual destructor) frees it the same way.
class OverlayBitmap final : public Gdiplus::Bitmap {
  public:
    OverlayBitmap() : Gdiplus::Bitmap(kOverlaySize, kOverlaySize, PixelFormat32bppARGB) {}
    static void* operator new(size_t size) noexcept { return Gdiplus::DllExports::GdipAlloc(size); }
    static void operator delete(void* memory) { Gdiplus::DllExports::GdipFree(memory); }
};

} // namespace

Gdiplus::ARGB ColorRefToArgb(COLORREF color, int alpha) {
    return (static_cast<Gdiplus::ARGB>(alpha & 0xFF) << 24) |
           (static_cast<Gdiplus::ARGB>(GetRValue(color)) << 16) |
           (static_cast<Gdiplus::ARGB>(GetGValue(color)) << 8) | static_cast<Gdiplus::ARGB>(GetBValue(color));
}

Gdiplus::Bitmap* CreateLabelOverlay(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return nullptr;
    OverlayBitmap* overlay = new OverlayBitmap;
    if (!overlay)
        return nullptr;
    if (overlay->GetLastStatus() != Gdiplus::Ok) {
        delete overlay; // no pixel storage: nothing the host could show
        return nullptr;
    }
    {
        Gdiplus::Graphics graphics(overlay);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);

        wchar_t text[2048] = L"";
        if (docklet->AccountCount == 0)
            CopyText(text, L"No accounts configured");
        else if (const _ACCOUNT_DATA* account = CurrentAccountOf(docklet))
            CopyText(text, account->AccountName);
        else
            CopyText(text, L"Select Account");

        DrawLabelBox(&graphics, text, docklet->FontName, docklet->FontColor, docklet->FontAlpha,
                     docklet->BackgroundColor, docklet->BackgroundAlpha, 2.0f * docklet->FontSize, LabelRect);
    }
    return overlay;
}

void DrawLabelBox(Gdiplus::Graphics* graphics, const wchar_t* text, const wchar_t* fontName,
                  COLORREF fontColor, int fontAlpha, COLORREF backgroundColor, int backgroundAlpha,
                  float emSize, const Gdiplus::Rect& layoutRect) {
    if (!graphics)
        return;
    Gdiplus::FontFamily family(fontName ? fontName : L"");
    Gdiplus::ARGB textColor = ColorRefToArgb(fontColor, fontAlpha);
    Gdiplus::SolidBrush textBrush{Gdiplus::Color(textColor)};
    Gdiplus::SolidBrush boxBrush{Gdiplus::Color(ColorRefToArgb(backgroundColor, backgroundAlpha))};

    Gdiplus::GraphicsPath textPath(Gdiplus::FillModeAlternate);
    Gdiplus::StringFormat format(0, LANG_NEUTRAL);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    textPath.AddString(text ? text : L"", -1, &family, Gdiplus::FontStyleBold, emSize, layoutRect, &format);

    DrawRoundedBox(graphics, &boxBrush, layoutRect, textColor, kCornerRadius);
    graphics->FillPath(&textBrush, &textPath);
}

void DrawRoundedBox(Gdiplus::Graphics* graphics, const Gdiplus::Brush* fillBrush, const Gdiplus::Rect& rect,
                    Gdiplus::ARGB borderColor, int radius) {
    if (!graphics)
        return;
    int diameter = 2 * radius;
    Gdiplus::Unit pageUnit = graphics->GetPageUnit();
    graphics->SetPageUnit(Gdiplus::UnitPixel);
    {
        Gdiplus::Pen pen(Gdiplus::Color(borderColor), 1.0f);
        pen.SetAlignment(Gdiplus::PenAlignmentCenter);
        Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
        AddRoundedRectangle(&path, rect, diameter);
        if (fillBrush)
            graphics->FillPath(fillBrush, &path);
        graphics->DrawPath(&pen, &path);
    }
    graphics->SetPageUnit(pageUnit);
}

void AddRoundedRectangle(Gdiplus::GraphicsPath* path, const Gdiplus::Rect& rect, int diameter) {
    if (!path)
        return;
    int d = diameter;
    if (d > rect.Width)
        d = rect.Width;
    if (d > rect.Height)
        d = rect.Height;
    path->Reset();
    int x = rect.X;
    int y = rect.Y;
    path->AddArc(x, y, d, d, 180.0f, 90.0f);
    x = rect.X + rect.Width - d - 1;
    path->AddArc(x, y, d, d, 270.0f, 90.0f);
    y = rect.Y + rect.Height - d - 1;
    path->AddArc(x, y, d, d, 0.0f, 90.0f);
    x = rect.X;
    path->AddArc(x, y, d, d, 90.0f, 90.0f);
    path->CloseFigure();
}
