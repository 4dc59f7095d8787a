// The docklet's windows after a move to a monitor of another scale.
//
// Windows sends a per monitor aware top-level window WM_DPICHANGED, whose
// wParam is by its documentation the new scale (the same in both words), and
// then each child window, a sheet's pages among them, WM_DPICHANGED_AFTERPARENT,
// which carries none: by then GetDpiForWindow answers the new scale. Wine 8
// has one scale for every monitor and sends neither message, and its
// GetDpiForWindow stays at the scale the program started with. The tests
// deliver the messages as Windows would:
//  - a dialog gets WM_DPICHANGED for 144 dpi, at whatever scale the program
//    runs: its pictures must come drawn for 144 dpi, the message's scale;
//  - a page gets WM_DPICHANGED_AFTERPARENT once its pictures were swapped for
//    pictures of another size, standing in for those of the scale it left:
//    they must come drawn again for the window's scale, the one Windows has
//    moved it to. The walk of the scales (dpi_tests.cpp) runs the pages'
//    test at 120, 144 and 192 dpi too.
#include "docklet_exports.h"
#include "ground/docklet.h"
#include "modal.h"
#include "pixels.h"
#include "res/resource.h"
#include "ui_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const UINT kDpiChangedAfterParent = 0x02E3; // WM_DPICHANGED_AFTERPARENT

using test::IconWidth;
using test::IsIconControl;

// The longer side of the bitmap picture control id of window shows, 0 for none.
int PictureSide(HWND window, int id) {
    BITMAP shown{};
    GetObjectW(reinterpret_cast<HGDIOBJ>(SendDlgItemMessageW(window, id, STM_GETIMAGE, IMAGE_BITMAP, 0)),
               sizeof shown, &shown);
    return std::max<int>(shown.bmWidth, shown.bmHeight);
}

// What a picture control of a window shows: an icon (every icon control of
// the window) or the bitmap of control id, and its longer side at the scale.
struct Picture {
    int id; // 0: each icon control
    int side;
};

// Each picture of window that is not side pixels: "where: control n is m pixels".
void Compare(std::vector<std::string>& faults, HWND window, const std::vector<Picture>& pictures,
             const std::string& where) {
    for (const Picture& picture : pictures) {
        std::vector<std::pair<int, int>> seen; // control id, side
        if (picture.id == 0) {
            for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                if (IsIconControl(child))
                    seen.push_back({GetDlgCtrlID(child), IconWidth(child)});
        } else if (GetDlgItem(window, picture.id)) {
            seen.push_back({picture.id, PictureSide(window, picture.id)});
        }
        for (const auto& [id, side] : seen)
            if (side != picture.side)
                faults.push_back(where + ": control " + std::to_string(id) + " is " + std::to_string(side) +
                                 " pixels, not " + std::to_string(picture.side));
    }
}

