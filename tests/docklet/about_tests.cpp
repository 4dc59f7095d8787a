// The About dialog, opened for real and closed the four ways a user can, and
// the window placement shared by every dialog.
#include "docklet/exports.h"
#include "fed_monitors.h"
#include "ground/center_window.h"
#include "ground/docklet.h"
#include "ground/monitors.h"
#include "modal.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

const wchar_t kCaption[] = L"About Pelorin v0.1.0.5b";

struct Closing {
    const char* how;
    void (*close)(HWND dialog);
};

const Closing kClosings[] = {
    {"OK button", [](HWND d) { PostMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0); }},
    {"Enter", [](HWND d) { test::PostKey(d, VK_RETURN); }},
    {"Escape", [](HWND d) { test::PostKey(d, VK_ESCAPE); }},
    {"close box", [](HWND d) { PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

TEST(AboutDialog, OpensCentredWithItsPictureAndEndsWithZeroEveryWay) {
    HWND owner = test::MakeDockletWindow();
    _DOCKLET_DATA docklet;
    docklet.hwndDocklet = owner;
    docklet.hInstance = test::PelorinDll();
    for (const Closing& closing : kClosings) {
        RECT rect{};
        wchar_t text[64] = L"";
        BITMAP picture{};
        INT_PTR result = test::WhileModal<INT_PTR>([&] { return OnAbout(&docklet); },
                                                   [&] {
                                                       HWND dialog = test::WaitForWindow(nullptr, kCaption);
                                                       ASSERT_NE(dialog, nullptr) << closing.how;
                                                       GetWindowRect(dialog, &rect);
                                                       GetDlgItemTextW(dialog, 1001, text, 64);
                                                       HGDIOBJ bitmap =
                                                           reinterpret_cast<HGDIOBJ>(SendDlgItemMessageW(
                                                               dialog, 1003, STM_GETIMAGE, IMAGE_BITMAP, 0));
                                                       GetObjectW(bitmap, sizeof picture, &picture);
                                                       closing.close(dialog);
                                                   });
        EXPECT_EQ(result, 0) << closing.how;
        EXPECT_EQ(FindWindowW(nullptr, kCaption), nullptr) << closing.how;
        int w = rect.right - rect.left, h = rect.bottom - rect.top;
        EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - w) / 2) << closing.how;
        EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - h) / 2) << closing.how;
        EXPECT_STREQ(text, L"Pelorin for Objectdock");
        EXPECT_EQ(picture.bmWidth, 96);
        EXPECT_EQ(picture.bmHeight, 96);
    }
    // The picture resource itself is a 24-bit 96 x 96 bitmap (the control holds a screen copy).
    HANDLE resource =
        LoadImageW(test::PelorinDll(), MAKEINTRESOURCEW(1002), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    BITMAP stored{};
    GetObjectW(resource, sizeof stored, &stored);
    EXPECT_EQ(stored.bmWidth, 96);
    EXPECT_EQ(stored.bmBitsPixel, 24);
    DeleteObject(resource);
    DestroyWindow(owner);
}

HWND Popup(int x, int y, int w, int h, HWND parent = nullptr) {
    return CreateWindowExW(0, L"STATIC", L"", parent ? WS_CHILD : WS_POPUP, x, y, w, h, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(CenterWindow, PlacesOnTheScreenOrTheParentAndKeepsInside) {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    EXPECT_FALSE(CenterWindow(nullptr, CenterOn::kScreen));

    struct Case {
        const char* what;
        RECT parent; // empty: centred on the screen
        int w, h;
        int x, y;
    } cases[] = {
        {"300 x 200 on the screen", {}, 300, 200, 362, 284},
        {"odd sizes round toward zero", {}, 301, 201, 361, 283},
        {"on a parent", {100, 100, 500, 400}, 200, 100, 200, 200},
        {"parent partly off the left edge", {-300, 100, 100, 400}, 300, 200, 0, 150},
        {"parent off the bottom right", {900, 700, 1200, 900}, 200, 100, 824, 668},
        {"larger than the screen", {}, 1100, 800, -76, -32},
    };
    for (const Case& c : cases) {
        HWND parent = nullptr;
        if (c.parent.right > c.parent.left)
            parent = Popup(c.parent.left, c.parent.top, c.parent.right - c.parent.left,
                           c.parent.bottom - c.parent.top);
        // A popup owned by the parent: GetParent gives the owner, as for dialogs.
        HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, c.w, c.h, parent, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        EXPECT_TRUE(CenterWindow(window, parent ? CenterOn::kParent : CenterOn::kScreen)) << c.what;
        RECT rect{};
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.left, c.x) << c.what;
        EXPECT_EQ(rect.top, c.y) << c.what;
        EXPECT_EQ(rect.right - rect.left, c.w) << c.what;
        EXPECT_EQ(rect.bottom - rect.top, c.h) << c.what;
        DestroyWindow(window);
        if (parent)
            DestroyWindow(parent);
    }
}

// A dock on a second monitor (fed through the monitor list's seam): the same
// rule on that monitor's rectangle; a dock on the primary keeps the primary's place.
TEST(CenterWindow, CentresOnTheMonitorHoldingTheDock) {
    test::FedMonitors monitors{{L"\\\\.\\DISPLAY1", {0, 0, 1024, 768}, true},
                               {L"\\\\.\\DISPLAY2", {1024, -100, 2304, 924}, false}};
    struct Case {
        const char* what;
        RECT dock;
        RECT parent; // empty: centred on the screen
        int x, y;
    } cases[] = {
        {"dock on the second monitor", {1500, 880, 1600, 920}, {}, 1514, 312},
        {"parent near the second monitor's corner",
         {1500, 880, 1600, 920},
         {2200, 800, 2400, 1000},
         2004,
         724},
        {"dock on the primary", {400, 700, 500, 760}, {}, 362, 284},
        {"dock across both, mostly on the primary", {900, 700, 1100, 760}, {}, 362, 284},
    };
    for (const Case& c : cases) {
        HWND dock = Popup(c.dock.left, c.dock.top, c.dock.right - c.dock.left, c.dock.bottom - c.dock.top);
        HWND owner = dock;
        if (c.parent.right > c.parent.left)
            owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, c.parent.left, c.parent.top,
                                    c.parent.right - c.parent.left, c.parent.bottom - c.parent.top, dock,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
        HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, owner, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        EXPECT_TRUE(CenterWindow(window, owner == dock ? CenterOn::kScreen : CenterOn::kParent)) << c.what;
        RECT rect{};
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.left, c.x) << c.what;
        EXPECT_EQ(rect.top, c.y) << c.what;
        DestroyWindow(window);
        if (owner != dock)
            DestroyWindow(owner);
        DestroyWindow(dock);
    }
    // A window of no owner stays on the primary screen.
    HWND alone = Popup(3000, 0, 300, 200);
    CenterWindow(alone, CenterOn::kScreen);
    RECT rect{};
    GetWindowRect(alone, &rect);
    EXPECT_EQ(rect.left, 362);
    DestroyWindow(alone);
}

} // namespace
