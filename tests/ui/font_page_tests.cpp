// The Font page through OnConfigure of the real DLL: face list, size box,
// sliders with their per cent texts, the colour dialog, the live sample's
// pixels, the commit when the page is left, and what OK and Cancel do.
#include "docklet_exports.h"
#include "ground/docklet.h"
#include "pixels.h"
#include "res/resource.h"
#include "ui/font_page.h"
#include "ui_support.h"

#include <commctrl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cwctype>

namespace {

using test::ConfiguredDocklet;

const int kFontPage = 2;
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);

// A GDI bitmap's pixels as 0x00RRGGBB, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<DWORD> rgb;
    DWORD At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Pixels& other) const {
        return width == other.width && height == other.height && rgb == other.rgb;
    }
};

Pixels Read(HBITMAP bitmap) {
    test::Picture picture = test::ReadBitmap(bitmap);
    Pixels pixels{picture.width, picture.height, std::move(picture.pixels)};
    for (DWORD& pixel : pixels.rgb)
        pixel &= 0xFFFFFF;
    return pixels;
}

int R(DWORD c) {
    return (c >> 16) & 0xFF;
}
int G(DWORD c) {
    return (c >> 8) & 0xFF;
}
int B(DWORD c) {
    return c & 0xFF;
}
// expected is a COLORREF.
bool Near(DWORD actual, COLORREF expected, int tolerance) {
    return std::abs(R(actual) - GetRValue(expected)) <= tolerance &&
           std::abs(G(actual) - GetGValue(expected)) <= tolerance &&
           std::abs(B(actual) - GetBValue(expected)) <= tolerance;
}

HBITMAP SampleHandle(HWND page) {
    return reinterpret_cast<HBITMAP>(
        SendDlgItemMessageW(page, IDC_FONT_SAMPLE, STM_GETIMAGE, IMAGE_BITMAP, 0));
}
Pixels Sample(HWND page) {
    return Read(SampleHandle(page));
}

// A slider moved to position, ending with the notification the trackbar
// sends its parent.
void MoveSlider(HWND page, int id, int position, WORD code = TB_ENDTRACK) {
    HWND bar = GetDlgItem(page, id);
    SendMessageW(bar, TBM_SETPOS, TRUE, position);
    SendMessageW(page, WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(bar));
}

std::wstring SelectedFace(HWND page) {
    HWND combo = GetDlgItem(page, IDC_FONT_FACE);
    LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR)
        return L"<none>";
    wchar_t text[256] = L"";
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    return text;
}

std::vector<std::wstring> Faces(HWND combo) {
    std::vector<std::wstring> faces;
    int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        faces.push_back(text);
    }
    return faces;
}

void ChooseFace(HWND page, const wchar_t* face) {
    HWND combo = GetDlgItem(page, IDC_FONT_FACE);
    LRESULT index =
        SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(face));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_FONT_FACE, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
}

class FontPage : public ConfiguredDocklet {
  protected:
    // One account "A", the label font as given.
    void WriteFont(const std::string& face, int size, COLORREF text, int textAlpha, COLORREF box,
                   int boxAlpha) {
        WriteSettings({"Accounts=1", "CurrentAccount=0", "A0-AccountName=A", "FontName=" + face,
                       "FontSize=" + std::to_string(size), "FontColor=" + std::to_string(text),
                       "FontAlpha=" + std::to_string(textAlpha), "BackgroundColor=" + std::to_string(box),
                       "BackgroundAlpha=" + std::to_string(boxAlpha)});
    }
    // The sheet opened on the Font page; driver gets the sheet and the page.
    void OnFontPage(const std::function<void(HWND sheet, HWND page)>& driver) {
        Configure([&](HWND sheet) {
            test::SelectPage(sheet, kFontPage);
            driver(sheet, test::CurrentPage(sheet));
        });
    }
    void Destroy() {
        test::Exports().OnDestroy(instance, window);
        instance = nullptr;
    }
};

