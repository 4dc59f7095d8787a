// What the dock icon shows, as the development host records it: image names
// resolved to paths, the label, the image file and the overlay.
#include "docklet/exports.h"
#include "docklet_exports.h"
#include "render/icon_refresh.h"
#include "render/label_overlay.h"
#include "render_support.h"
#include "sample_docklet.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using render::Picture;

std::string LastText(const char* service) {
    auto calls = devhost::CallsNamed(service);
    return calls.empty() ? std::string("(none)") : calls.back().text;
}

class IconRefresh : public ::testing::Test {
  protected:
    IconRefresh() : window(test::MakeDockletWindow()), docklet(window) {}
    void SetUp() override {
        devhost::ClearCalls();
        devhost::SetRelativeFolder(".\\Docklets\\Pelorin\\");
    }
    void TearDown() override {
        devhost::ResetStates();
        DestroyWindow(window);
    }
    HWND window;
    test::SampleDocklet docklet;
};

TEST_F(IconRefresh, ResolveImagePathExpandsDefaultNamesAndLeadingDots) {
    const std::wstring host = devhost::ProgramFolder();
    struct Case {
        const wchar_t* stored;
        const wchar_t* defaultName;
        std::wstring resolved;
    } cases[] = {
        {L"background.png", L"background.png", host + L"Docklets\\Pelorin\\icons\\background.png"},
        {L"BackGround.PNG", L"background.png", host + L"Docklets\\Pelorin\\icons\\BackGround.PNG"},
        {L"menu.png", L"menu.png", host + L"Docklets\\Pelorin\\icons\\menu.png"},
        {L"menu.png", L"background.png", L"menu.png"}, // not this field's default
        {L"other.png", L"background.png", L"other.png"},
        {L"C:\\Pictures\\mine.png", L"background.png", L"C:\\Pictures\\mine.png"},
        {L".\\Docklets\\Other\\mine.png", L"background.png", host + L"Docklets\\Other\\mine.png"},
        {L"", L"background.png", L""},
        {L".", L"background.png", host}, // nothing read past the end of a too-short ".\"
    };
    for (const Case& c : cases) {
        wchar_t field[270];
        wcscpy(field, c.stored);
        ResolveImagePath(field, c.defaultName, L"icons", window);
        EXPECT_EQ(std::wstring(field), c.resolved) << test::Narrow(c.stored);
    }
}

TEST_F(IconRefresh, ResolvedPathThatWouldNotFitLeavesTheFieldAsItWas) {
    struct Guarded {
        wchar_t field[270];
        wchar_t guard[8];
    };
    // <host folder>Docklets\Pelorin\<folder>\background.png is exactly 269 characters
    // with this folder; one more character does not fit.
    const size_t fixed =
        devhost::ProgramFolder().size() + wcslen(L"Docklets\\Pelorin\\") + 1 + wcslen(L"background.png");
    ASSERT_LT(fixed, 260u);
    for (size_t extra : {0, 1, 200}) {
        std::wstring folder(269 - fixed + extra, L'f');
        Guarded g;
        wmemset(g.guard, L'#', 8);
        wcscpy(g.field, L"background.png");
        ResolveImagePath(g.field, L"background.png", folder.c_str(), window);
        if (extra == 0)
            EXPECT_EQ(wcslen(g.field), 269u);
        else
            EXPECT_STREQ(g.field, L"background.png") << extra;
        EXPECT_EQ(std::wstring(g.guard, 8), std::wstring(8, L'#'));
    }
    // A leading-dot path whose expansion is too long stays as it is.
    std::wstring dotted = L".\\" + std::wstring(267, L'd');
    Guarded g;
    wmemset(g.guard, L'#', 8);
    wcscpy(g.field, dotted.c_str());
    ResolveImagePath(g.field, L"background.png", L"icons", window);
    EXPECT_EQ(std::wstring(g.field), dotted);
    EXPECT_EQ(std::wstring(g.guard, 8), std::wstring(8, L'#'));
}