// Swaps every picture of page among pictures for one of another size (an
// icon of 16 pixels, a bitmap of 1): what it showed at the scale it left.
// The pictures taken out are the test's to delete; the page owns the swapped
// ones as it owned its own.
void SwapForStale(HWND page, const std::vector<Picture>& pictures) {
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(child);
        bool listed = std::any_of(pictures.begin(), pictures.end(), [&](const Picture& picture) {
            return picture.id == id || (picture.id == 0 && IsIconControl(child));
        });
        if (!listed)
            continue;
        if (IsIconControl(child)) {
            HICON stale = static_cast<HICON>(
                LoadImageW(test::PelorinDll(), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
            if (HICON taken = reinterpret_cast<HICON>(
                    SendMessageW(child, STM_SETICON, reinterpret_cast<WPARAM>(stale), 0)))
                DestroyIcon(taken);
        } else {
            HBITMAP stale = CreateBitmap(1, 1, 1, 32, nullptr);
            if (HGDIOBJ taken = reinterpret_cast<HGDIOBJ>(
                    SendMessageW(child, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(stale))))
                DeleteObject(taken);
        }
    }
}

// Every page of sheet in turn: its pictures made stale, then what Windows
// sends it once the sheet has taken another scale; the faults of what it shows then.
void MovePages(std::vector<std::string>& faults, HWND sheet, const std::string& name,
               const std::vector<Picture>& pictures) {
    std::vector<std::wstring> titles = test::TabTitles(sheet);
    for (size_t i = 0; i < titles.size(); ++i) {
        test::SelectPage(sheet, static_cast<int>(i));
        HWND page = test::CurrentPage(sheet);
        SwapForStale(page, pictures);
        SendMessageW(page, kDpiChangedAfterParent, 0, 0);
        Compare(faults, page, pictures, name + " page \"" + test::Narrow(titles[i]) + "\"");
    }
}

// The window's scale as the program started with it (Wine's GetDpiForWindow
// for the docklet's windows).
UINT ProgramScale() {
    HDC screen = GetDC(nullptr);
    UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    return dpi;
}

class DpiChangePages : public test::ConfiguredDocklet {};

// Every page of the settings sheet and of the account editor draws its
// pictures again for the scale it was moved to: the page icons, the Font
// page's sample, the Icons page's previews of the demo's square pictures
// (96 and 20 pixels at 100 %), the General page's of the account's and the
// Display page's colour strip.
TEST_F(DpiChangePages, PicturesAreDrawnAgainAtTheNewScale) {
    struct Sizes {
        UINT dpi;
        int icon, fontSample, iconsPreview, menuPreview, accountPreview, colorStrip;
    };
    const Sizes kSizes[] = {{96, 32, 150, 96, 20, 96, 165},
                            {120, 40, 188, 120, 25, 120, 206},
                            {144, 48, 225, 144, 30, 144, 248},
                            {192, 64, 300, 192, 40, 192, 330}};
    const UINT scale = ProgramScale();
    const Sizes* sizes = nullptr;
    for (const Sizes& row : kSizes)
        if (row.dpi == scale)
            sizes = &row;
    ASSERT_NE(sizes, nullptr) << "no sizes for " << scale << " dpi";
    WriteAccounts({"Build server"}, 0);
    Create();
    std::vector<std::string> faults;
    Configure([&](HWND sheet) {
        MovePages(faults, sheet, "Configure Pelorin",
                  {{0, sizes->icon},
                   {IDC_FONT_SAMPLE, sizes->fontSample},
                   {IDC_ICONS_BACKGROUND_PREVIEW, sizes->iconsPreview},
                   {IDC_ICONS_MENU_PREVIEW, sizes->menuPreview}});
        test::SelectPage(sheet, 0);
        bool opened = InEditor(test::CurrentPage(sheet), IDC_ADD_ACCOUNT, [&](HWND editor) {
            MovePages(faults, editor, "Connection Settings",
                      {{0, sizes->icon},
                       {IDC_ACCOUNT_IMAGE_PREVIEW, sizes->accountPreview},
                       {IDC_DISPLAY_COLOR_STRIP, sizes->colorStrip}});
            test::PressCancel(editor);
        });
        EXPECT_TRUE(opened) << "the account editor never showed";
        test::PressCancel(sheet);
    });
    std::string all;
    for (const std::string& fault : faults)
        all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults at " << scale << " dpi:" << all;
}

class DpiChangeDialogs : public test::ConfiguredDocklet {};

// WM_DPICHANGED as Windows sends it after a move to a monitor of 144 dpi:
// the new scale in wParam, the window's new place in lParam.
void MoveTo144(HWND dialog) {
    RECT now{};
    GetWindowRect(dialog, &now);
    const UINT from = ProgramScale();
    RECT suggested{now.left, now.top, now.left + MulDiv(now.right - now.left, 144, from),
                   now.top + MulDiv(now.bottom - now.top, 144, from)};
    SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
}

// The About dialog's picture (96 pixels at 100 %) and the Advanced Display
// dialog's icon (32) come drawn for 144 dpi.
TEST_F(DpiChangeDialogs, PicturesComeAtTheScaleTheMessageBrings) {
    WriteAccounts({"Build server"}, 0);
    Create();
    int about = -1;
    test::WhileModal<INT_PTR>([&] { return test::Exports().OnAbout(instance); },
                              [&] {
                                  HWND dialog = test::WaitForDialog(L"About Pelorin v0.1.0.5b", 15000);
                                  ASSERT_NE(dialog, nullptr) << "About never showed";
                                  MoveTo144(dialog);
                                  about = PictureSide(dialog, IDC_ABOUT_PICTURE);
                                  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                              });
    EXPECT_EQ(about, 144) << "the About picture";
    int advanced = -1;
    Configure([&](HWND sheet) {
        test::SelectPage(sheet, 0);
        InEditor(test::CurrentPage(sheet), IDC_ADD_ACCOUNT, [&](HWND editor) {
            for (size_t i = 0; i < test::TabTitles(editor).size(); ++i) {
                test::SelectPage(editor, static_cast<int>(i));
                HWND page = test::CurrentPage(editor);
                if (!GetDlgItem(page, IDC_DISPLAY_ADVANCED))
                    continue;
                test::Click(page, IDC_DISPLAY_ADVANCED);
                if (HWND dialog = test::WaitForDialog(L"Advanced Display Settings", 15000)) {
                    MoveTo144(dialog);
                    advanced = IconWidth(GetDlgItem(dialog, IDI_DISPLAY));
                    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                    test::WaitUntilGone(dialog, 15000);
                }
                SendMessageW(page, WM_NULL, 0, 0);
                break;
            }
            test::PressCancel(editor);
        });
        test::PressCancel(sheet);
    });
    EXPECT_EQ(advanced, 48) << "the Advanced Display dialog's icon";
}

} // namespace