TEST_F(FontPage, SlidersShowTheirPercentAndAreStored) {
    const struct {
        int alpha;
        const wchar_t* percent;
    } cases[] = {{255, L"100%"}, {140, L"54%"}, {128, L"50%"}, {0, L"0%"}};
    WriteFont("Tahoma", 16, kBlue, 200, kRed, 100);
    Create();
    OnFontPage([&](HWND sheet, HWND page) {
        EXPECT_EQ(test::Text(page, IDC_FONT_ALPHA_TEXT), L"78%") << "loaded from FontAlpha 200";
        EXPECT_EQ(test::Text(page, IDC_FONT_BACK_ALPHA_TEXT), L"39%") << "loaded from BackgroundAlpha 100";
        for (const auto& c : cases) {
            SCOPED_TRACE(c.alpha);
            MoveSlider(page, IDC_FONT_ALPHA, c.alpha, TB_THUMBTRACK);
            MoveSlider(page, IDC_FONT_BACK_ALPHA, c.alpha, TB_ENDTRACK);
            EXPECT_EQ(test::Text(page, IDC_FONT_ALPHA_TEXT), c.percent);
            EXPECT_EQ(test::Text(page, IDC_FONT_BACK_ALPHA_TEXT), c.percent);
        }
        // Other trackbar notifications leave the text alone.
        MoveSlider(page, IDC_FONT_ALPHA, 255, TB_THUMBPOSITION);
        EXPECT_EQ(test::Text(page, IDC_FONT_ALPHA_TEXT), L"0%");
        MoveSlider(page, IDC_FONT_ALPHA, 140);
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedNumber(L"FontAlpha"), 140);
    EXPECT_EQ(SavedNumber(L"BackgroundAlpha"), 0);
}

TEST_F(FontPage, SizeBoxRedrawsAtOnceAndIsCommittedWhenLeft) {
    const struct {
        const wchar_t* typed;
        int size;
    } cases[] = {{L"30", 30}, {L"", 12}, {L"abc", 12}, {L"-1", 12}, {L"100", 100}};
    WriteFont("Tahoma", 16, kBlue, 255, kRed, 255);
    Create();
    OnFontPage([&](HWND sheet, HWND page) {
        EXPECT_EQ(test::Text(page, IDC_FONT_SIZE), L"16");
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "typed \"" << test::Narrow(c.typed) << "\"");
            test::SetText(page, IDC_FONT_SIZE, std::to_wstring(c.size));
            Pixels reference = Sample(page);
            test::SetText(page, IDC_FONT_SIZE, L"7");
            test::SetText(page, IDC_FONT_SIZE, c.typed);
            EXPECT_TRUE(Sample(page) == reference) << "the sample is redrawn at the size at once";
            // Away and back: the page shows what it committed.
            test::SelectPage(sheet, 0);
            test::SelectPage(sheet, kFontPage);
            page = test::CurrentPage(sheet);
            EXPECT_EQ(test::Text(page, IDC_FONT_SIZE), std::to_wstring(c.size));
        }
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedNumber(L"FontSize"), 100) << "a typed size above the arrows' range is kept";
}

TEST_F(FontPage, SizeChangesTheSampleAndSlidersKeepTheEditedSize) {
    WriteFont("Tahoma", 16, kBlue, 255, kRed, 255);
    Create();
    OnFontPage([&](HWND sheet, HWND page) {
        Pixels at16 = Sample(page);
        test::SetText(page, IDC_FONT_SIZE, L"30");
        Pixels at30 = Sample(page);
        EXPECT_FALSE(at16 == at30) << "the size shows in the sample";
        // A slider that ends where it was redraws the same sample: the face and
        // size being edited, not those the page was opened with.
        MoveSlider(page, IDC_FONT_ALPHA, 255);
        EXPECT_TRUE(Sample(page) == at30);
        test::PressCancel(sheet);
    });
}

TEST_F(FontPage, SampleShowsTransparencies) {
    WriteFont("Tahoma", 20, kBlue, 255, kRed, 255);
    Create();
    // The bluest pixel inside the box: where the text covers it.
    auto bluest = [](const Pixels& sample) {
        DWORD best = 0;
        for (int y = 10; y < 50; ++y)
            for (int x = 10; x < 140; ++x)
                if (B(sample.At(x, y)) - R(sample.At(x, y)) > B(best) - R(best))
                    best = sample.At(x, y);
        return best;
    };
    OnFontPage([&](HWND sheet, HWND page) {
        Pixels opaque = Sample(page);
        ASSERT_EQ(opaque.width, 150);
        ASSERT_EQ(opaque.height, 60);
        EXPECT_TRUE(Near(opaque.At(8, 30), kRed, 8)) << std::hex << opaque.At(8, 30);
        EXPECT_TRUE(Near(bluest(opaque), kBlue, 24)) << std::hex << bluest(opaque);

        MoveSlider(page, IDC_FONT_ALPHA, 128);
        DWORD half = bluest(Sample(page));
        EXPECT_TRUE(Near(half, RGB(127, 0, 128), 24)) << "half blue over the red box: " << std::hex << half;

        MoveSlider(page, IDC_FONT_ALPHA, 255);
        MoveSlider(page, IDC_FONT_BACK_ALPHA, 0);
        Pixels unfilled = Sample(page);
        COLORREF menu = GetSysColor(COLOR_MENU);
        EXPECT_TRUE(Near(unfilled.At(8, 30), menu, 8)) << "no fill: " << std::hex << unfilled.At(8, 30);
        EXPECT_TRUE(Near(unfilled.At(5, 30), kBlue, 48)) << "the border: " << std::hex << unfilled.At(5, 30);
        EXPECT_TRUE(Near(bluest(unfilled), kBlue, 24)) << std::hex << bluest(unfilled);
        test::PressCancel(sheet);
    });
}

