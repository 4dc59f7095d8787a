// The Icons page through OnConfigure of the real DLL, with the host's image
// browser scripted: previews, Browse, Reset, the commit when the page is
// left, and what OK (dock icon and menu bitmap) and Cancel do.
#include "docklet_exports.h"
#include "ground/docklet.h"
#include "render/image_thumbnails.h"
#include "res/resource.h"
#include "ui_support.h"

namespace {

using test::ConfiguredDocklet;

const int kIconsPage = 1;

// An image of the images folder, as the docklet resolves it.
std::wstring Icon(const wchar_t* name) {
    return devhost::ProgramFolder() + L"Docklets\\Pelorin\\icons\\" + name;
}

HBITMAP Preview(HWND page, int id) {
    return reinterpret_cast<HBITMAP>(SendDlgItemMessageW(page, id, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

SIZE SizeOf(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info))
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// The pixels of a GDI bitmap, for comparing two.
std::vector<DWORD> PixelsOf(HBITMAP bitmap) {
    SIZE size = SizeOf(bitmap);
    std::vector<DWORD> pixels(static_cast<size_t>(size.cx) * size.cy);
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = size.cx;
    header.bmiHeader.biHeight = -size.cy;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(nullptr);
    if (!pixels.empty())
        GetDIBits(dc, bitmap, 0, static_cast<UINT>(size.cy), pixels.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    for (DWORD& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

class IconsPage : public ConfiguredDocklet {
  protected:
    void OnIconsPage(const std::function<void(HWND sheet, HWND page)>& driver) {
        Configure([&](HWND sheet) {
            test::SelectPage(sheet, kIconsPage);
            driver(sheet, test::CurrentPage(sheet));
        });
    }
    _DOCKLET_DATA* Live() { return static_cast<_DOCKLET_DATA*>(instance); }
};

TEST_F(IconsPage, OpeningResolvesDefaultNamesAndShowsBothPreviews) {
    WriteSettings({"Accounts=0", "BackgroundImage=background.png", "IconMenu=MENU.PNG"});
    Create();
    OnIconsPage([&](HWND sheet, HWND page) {
        EXPECT_EQ(test::Text(page, IDC_ICONS_BACKGROUND_PATH), Icon(L"background.png"));
        EXPECT_EQ(test::Text(page, IDC_ICONS_MENU_PATH), Icon(L"MENU.PNG"));
        SIZE background = SizeOf(Preview(page, IDC_ICONS_BACKGROUND_PREVIEW));
        SIZE menu = SizeOf(Preview(page, IDC_ICONS_MENU_PREVIEW));
        EXPECT_EQ(std::max(background.cx, background.cy), 96);
        EXPECT_EQ(menu.cx, 20);
        EXPECT_EQ(menu.cy, 20);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_ICONS_BACKGROUND_PATH)));
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedKey(L"BackgroundImage"), Icon(L"background.png"));
}

TEST_F(IconsPage, BrowseAnsweredTakesThePathAndCancelledChangesNothing) {
    WriteSettings({"Accounts=0"});
    Create();
    ASSERT_TRUE(Live()->hMenuBitmap);
    std::vector<DWORD> oldMenu = PixelsOf(Live()->hMenuBitmap.get());
    std::wstring picked = Icon(L"background.png"); // a 96-previewed image used as the menu icon
    OnIconsPage([&](HWND sheet, HWND page) {
        HBITMAP shown = Preview(page, IDC_ICONS_MENU_PREVIEW);
        std::wstring path = test::Text(page, IDC_ICONS_MENU_PATH);
        devhost::ClearCalls();
        devhost::SetBrowseAnswer(false, "C:\\never.png");
        test::ClickNow(page, IDC_ICONS_MENU_BROWSE);
        EXPECT_EQ(test::Text(page, IDC_ICONS_MENU_PATH), path);
        EXPECT_EQ(Preview(page, IDC_ICONS_MENU_PREVIEW), shown);
        auto calls = devhost::CallsNamed("DockletBrowseForImage");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].hwnd, page);
        EXPECT_EQ(calls[0].text, ".\\Docklets\\Pelorin\\icons\\") << "the images folder";

        devhost::SetBrowseAnswer(true, test::Narrow(picked));
        test::ClickNow(page, IDC_ICONS_MENU_BROWSE);
        EXPECT_EQ(test::Text(page, IDC_ICONS_MENU_PATH), picked);
        HBITMAP now = Preview(page, IDC_ICONS_MENU_PREVIEW);
        EXPECT_NE(now, shown);
        EXPECT_EQ(SizeOf(now).cx, 20);
        EXPECT_EQ(GetObjectType(shown), 0u) << "the replaced preview is deleted";
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedKey(L"IconMenu"), picked);
    // The popup menu shows the accepted icon at once.
    HBITMAP expected = CreateMenuBitmap(picked.c_str());
    ASSERT_TRUE(Live()->hMenuBitmap);
    std::vector<DWORD> newMenu = PixelsOf(Live()->hMenuBitmap.get());
    EXPECT_EQ(newMenu, PixelsOf(expected));
    EXPECT_NE(newMenu, oldMenu) << "the menu shows the new picture, not the old one";
    DeleteObject(expected);
}

TEST_F(IconsPage, ResetStoresTheResolvedDefaultPath) {
    std::wstring elsewhere = Icon(L"menu.png");
    WriteSettings({"Accounts=0", "BackgroundImage=" + test::Narrow(elsewhere)});
    Create();
    OnIconsPage([&](HWND sheet, HWND page) {
        EXPECT_EQ(SizeOf(Preview(page, IDC_ICONS_BACKGROUND_PREVIEW)).cx, 96);
        test::ClickNow(page, IDC_ICONS_BACKGROUND_RESET);
        EXPECT_EQ(test::Text(page, IDC_ICONS_BACKGROUND_PATH), Icon(L"background.png"));
        SIZE preview = SizeOf(Preview(page, IDC_ICONS_BACKGROUND_PREVIEW));
        EXPECT_EQ(std::max(preview.cx, preview.cy), 96) << "a preview whose long side is 96";
        EXPECT_GT(std::min(preview.cx, preview.cy), 0);
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedKey(L"BackgroundImage"), Icon(L"background.png"));
}

TEST_F(IconsPage, OkRefreshesTheIconAndCancelLeavesTheImages) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        WriteSettings({"Accounts=0"});
        Create();
        HBITMAP menuBitmap = Live()->hMenuBitmap.get();
        std::vector<DWORD> menuPixels = PixelsOf(menuBitmap);
        devhost::ClearCalls();
        std::wstring picked = Icon(L"menu.png");
        OnIconsPage([&](HWND sheet, HWND page) {
            devhost::SetBrowseAnswer(true, test::Narrow(picked));
            test::ClickNow(page, IDC_ICONS_BACKGROUND_BROWSE);
            // Away and back: the working copy's path is shown again.
            test::SelectPage(sheet, 0);
            test::SelectPage(sheet, kIconsPage);
            page = test::CurrentPage(sheet);
            EXPECT_EQ(test::Text(page, IDC_ICONS_BACKGROUND_PATH), picked);
            EXPECT_EQ(SizeOf(Preview(page, IDC_ICONS_BACKGROUND_PREVIEW)).cx, 96);
            test::ClickNow(page, IDC_ICONS_MENU_RESET); // the same menu icon again
            if (accept)
                test::PressOk(sheet);
            else
                test::PressCancel(sheet);
        });
        if (accept) {
            EXPECT_EQ(devhost::StateOf(window).image, test::Narrow(picked));
            EXPECT_EQ(SavedKey(L"BackgroundImage"), picked);
        } else {
            EXPECT_TRUE(devhost::CallsNamed("DockletSetImageFile").empty());
            EXPECT_EQ(SavedKey(L"BackgroundImage"), Icon(L"background.png"));
        }
        EXPECT_EQ(SavedKey(L"IconMenu"), Icon(L"menu.png"));
        EXPECT_EQ(Live()->hMenuBitmap.get(), menuBitmap) << "an unchanged menu icon keeps its bitmap";
        EXPECT_EQ(PixelsOf(Live()->hMenuBitmap.get()), menuPixels);
        test::Exports().OnDestroy(instance, window);
        instance = nullptr;
        devhost::ResetStates();
    }
}

} // namespace