TEST_F(IconRefresh, LoadDockletImagesGivesTheIconImageAndRebuildsTheMenuBitmap) {
    test::TempFolder folder;
    std::wstring menu = folder.File(L"menu.png");
    render::WritePng(menu, 32, 32, 0xFF00FF00);
    wcscpy(docklet.IconMenu, menu.c_str());
    docklet.AddAccount(L"First", L"C:\\first.png");
    _ACCOUNT_DATA* second = docklet.AddAccount(L"Second", L"BACKGROUND.png");
    HBITMAP old = CreateBitmap(16, 16, 1, 32, nullptr);
    docklet.hMenuBitmap.reset(old);

    // No selection: the docklet's own image.
    LoadDockletImages(docklet.get());
    const std::wstring icons = devhost::ProgramFolder() + L"Docklets\\Pelorin\\icons\\";
    EXPECT_EQ(std::wstring(docklet.BackgroundImage), icons + L"background.png");
    EXPECT_EQ(LastText("DockletSetImageFile"), test::Narrow(icons + L"background.png"));
    EXPECT_EQ(GetObjectType(old), 0u) << "the old menu bitmap is deleted";
    ASSERT_TRUE(docklet.hMenuBitmap);
    Picture picture = render::Read(docklet.hMenuBitmap.get());
    EXPECT_EQ(picture.width, 16);
    EXPECT_TRUE(render::NearRgb(picture.At(8, 8), 0xFF00FF00, 8));

    // The selected account's image, resolved in its own field.
    docklet.CurrentAccount = 1;
    LoadDockletImages(docklet.get());
    EXPECT_EQ(std::wstring(second->BackgroundImage), icons + L"BACKGROUND.png");
    EXPECT_EQ(LastText("DockletSetImageFile"), test::Narrow(icons + L"BACKGROUND.png"));

    // A CurrentAccount that names no account counts as no selection.
    docklet.CurrentAccount = 7;
    LoadDockletImages(docklet.get());
    EXPECT_EQ(LastText("DockletSetImageFile"), test::Narrow(icons + L"background.png"));

    // A menu icon the host cannot load: no menu bitmap.
    HBITMAP previous = docklet.hMenuBitmap.get();
    wcscpy(docklet.IconMenu, folder.File(L"missing.png").c_str());
    LoadDockletImages(docklet.get());
    EXPECT_FALSE(docklet.hMenuBitmap);
    EXPECT_EQ(GetObjectType(previous), 0u);
}

// What a settings sheet's working copy takes: the names resolved in their
// fields, nothing handed to the host and the menu bitmap left alone.
TEST_F(IconRefresh, ResolvingImagesHandsTheHostNothing) {
    _ACCOUNT_DATA* first = docklet.AddAccount(L"First", L"background.png");
    docklet.CurrentAccount = 0;
    wcscpy(docklet.IconMenu, L"Menu.PNG");
    HBITMAP menuBitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    docklet.hMenuBitmap.reset(menuBitmap);
    devhost::ClearCalls();
    ResolveDockletImages(docklet.get());
    const std::wstring icons = devhost::ProgramFolder() + L"Docklets\\Pelorin\\icons\\";
    EXPECT_EQ(std::wstring(docklet.BackgroundImage), icons + L"background.png");
    EXPECT_EQ(std::wstring(docklet.IconMenu), icons + L"Menu.PNG");
    EXPECT_EQ(std::wstring(first->BackgroundImage), icons + L"background.png");
    EXPECT_TRUE(devhost::CallsNamed("DockletSetImageFile").empty());
    EXPECT_EQ(docklet.hMenuBitmap.get(), menuBitmap);
    EXPECT_NE(GetObjectType(menuBitmap), 0u);
}

TEST_F(IconRefresh, LabelImageAndOverlayFollowTheSelection) {
    struct Case {
        int accounts;
        int current;
        const char* label;
        const char* image;
        const wchar_t* overlayText;
    } cases[] = {
        {0, -1, "No accounts configured", "C:\\dock.png", L"No accounts configured"},
        {2, -1, "No account selected", "C:\\dock.png", L"Select Account"},
        {2, 5, "No account selected", "C:\\dock.png", L"Select Account"}, // names no account
        {2, 1, "Second", "C:\\second.png", L"Second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::SampleDocklet instance(window);
        wcscpy(instance.BackgroundImage, L"C:\\dock.png");
        instance.FontSize = 12;
        if (c.accounts) {
            instance.AddAccount(L"First", L"C:\\first.png");
            instance.AddAccount(L"Second", L"C:\\second.png");
        }
        instance.CurrentAccount = c.current;
        devhost::ClearCalls();
        RefreshDockIcon(instance.get());

        auto calls = devhost::Calls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].name, "DockletSetLabel");
        EXPECT_EQ(calls[0].text, c.label);
        EXPECT_EQ(calls[1].name, "DockletSetImageFile");
        EXPECT_EQ(calls[1].text, c.image);
        EXPECT_EQ(calls[2].name, "DockletSetImageOverlay");
        EXPECT_EQ(calls[2].value, 1);

        Gdiplus::Image* overlay = devhost::StateOf(window).overlay;
        ASSERT_NE(overlay, nullptr);
        ASSERT_EQ(overlay->GetWidth(), 256u);
        Picture shown = render::Read(*static_cast<Gdiplus::Bitmap*>(overlay));
        // Drawn at twice the font size with the expected text, and not with another.
        EXPECT_TRUE(shown.pixels == render::ReferenceOverlay(*instance.get(), c.overlayText, 24.0f).pixels);
        EXPECT_FALSE(shown.pixels == render::ReferenceOverlay(*instance.get(), L"Other", 24.0f).pixels);
    }
}