TEST_F(FontPage, FaceListAndSelection) {
    const struct {
        const char* stored;
        const wchar_t* selected;
        const wchar_t* committed;
    } cases[] = {
        {"Tahoma", L"Tahoma", L"Tahoma"},
        {"tahoma", L"Tahoma", L"Tahoma"},
        {"Taho", L"Tahoma", L"Tahoma"}, // the first face beginning with the name
        {"No Such Face", L"<none>", L"No Such Face"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteFont(c.stored, 16, kBlue, 255, kRed, 255);
        Create();
        std::vector<std::wstring> faces;
        std::wstring selected;
        OnFontPage([&](HWND sheet, HWND page) {
            faces = Faces(GetDlgItem(page, IDC_FONT_FACE));
            selected = SelectedFace(page);
            test::PressOk(sheet);
        });
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(SavedKey(L"FontName"), c.committed);
        // Every face once, whatever the letter case.
        std::vector<std::wstring> folded = faces;
        for (std::wstring& face : folded)
            std::transform(face.begin(), face.end(), face.begin(),
                           [](wchar_t ch) { return std::towlower(ch); });
        std::sort(folded.begin(), folded.end());
        EXPECT_EQ(std::adjacent_find(folded.begin(), folded.end()), folded.end());
        EXPECT_NE(std::find(faces.begin(), faces.end(), L"Tahoma"), faces.end());
        Destroy();
    }
}

TEST(FontList, EachTrueTypeFaceOnceAndPrefixesApart) {
    HWND owner = test::MakeDockletWindow();
    HWND combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 100, 100,
                                 owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    const struct {
        const wchar_t* face;
        BYTE charSet;
        DWORD type;
    } enumerated[] = {
        {L"Tahoma", ANSI_CHARSET, TRUETYPE_FONTTYPE},
        {L"Tahoma", RUSSIAN_CHARSET, TRUETYPE_FONTTYPE}, // the same face in another set
        {L"TAHOMA", GREEK_CHARSET, TRUETYPE_FONTTYPE},
        {L"Tahoma Bold", ANSI_CHARSET, TRUETYPE_FONTTYPE}, // begins with another face's name
        {L"Fixedsys", ANSI_CHARSET, RASTER_FONTTYPE},
        {L"Arial", ANSI_CHARSET, TRUETYPE_FONTTYPE | DEVICE_FONTTYPE},
    };
    for (const auto& e : enumerated) {
        LOGFONTW font{};
        font.lfCharSet = e.charSet;
        wcscpy_s(font.lfFaceName, e.face);
        TEXTMETRICW metrics{};
        EXPECT_EQ(AddFontFamilyToList(&font, &metrics, e.type, reinterpret_cast<LPARAM>(combo)), 1);
    }
    EXPECT_EQ(Faces(combo), (std::vector<std::wstring>{L"Arial", L"Tahoma", L"Tahoma Bold"}));
    DestroyWindow(owner);
}

TEST_F(FontPage, ChangesSurviveLeavingAndComingBack) {
    WriteFont("Tahoma", 16, kBlue, 255, kRed, 255);
    Create();
    std::wstring other;
    OnFontPage([&](HWND sheet, HWND page) {
        std::vector<std::wstring> faces = Faces(GetDlgItem(page, IDC_FONT_FACE));
        auto found =
            std::find_if(faces.begin(), faces.end(), [](const std::wstring& f) { return f != L"Tahoma"; });
        ASSERT_NE(found, faces.end()) << "a second face to choose";
        other = *found;
        ChooseFace(page, other.c_str());
        test::SetText(page, IDC_FONT_SIZE, L"22");
        MoveSlider(page, IDC_FONT_ALPHA, 140);
        MoveSlider(page, IDC_FONT_BACK_ALPHA, 128);
        Pixels before = Sample(page);
        test::SelectPage(sheet, 1);
        test::SelectPage(sheet, kFontPage);
        page = test::CurrentPage(sheet);
        EXPECT_EQ(SelectedFace(page), other);
        EXPECT_EQ(test::Text(page, IDC_FONT_SIZE), L"22");
        EXPECT_EQ(test::Text(page, IDC_FONT_ALPHA_TEXT), L"54%");
        EXPECT_EQ(test::Text(page, IDC_FONT_BACK_ALPHA_TEXT), L"50%");
        EXPECT_TRUE(Sample(page) == before);
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedKey(L"FontName"), other);
    EXPECT_EQ(SavedNumber(L"FontSize"), 22);
    EXPECT_EQ(SavedNumber(L"FontAlpha"), 140);
    EXPECT_EQ(SavedNumber(L"BackgroundAlpha"), 128);
}

TEST_F(FontPage, ColourDialogAnsweredAndCancelled) {
    WriteFont("Tahoma", 16, RGB(10, 20, 30), 255, RGB(40, 50, 60), 255);
    Create();
    OnFontPage([&](HWND sheet, HWND page) {
        BOOL dockEnabled = IsWindowEnabled(window);
        Pixels before = Sample(page);
        test::Click(page, IDC_FONT_COLOR);
        test::ColorDialogSeen seen = test::AnswerColorDialog(true, RGB(200, 100, 50));
        ASSERT_NE(seen.window, nullptr) << "the colour dialog never showed";
        EXPECT_EQ(seen.initial, RGB(10, 20, 30)) << "opens on the text colour";
        EXPECT_EQ(seen.owner, sheet);
        SendMessageW(page, WM_NULL, 0, 0);
        EXPECT_FALSE(Sample(page) == before) << "the sample shows the new colour";
        EXPECT_EQ(IsWindowEnabled(window), dockEnabled) << "the dock's window stays as the sheet left it";

        Pixels chosen = Sample(page);
        test::Click(page, IDC_FONT_BACK_COLOR);
        seen = test::AnswerColorDialog(false, RGB(1, 2, 3));
        ASSERT_NE(seen.window, nullptr);
        EXPECT_EQ(seen.initial, RGB(40, 50, 60)) << "opens on the box colour";
        SendMessageW(page, WM_NULL, 0, 0);
        EXPECT_TRUE(Sample(page) == chosen) << "a cancelled dialog changes nothing";
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedNumber(L"FontColor"), static_cast<int>(RGB(200, 100, 50)));
    EXPECT_EQ(SavedNumber(L"BackgroundColor"), static_cast<int>(RGB(40, 50, 60)));
}

// The box fill in the dock icon's overlay.
Gdiplus::ARGB OverlayFill(HWND window) {
    auto* overlay = static_cast<Gdiplus::Bitmap*>(devhost::StateOf(window).overlay);
    Gdiplus::Color fill;
    if (!overlay || overlay->GetPixel(14, 207, &fill) != Gdiplus::Ok)
        return 0;
    return fill.GetValue();
}

TEST_F(FontPage, OkRefreshesTheIconAndCancelLeavesTheFont) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        WriteFont("Tahoma", 16, kBlue, 255, kRed, 255);
        Create();
        EXPECT_EQ(OverlayFill(window), 0xFFFF0000u);
        devhost::ClearCalls();
        OnFontPage([&](HWND sheet, HWND page) {
            test::Click(page, IDC_FONT_BACK_COLOR);
            EXPECT_NE(test::AnswerColorDialog(true, RGB(0, 255, 0)).window, nullptr);
            SendMessageW(page, WM_NULL, 0, 0);
            MoveSlider(page, IDC_FONT_BACK_ALPHA, 128);
            test::SetText(page, IDC_FONT_SIZE, L"20");
            if (accept)
                test::PressOk(sheet);
            else
                test::PressCancel(sheet);
        });
        if (accept) {
            EXPECT_EQ(devhost::CallsNamed("DockletSetImageOverlay").size(), 1u);
            EXPECT_EQ(OverlayFill(window), 0x8000FF00u) << std::hex << OverlayFill(window);
            EXPECT_EQ(SavedNumber(L"FontSize"), 20);
        } else {
            EXPECT_TRUE(devhost::CallsNamed("DockletSetImageOverlay").empty());
            EXPECT_EQ(OverlayFill(window), 0xFFFF0000u);
            EXPECT_EQ(SavedNumber(L"FontSize"), 16);
            EXPECT_EQ(SavedNumber(L"BackgroundColor"), static_cast<int>(kRed));
            EXPECT_EQ(SavedNumber(L"BackgroundAlpha"), 255);
        }
        Destroy();
        devhost::ResetStates();
    }
}

TEST_F(FontPage, SampleBitmapsAreDeletedWhenReplacedAndWhenThePageCloses) {
    WriteFont("Tahoma", 16, kBlue, 255, kRed, 255);
    Create();
    HBITMAP first = nullptr, last = nullptr;
    OnFontPage([&](HWND sheet, HWND page) {
        first = SampleHandle(page);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_BITMAP));
        MoveSlider(page, IDC_FONT_ALPHA, 100);
        last = SampleHandle(page);
        EXPECT_NE(last, first);
        EXPECT_EQ(GetObjectType(first), 0u) << "the replaced sample is deleted";
        test::PressCancel(sheet);
    });
    EXPECT_EQ(GetObjectType(last), 0u) << "the last sample goes with the page";
}

} // namespace
