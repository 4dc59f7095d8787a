// The label overlay's pixels. Glyph shapes differ between systems, so text is
// checked by the presence or absence of text-coloured pixels and by where they
// lie, while the box, its border and the transparent rest are checked exactly
// or within a small tolerance.
#include "render/label_overlay.h"
#include "render_support.h"
#include "sample_docklet.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

using render::Picture;

const Gdiplus::ARGB kTextColor = 0xFFFFC000; // RGB(255, 192, 0) at alpha 255
const Gdiplus::ARGB kFillColor = 0x8C204080; // RGB(0x20, 0x40, 0x80) at alpha 140

// Inside the box, clear of the border and the rounded corners.
bool InInterior(int x, int y) {
    return x >= 12 && x <= 242 && y >= 172 && y <= 242;
}

// Text pixels: the text colour's strong red, which the fill lacks.
bool IsTextPixel(Gdiplus::ARGB pixel) {
    return render::Alpha(pixel) > 100 && render::Red(pixel) > 160;
}

// The border and the pixels its smoothing reaches on either side: the only
// text-coloured pixels that are not text.
bool OnBorder(int x, int y) {
    bool acrossBox = x >= 9 && x <= 245 && y >= 169 && y <= 245;
    return acrossBox && (x <= 11 || x >= 243 || y <= 171 || y >= 243);
}

struct TextExtent {
    int pixels = 0;
    int left = 256, right = -1;
    int top = 256, bottom = -1;
    int bands = 0; // runs of rows holding text pixels
};

// Text pixels inside the box, or (whole) anywhere but on the border.
TextExtent TextIn(const Picture& picture, bool whole = false) {
    TextExtent extent;
    bool previousRow = false;
    for (int y = 0; y < picture.height; ++y) {
        bool row = false;
        for (int x = 0; x < picture.width; ++x) {
            bool counted = whole ? !OnBorder(x, y) : InInterior(x, y);
            if (!counted || !IsTextPixel(picture.At(x, y)))
                continue;
            row = true;
            ++extent.pixels;
            extent.left = std::min(extent.left, x);
            extent.right = std::max(extent.right, x);
            extent.top = std::min(extent.top, y);
            extent.bottom = std::max(extent.bottom, y);
        }
        if (row && !previousRow)
            ++extent.bands;
        previousRow = row;
    }
    return extent;
}

class LabelOverlay : public ::testing::Test {
  protected:
    LabelOverlay() : docklet(nullptr) {}
    Picture Draw() {
        std::unique_ptr<Gdiplus::Bitmap> overlay(CreateLabelOverlay(docklet.get()));
        if (!overlay)
            return Picture();
        return render::Read(*overlay);
    }
    void Select(const wchar_t* name) {
        docklet.AddAccount(name, L"background.png");
        docklet.CurrentAccount = 0;
    }
    test::SampleDocklet docklet;
};