TEST_F(IconRefresh, RefreshExpandsTheDefaultBackgroundWithTheRelativeFolder) {
    // No accounts: the docklet's field; selected account: the account's field.
    RefreshDockIcon(docklet.get());
    EXPECT_STREQ(docklet.BackgroundImage, L".\\Docklets\\Pelorin\\icons\\background.png");
    EXPECT_EQ(LastText("DockletSetImageFile"), ".\\Docklets\\Pelorin\\icons\\background.png");

    _ACCOUNT_DATA* account = docklet.AddAccount(L"Box", L"Background.PNG");
    docklet.CurrentAccount = 0;
    RefreshDockIcon(docklet.get());
    EXPECT_STREQ(account->BackgroundImage, L".\\Docklets\\Pelorin\\icons\\Background.PNG");
    EXPECT_EQ(LastText("DockletSetImageFile"), ".\\Docklets\\Pelorin\\icons\\Background.PNG");

    // Names that are neither the default nor relative reach the host unchanged.
    for (const wchar_t* name : {L"other.png", L"menu.png", L"D:\\art\\icon.png"}) {
        wcscpy(account->BackgroundImage, name);
        RefreshDockIcon(docklet.get());
        EXPECT_STREQ(account->BackgroundImage, name);
        EXPECT_EQ(LastText("DockletSetImageFile"), test::Narrow(name));
    }

    // An expansion that would not fit 269 characters keeps the default name.
    std::wstring folder(260, L'f');
    wcscpy(docklet.ImagesFolder, folder.c_str());
    wcscpy(account->BackgroundImage, L"background.png");
    RefreshDockIcon(docklet.get());
    EXPECT_STREQ(account->BackgroundImage, L"background.png");
    EXPECT_EQ(LastText("DockletSetImageFile"), "background.png");
}

TEST_F(IconRefresh, LabelIsInTheAnsiCodePage) {
    ASSERT_EQ(GetACP(), 1252u)
        << "the test programs run in code page 1252 (the Wine wrapper pins the locale)";
    docklet.AddAccount(L"Caf\u00e9 \u4e2d\u6587", L"C:\\x.png");
    docklet.CurrentAccount = 0;
    RefreshDockIcon(docklet.get());
    EXPECT_EQ(LastText("DockletSetLabel"), "Caf\xe9 ??");
}

TEST_F(IconRefresh, NullInstanceDoesNothing) {
    RefreshDockIcon(nullptr);
    LoadDockletImages(nullptr);
    EXPECT_TRUE(devhost::Calls().empty());
}

TEST_F(IconRefresh, OnCreateShowsImageLabelAndOverlay) {
    void* instance = test::Exports().OnCreate(window, test::PelorinDll(), nullptr, nullptr);
    ASSERT_NE(instance, nullptr);
    const std::wstring icons = devhost::ProgramFolder() + L"Docklets\\Pelorin\\icons\\";
    devhost::IconState state = devhost::StateOf(window);
    EXPECT_EQ(state.label, "No accounts configured");
    EXPECT_EQ(state.image, test::Narrow(icons + L"background.png"));
    EXPECT_NE(state.overlay, nullptr);
    auto loads = devhost::CallsNamed("DockletLoadGDIPlusImage");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].text, test::Narrow(icons + L"menu.png"));
    test::Exports().OnDestroy(instance, window);
}

} // namespace