TEST(ColourRule, ColorRefAndAlphaBecomeArgb) {
    struct Case {
        COLORREF color;
        int alpha;
        Gdiplus::ARGB argb;
    } cases[] = {
        {16777215, 255, 0xFFFFFFFF},
        {RGB(0x12, 0x34, 0x56), 0x80, 0x80123456},  // red is the COLORREF's low byte
        {RGB(0x12, 0x34, 0x56), 0x1FF, 0xFF123456}, // only the alpha's low 8 bits
        {0xFF000000 | RGB(1, 2, 3), 0, 0x00010203}, // the COLORREF's top byte is ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorRefToArgb(c.color, c.alpha), c.argb) << std::hex << c.color << " " << c.alpha;
}

TEST_F(LabelOverlay, IsA256SquareTransparentOutsideTheBox) {
    for (const wchar_t* name : {L"", L"Ace"}) {
        Select(name);
        Picture picture = Draw();
        ASSERT_EQ(picture.width, 256);
        ASSERT_EQ(picture.height, 256);
        int stray = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                if ((x < 10 || x > 244 || y < 170 || y > 244) && picture.At(x, y) != 0)
                    ++stray;
        EXPECT_EQ(stray, 0) << "name \"" << test::Narrow(name) << "\"";
    }
}

TEST_F(LabelOverlay, FillsTheBoxBordersItInTheTextColourAndWritesTheName) {
    Select(L"Ace");
    Picture picture = Draw();
    ASSERT_EQ(picture.width, 256);
    // Fill, beside the centred text.
    for (auto [x, y] : {std::pair{14, 207}, {240, 207}, {127, 173}, {127, 241}, {14, 180}})
        EXPECT_TRUE(render::Near(picture.At(x, y), kFillColor, 3))
            << x << "," << y << " " << std::hex << picture.At(x, y);
    // One-pixel border on the rectangle's own edge pixels.
    for (auto [x, y] : {std::pair{10, 207}, {244, 207}, {127, 170}, {127, 244}})
        EXPECT_TRUE(render::Near(picture.At(x, y), kTextColor, 40))
            << x << "," << y << " " << std::hex << picture.At(x, y);
    // Rounded corners: the corner pixel itself is not covered by the border.
    EXPECT_LT(render::Alpha(picture.At(10, 170)), 200);

    TextExtent text = TextIn(picture);
    EXPECT_GT(text.pixels, 100);
    EXPECT_EQ(text.bands, 1);
    // Centred: about as much room on either side.
    EXPECT_NEAR(text.left - 10, 244 - text.right, 12);
}

TEST_F(LabelOverlay, EmptyNameGivesTheBoxAlone) {
    Select(L"");
    Picture picture = Draw();
    ASSERT_EQ(picture.width, 256);
    int other = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (InInterior(x, y) && !render::Near(picture.At(x, y), kFillColor, 3))
                ++other;
    EXPECT_EQ(other, 0);
}

TEST_F(LabelOverlay, BackgroundAlphaZeroLeavesTheBorderAndText) {
    Select(L"Ace");
    docklet.BackgroundAlpha = 0;
    Picture picture = Draw();
    ASSERT_EQ(picture.width, 256);
    EXPECT_EQ(render::Alpha(picture.At(14, 207)), 0);
    EXPECT_EQ(render::Alpha(picture.At(240, 180)), 0);
    EXPECT_TRUE(render::Near(picture.At(10, 207), kTextColor, 40)) << std::hex << picture.At(10, 207);
    EXPECT_TRUE(render::Near(picture.At(127, 244), kTextColor, 40)) << std::hex << picture.At(127, 244);
    EXPECT_GT(TextIn(picture).pixels, 100);
}

TEST_F(LabelOverlay, FontAlphaZeroHidesTextAndBorder) {
    Select(L"Ace");
    docklet.FontAlpha = 0;
    Picture picture = Draw();
    ASSERT_EQ(picture.width, 256);
    EXPECT_EQ(TextIn(picture).pixels, 0);
    int textColoured = 0;
    for (Gdiplus::ARGB pixel : picture.pixels)
        if (IsTextPixel(pixel))
            ++textColoured;
    EXPECT_EQ(textColoured, 0) << "neither text nor border";
    // The edge shows the fill's colour, not the text's.
    EXPECT_TRUE(render::NearRgb(picture.At(10, 207), kFillColor, 8)) << std::hex << picture.At(10, 207);
}

TEST_F(LabelOverlay, FontColourColoursTheBorderBackgroundColourOnlyTheFill) {
    Select(L"");
    docklet.FontColor = RGB(0, 255, 0);
    docklet.BackgroundColor = RGB(255, 0, 255);
    Picture picture = Draw();
    ASSERT_EQ(picture.width, 256);
    EXPECT_TRUE(render::Near(picture.At(127, 170), 0xFF00FF00, 40)) << std::hex << picture.At(127, 170);
    EXPECT_TRUE(render::Near(picture.At(127, 207), 0x8CFF00FF, 3)) << std::hex << picture.At(127, 207);
}

// Text pixels of text drawn as the label draws it, in one line: a box far
// wider than the text, on a bitmap of its own.
TextExtent OneLine(const wchar_t* text, const wchar_t* font, float emSize) {
    Gdiplus::Bitmap bitmap(2048, 256, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        DrawLabelBox(&graphics, text, font, 0x00C0FF, 255, 0x804020, 140, emSize,
                     Gdiplus::Rect(0, 0, 2048, 256));
    }
    Picture picture = render::Read(bitmap);
    TextExtent extent;
    extent.left = extent.top = picture.width;
    for (int y = 8; y < picture.height - 8; ++y)
        for (int x = 8; x < picture.width - 8; ++x)
            if (IsTextPixel(picture.At(x, y))) {
                ++extent.pixels;
                extent.left = std::min(extent.left, x);
                extent.right = std::max(extent.right, x);
                extent.top = std::min(extent.top, y);
                extent.bottom = std::max(extent.bottom, y);
            }
    return extent;
}

TEST_F(LabelOverlay, LongNameWrapsInsideTheBox) {
    const wchar_t kName[] = L"Remote Desktop Workstation"; // far wider than the box in one line
    Select(kName);
    docklet.FontSize = 12;
    Picture picture = Draw();
    ASSERT_EQ(picture.width, 256);
    TextExtent text = TextIn(picture, true);
    ASSERT_GT(text.pixels, 100);
    EXPECT_GT(text.left, 11) << "no text left of the box's border";
    EXPECT_LT(text.right, 243) << "no text right of the box's border";
    // The name in one line is wider than the box; wrapped, its widest line
    // is "Remote Desktop", exactly as wide as those words alone. A line cut
    // at the box instead would be as wide as the box.
    const float emSize = 2.0f * docklet.FontSize;
    TextExtent whole = OneLine(kName, docklet.FontName, emSize);
    TextExtent widest = OneLine(L"Remote Desktop", docklet.FontName, emSize);
    ASSERT_GT(whole.pixels, 0);
    ASSERT_GT(widest.pixels, 0);
    EXPECT_GT(whole.right - whole.left + 1, 235) << "the name must not fit in one line";
    EXPECT_NEAR(text.right - text.left, widest.right - widest.left, 2) << "the widest line, whole words";
    // At least two lines' height. Wine's GDI+ lays path text out in a
    // rectangle but keeps only its first line, so there the drawn height is
    // one line; the layout of the same text in the same box by the same
    // library still has to fill two lines or more.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!GetProcAddress(ntdll, "wine_get_version")) {
        EXPECT_GE(text.bottom - text.top + 1, 2 * (widest.bottom - widest.top + 1)) << "two lines or more";
    }
    Gdiplus::Bitmap scratch(256, 256, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&scratch);
    Gdiplus::FontFamily family(docklet.FontName);
    Gdiplus::Font font(&family, emSize, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format(0, LANG_NEUTRAL);
    Gdiplus::RectF box(static_cast<Gdiplus::REAL>(LabelRect.X), static_cast<Gdiplus::REAL>(LabelRect.Y),
                       static_cast<Gdiplus::REAL>(LabelRect.Width),
                       static_cast<Gdiplus::REAL>(LabelRect.Height));
    Gdiplus::RectF bounds;
    INT fitted = 0, lines = 0;
    ASSERT_EQ(graphics.MeasureString(kName, -1, &font, box, &format, &bounds, &fitted, &lines), Gdiplus::Ok);
    EXPECT_GE(lines, 2) << "the name is laid out in two lines or more";
    EXPECT_EQ(fitted, static_cast<INT>(wcslen(kName))) << "every character of the name fits the box";
}

TEST_F(LabelOverlay, UnknownFontGivesTheBoxWithoutText) {
    Select(L"Ace");
    wcscpy(docklet.FontName, L"No Such Font Family");
    Picture picture = Draw();
    ASSERT_EQ(picture.width, 256);
    EXPECT_TRUE(render::Near(picture.At(14, 207), kFillColor, 3));
    EXPECT_TRUE(render::Near(picture.At(10, 207), kTextColor, 40));
    EXPECT_EQ(TextIn(picture, true).pixels, 0) << "no text, in the box or outside it";
}

TEST(RoundedRectangle, OutlineStaysOnTheRectanglesPixelsWithCutCorners) {
    struct Case {
        Gdiplus::Rect rect;
        int diameter;
        int corner; // the diameter actually used
    } cases[] = {
        {Gdiplus::Rect(10, 170, 235, 75), 10, 10},
        {Gdiplus::Rect(0, 0, 6, 20), 10, 6}, // narrower than the diameter
        {Gdiplus::Rect(5, 7, 20, 4), 10, 4}, // lower than the diameter
    };
    for (const Case& c : cases) {
        Gdiplus::GraphicsPath path;
        path.AddRectangle(Gdiplus::Rect(500, 500, 10, 10)); // emptied first
        AddRoundedRectangle(&path, c.rect, c.diameter);
        int count = path.GetPointCount();
        ASSERT_GT(count, 4);
        std::vector<Gdiplus::PointF> points(count);
        std::vector<BYTE> types(count);
        path.GetPathPoints(points.data(), count);
        path.GetPathTypes(types.data(), count);

        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const Gdiplus::PointF& p : points) {
            left = std::min(left, p.X);
            top = std::min(top, p.Y);
            right = std::max(right, p.X);
            bottom = std::max(bottom, p.Y);
        }
        EXPECT_NEAR(left, c.rect.X, 0.01);
        EXPECT_NEAR(top, c.rect.Y, 0.01);
        EXPECT_NEAR(right, c.rect.X + c.rect.Width - 1, 0.01);
        EXPECT_NEAR(bottom, c.rect.Y + c.rect.Height - 1, 0.01);
        // The figure starts at the top-left arc's left end, half a corner down.
        EXPECT_NEAR(points[0].X, c.rect.X, 0.01);
        EXPECT_NEAR(points[0].Y, c.rect.Y + c.corner / 2.0f, 0.01);
        // One closed figure.
        EXPECT_EQ(types[0] & Gdiplus::PathPointTypePathTypeMask, Gdiplus::PathPointTypeStart);
        for (int i = 1; i < count; ++i)
            EXPECT_NE(types[i] & Gdiplus::PathPointTypePathTypeMask, Gdiplus::PathPointTypeStart);
        EXPECT_TRUE(types[count - 1] & Gdiplus::PathPointTypeCloseSubpath);
    }
}

TEST(RoundedBox, DrawsInPixelsAndRestoresThePageUnit) {
    Gdiplus::Bitmap bitmap(100, 100, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetPageUnit(Gdiplus::UnitMillimeter);
        Gdiplus::SolidBrush fill{Gdiplus::Color(0xFF0000FF)};
        DrawRoundedBox(&graphics, &fill, Gdiplus::Rect(10, 10, 50, 30), 0xFFFF0000, 5);
        EXPECT_EQ(graphics.GetPageUnit(), Gdiplus::UnitMillimeter);
    }
    Picture picture = render::Read(bitmap);
    EXPECT_TRUE(render::Near(picture.At(59, 25), 0xFFFF0000, 40)) << std::hex << picture.At(59, 25);
    EXPECT_TRUE(render::Near(picture.At(35, 39), 0xFFFF0000, 40)) << std::hex << picture.At(35, 39);
    EXPECT_TRUE(render::Near(picture.At(35, 25), 0xFF0000FF, 3)) << std::hex << picture.At(35, 25);
    EXPECT_EQ(picture.At(61, 25), 0u);
    EXPECT_EQ(picture.At(35, 41), 0u);
}

} // namespace
