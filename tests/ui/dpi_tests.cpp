// The docklet's windows at the display's scale whatever the dock declares.
//
// Awareness: the About dialog, the popup menu, the settings sheet and what it
// opens are made aware per monitor, the colour dialog system aware; the
// thread that opened them gets its own awareness back, and the process's
// awareness never changes.
//
// Scale: every window the demo's snapshot opens, at 96, 120, 144 and 192 dpi,
// has each control whole (its text fits, it lies inside its parent), the
// General page of the account editor also with its saved sign-in named. Wine
// takes the display's scale from HKCU\Control Panel\Desktop\LogPixels once,
// as a program starts: the walk sets the value in the test's own prefix and
// runs this program again, once per scale, on the walk of one scale (and on
// the pages' move to another scale, dpi_change_tests.cpp).
#include "docklet/connect_to.h"
#include "docklet/exports.h"
#include "docklet_exports.h"
#include "ground/docklet.h"
#include "ground/dpi_awareness.h"
#include "layout_check.h"
#include "pixels.h"
#include "res/resource.h"
#include "sample_docklet.h"
#include "saved_credentials.h"
#include "seams_scope.h"
#include "ui_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// DPI_AWARENESS values, as the system documents them.
constexpr int kUnaware = 0;
constexpr int kSystemAware = 1;
constexpr int kPerMonitorAware = 2;
// DPI_AWARENESS_CONTEXT_UNAWARE and _PER_MONITOR_AWARE_V2.
const HANDLE kUnawareContext = reinterpret_cast<HANDLE>(-1);
const HANDLE kPerMonitorV1Context = reinterpret_cast<HANDLE>(-3);
const HANDLE kPerMonitorV2Context = reinterpret_cast<HANDLE>(-4);

// The awareness functions of Windows 10, looked up by name: older systems have none.
struct Awareness {
    HANDLE(WINAPI* threadContext)() = nullptr;
    HANDLE(WINAPI* setThreadContext)(HANDLE) = nullptr;
    HANDLE(WINAPI* windowContext)(HWND) = nullptr;
    int(WINAPI* awarenessOf)(HANDLE) = nullptr;
    BOOL(WINAPI* sameContext)(HANDLE, HANDLE) = nullptr;
    BOOL(WINAPI* isValid)(HANDLE) = nullptr;
    HRESULT(WINAPI* processAwareness)(HANDLE, int*) = nullptr; // shcore's GetProcessDpiAwareness
    UINT(WINAPI* dpiForWindow)(HWND) = nullptr;

    Awareness() {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        Find(threadContext, user32, "GetThreadDpiAwarenessContext");
        Find(setThreadContext, user32, "SetThreadDpiAwarenessContext");
        Find(windowContext, user32, "GetWindowDpiAwarenessContext");
        Find(awarenessOf, user32, "GetAwarenessFromDpiAwarenessContext");
        Find(sameContext, user32, "AreDpiAwarenessContextsEqual");
        Find(isValid, user32, "IsValidDpiAwarenessContext");
        Find(dpiForWindow, user32, "GetDpiForWindow");
        if (HMODULE shcore = LoadLibraryW(L"shcore.dll"))
            Find(processAwareness, shcore, "GetProcessDpiAwareness");
    }
    template <typename F> static void Find(F& function, HMODULE module, const char* name) {
        function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    bool PerThread() const { return threadContext && setThreadContext && windowContext && awarenessOf; }
    int Thread() const { return awarenessOf(threadContext()); }
    int Window(HWND window) const { return window ? awarenessOf(windowContext(window)) : -1; }
    int Process() const {
        int value = -1;
        return processAwareness && SUCCEEDED(processAwareness(nullptr, &value)) ? value : -1;
    }
};

// The thread unaware of the scale while it lives, as an older dock's is
// (Wine starts a program that declares nothing per monitor aware, where
// Windows starts it unaware); the thread's own context comes back after.
class UnawareThread {
  public:
    explicit UnawareThread(const Awareness& awareness)
        : awareness_(awareness), previous_(awareness.setThreadContext(kUnawareContext)) {}
    ~UnawareThread() {
        if (previous_)
            awareness_.setThreadContext(previous_);
    }
    bool Switched() const { return previous_ != nullptr; }

  private:
    const Awareness& awareness_;
    HANDLE previous_;
};

// The windows of one round: the awareness each was made with (-1: never seen).
struct Seen {
    int about = -1, menu = -1, connectTo = -1, sheet = -1, editor = -1, colour = -1;
    bool asked[5] = {}; // each window's context is the one asked for (version 1 or 2 told apart)
    int threadAfter[4] = {-1, -1, -1, -1};
};

// Opens every kind of window the docklet makes from the dock's calls (and,
// from the sheet, the account editor and the colour dialog), as the dock
// does, from an unaware thread; each is closed again, and every wait is
// bounded. Runs the docklet code linked into this program, whose seam the
// test sets.
Seen OpenEveryKind(const Awareness& awareness, HANDLE asked) {
    Seen seen;
    HWND owner = test::MakeDockletWindow();
    test::SampleDocklet docklet(owner);
    docklet.hInstance = test::PelorinDll();
    docklet.AddAccount(L"Alpha");
    docklet.CurrentAccount = 0;
    auto isAsked = [&](HWND window) {
        return window && asked && awareness.sameContext &&
               awareness.sameContext(awareness.windowContext(window), asked);
    };

    test::WhileModal<INT_PTR>([&] { return OnAbout(&docklet); },
                              [&] {
                                  HWND dialog = test::WaitForDialog(L"About Pelorin v0.1.0.5b", 15000);
                                  EXPECT_NE(dialog, nullptr) << "About never showed";
                                  seen.about = awareness.Window(dialog);
                                  seen.asked[0] = isAsked(dialog);
                                  if (dialog)
                                      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                              });
    seen.threadAfter[0] = awareness.Thread();

    test::WhileModal<BOOL>(
        [&] {
            POINT cursor{5, 5};
            SIZE size{128, 128};
            return OnRightButtonClick(&docklet, &cursor, &size);
        },
        [&] {
            HWND popup = test::WaitForWindow(L"#32768", nullptr);
            EXPECT_NE(popup, nullptr) << "the menu never showed";
            seen.menu = awareness.Window(popup);
            seen.asked[1] = isAsked(popup);
            if (popup)
                test::PostKey(popup, VK_ESCAPE);
        });
    seen.threadAfter[1] = awareness.Thread();

    test::WhileModal<int>(
        [&] {
            ConnectToChosen(&docklet);
            return 0;
        },
        [&] {
            HWND dialog = test::WaitForDialog(L"Connect to", 15000);
            EXPECT_NE(dialog, nullptr) << "Connect to never showed";
            seen.connectTo = awareness.Window(dialog);
            seen.asked[2] = isAsked(dialog);
            if (dialog)
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    seen.threadAfter[2] = awareness.Thread();

    test::WhileModal<INT_PTR>([&] { return OnConfigure(&docklet); },
                              [&] {
                                  HWND sheet = test::WaitForDialog(L"Configure Pelorin", 15000);
                                  EXPECT_NE(sheet, nullptr) << "the sheet never showed";
                                  if (!sheet)
                                      return;
                                  seen.sheet = awareness.Window(sheet);
                                  seen.asked[3] = isAsked(sheet);
                                  // Add opens the account editor from the page's own messages.
                                  test::SelectPage(sheet, 0);
                                  test::Click(test::CurrentPage(sheet), IDC_ADD_ACCOUNT);
                                  if (HWND editor = test::WaitForDialog(L"Connection Settings", 15000)) {
                                      seen.editor = awareness.Window(editor);
                                      seen.asked[4] = isAsked(editor);
                                      test::PressCancel(editor);
                                      test::WaitUntilGone(editor, 15000);
                                  }
                                  test::CloseModals(sheet);
                                  // The colour dialog, from the Font page.
                                  test::SelectPage(sheet, 2); // Font
                                  test::Click(test::CurrentPage(sheet), IDC_FONT_COLOR);
                                  seen.colour = awareness.Window(test::WaitForDialog(L"Color", 15000));
                                  EXPECT_NE(test::AnswerColorDialog(false, 0).window, nullptr)
                                      << "the colour dialog never showed";
                                  test::CloseModals(sheet);
                                  test::PressCancel(sheet);
                                  if (!test::WaitUntilGone(sheet, 15000)) {
                                      ADD_FAILURE() << "the sheet was left open";
                                      test::CloseModals(sheet);
                                      test::PressCancel(sheet);
                                  }
                              });
    seen.threadAfter[3] = awareness.Thread();
    DestroyWindow(owner);
    return seen;
}

// The docklet asks for per monitor awareness of version 2. Where the system
// offers it the windows have it; where it does not (Wine offers version 1
// only), they are made in the dock's awareness. Through the seam
// the docklet asks for version 1, which Wine offers: the windows are made
// with it, the colour dialog system aware. Either way the dock's thread gets
// its own awareness back after each window, and the process keeps its own.
TEST(DpiAwareness, DockletWindowsTakeTheContextAskedAndTheDockKeepsItsOwn) {
    Awareness awareness;
    if (!awareness.PerThread())
        GTEST_SKIP() << "this system has no awareness per thread: the windows are made as before";
    struct Round {
        const char* name;
        HANDLE seam; // what the test makes the docklet ask for; null: its own choice
        HANDLE asked;
    };
    const Round kRounds[] = {
        {"per monitor version 2 (the docklet's own choice)", nullptr, kPerMonitorV2Context},
        {"per monitor version 1 (through the seam)", kPerMonitorV1Context, kPerMonitorV1Context}};
    const int process = awareness.Process();
    if (process < 0)
        std::printf(
            "[ NOTE     ] GetProcessDpiAwareness is not there: the process's awareness is not read\n");
    for (const Round& round : kRounds) {
        SCOPED_TRACE(round.name);
        const bool offered = awareness.isValid && awareness.isValid(round.asked);
        if (!offered)
            std::printf("[ NOTE     ] this system does not offer %s: the windows are made as before\n",
                        round.name);
        test::SeamsScope seams([&](Seams& s) { s.windowDpiContext = round.seam; });
        Seen seen;
        {
            UnawareThread unaware(awareness);
            ASSERT_TRUE(unaware.Switched());
            ASSERT_EQ(awareness.Thread(), kUnaware);
            seen = OpenEveryKind(awareness, round.asked);
        }
        const int expected = offered ? kPerMonitorAware : kUnaware;
        EXPECT_EQ(seen.about, expected);
        EXPECT_EQ(seen.menu, expected);
        EXPECT_EQ(seen.connectTo, expected);
        EXPECT_EQ(seen.sheet, expected);
        EXPECT_EQ(seen.editor, expected) << "what a sheet opens takes the sheet's awareness";
        // From a per monitor aware sheet the colour dialog is system aware;
        // from one of the dock's awareness, of that one.
        EXPECT_EQ(seen.colour, offered ? kSystemAware : kUnaware);
        if (offered && awareness.sameContext) {
            for (bool asked : seen.asked)
                EXPECT_TRUE(asked) << "a window of another context than the one asked for";
        }
        for (int after : seen.threadAfter)
            EXPECT_EQ(after, kUnaware) << "the dock's thread did not get its awareness back";
        EXPECT_EQ(awareness.Process(), process) << "the process keeps its awareness";
    }
}

// The layout check itself: the About dialog as it is, then with its OK
// button narrowed below its text, then with its text moved out of the dialog.
TEST(LayoutCheck, FindsATextCutAndAControlOutsideItsParent) {
    HWND owner = test::MakeDockletWindow();
    _DOCKLET_DATA docklet;
    docklet.hwndDocklet = owner;
    docklet.hInstance = test::PelorinDll();
    std::vector<std::string> whole, narrowed, outside;
    test::WhileModal<INT_PTR>([&] { return OnAbout(&docklet); },
                              [&] {
                                  HWND dialog = test::WaitForDialog(L"About Pelorin v0.1.0.5b", 15000);
                                  ASSERT_NE(dialog, nullptr);
                                  whole = test::LayoutFaults(dialog);
                                  HWND ok = GetDlgItem(dialog, IDOK);
                                  RECT button{};
                                  GetClientRect(ok, &button);
                                  SetWindowPos(ok, nullptr, 0, 0, 8, button.bottom,
                                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                                  narrowed = test::LayoutFaults(dialog);
                                  SetWindowPos(ok, nullptr, 0, 0, button.right, button.bottom,
                                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                                  RECT client{};
                                  GetClientRect(dialog, &client);
                                  SetWindowPos(GetDlgItem(dialog, 1001), nullptr, client.right - 5, 5, 0, 0,
                                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                                  outside = test::LayoutFaults(dialog);
                                  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                              });
    DestroyWindow(owner);
    EXPECT_TRUE(whole.empty()) << (whole.empty() ? "" : whole[0]);
    ASSERT_EQ(narrowed.size(), 1u);
    EXPECT_NE(narrowed[0].find("control 1 (Button, \"OK\") leaves "), std::string::npos) << narrowed[0];
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_NE(outside[0].find("control 1001 (Static, \"Pelorin for Objectdock\") lies at"), std::string::npos)
        << outside[0];
}

// The scale the walk runs at in this process: the program started again by
// the walk carries it in PELORIN_DPI_WALK; 0 in the program ctest starts.
UINT WalkScale() {
    const char* value = std::getenv("PELORIN_DPI_WALK");
    return value ? static_cast<UINT>(std::strtoul(value, nullptr, 10)) : 0;
}

// The faults of window, each line prefixed with where it was found.
void Check(std::vector<std::string>& faults, HWND window, const std::string& where) {
    if (!window) {
        faults.push_back(where + ": the window never showed");
        return;
    }
    for (const std::string& fault : test::LayoutFaults(window))
        faults.push_back(where + ": " + fault);
}

// The width of the picture each icon control of page shows.
std::vector<int> IconWidths(HWND page) {
    std::vector<int> widths;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (test::IsIconControl(child))
            widths.push_back(test::IconWidth(child));
    return widths;
}

// A picture control and the width of the picture it shows at the scale.
struct Picture {
    int id;
    int width;
};

// Every page of sheet in turn; its page icons are iconSize pixels wide, and
// a page's picture controls among pictures show pictures of their widths.
void CheckPages(std::vector<std::string>& faults, HWND sheet, const std::string& name, int iconSize,
                const std::vector<Picture>& pictures = {}) {
    std::vector<std::wstring> titles = test::TabTitles(sheet);
    for (size_t i = 0; i < titles.size(); ++i) {
        test::SelectPage(sheet, static_cast<int>(i));
        std::string where = name + " page \"" + test::Narrow(titles[i]) + "\"";
        Check(faults, sheet, where);
        HWND page = test::CurrentPage(sheet);
        for (int width : IconWidths(page))
            if (width != iconSize)
                faults.push_back(where + ": a page icon " + std::to_string(width) + " pixels wide, not " +
                                 std::to_string(iconSize));
        for (const Picture& picture : pictures) {
            if (!GetDlgItem(page, picture.id))
                continue;
            BITMAP shown{};
            GetObjectW(reinterpret_cast<HGDIOBJ>(
                           SendDlgItemMessageW(page, picture.id, STM_GETIMAGE, IMAGE_BITMAP, 0)),
                       sizeof shown, &shown);
            if (shown.bmWidth != picture.width)
                faults.push_back(where + ": picture " + std::to_string(picture.id) + " is " +
                                 std::to_string(shown.bmWidth) + " pixels wide, not " +
                                 std::to_string(picture.width));
        }
    }
}

// A dialog that a click on button of page opens, checked, then cancelled.
void CheckOpened(std::vector<std::string>& faults, HWND page, int button, const wchar_t* title) {
    test::Click(page, button);
    HWND dialog = test::WaitForDialog(title, 15000);
    Check(faults, dialog, test::Narrow(title));
    if (dialog) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        test::WaitUntilGone(dialog, 15000);
    }
    SendMessageW(page, WM_NULL, 0, 0);
}

// The page of sheet that holds the control id, selected; null when none does.
HWND PageWith(HWND sheet, int id) {
    for (size_t i = 0; i < test::TabTitles(sheet).size(); ++i) {
        test::SelectPage(sheet, static_cast<int>(i));
        HWND page = test::CurrentPage(sheet);
        if (GetDlgItem(page, id))
            return page;
    }
    return nullptr;
}

class DpiWalk : public test::ConfiguredDocklet {};

// One scale: the windows of the snapshot, each control whole.
TEST_F(DpiWalk, WindowsAtThisScale) {
    const UINT scale = WalkScale();
    if (!scale)
        GTEST_SKIP() << "run by DpiWalk.NothingCutAtEveryScale at each scale";
    HDC screen = GetDC(nullptr);
    const UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(dpi, scale) << "the display's scale did not take";
    // The pictures' sizes at each scale: 32 and 16 pixels at 100 %.
    struct Sizes {
        UINT dpi;
        int pageIcon, menuIcon, aboutPicture, colorStrip, fontSample, iconPreview, menuPreview;
    };
    // The Icons page previews the demo's square pictures in 96 and 20 pixels.
    const Sizes kSizes[] = {{96, 32, 16, 96, 165, 150, 96, 20},
                            {120, 40, 20, 120, 206, 188, 120, 25},
                            {144, 48, 24, 144, 248, 225, 144, 30},
                            {192, 64, 32, 192, 330, 300, 192, 40}};
    Sizes sizes{};
    for (const Sizes& row : kSizes)
        if (row.dpi == scale)
            sizes = row;
    ASSERT_NE(sizes.dpi, 0u) << "no sizes for " << scale << " dpi";
    // The computers' checks stay on the loopback address: ports nobody holds, refused at once.
    WriteSettings({"Accounts=2", "CurrentAccount=0", "A0-AccountName=Build server",
                   "A0-ComputerName=127.0.0.1:3390", "A0-User=EXAMPLE\\someone", "A0-RedirectDevices=63",
                   "A0-RunProgram=1", "A1-AccountName=Office desktop", "A1-ComputerName=[::1]:3390",
                   "A1-Group=Office", "ShowAnswering=1",
                   "SigningCertificate=0123456789ABCDEF0123456789ABCDEF01234567"});
    Create();
    auto* docklet = static_cast<_DOCKLET_DATA*>(instance);
    std::vector<std::string> faults;

    int aboutPicture = -1;
    test::WhileModal<INT_PTR>([&] { return test::Exports().OnAbout(instance); },
                              [&] {
                                  HWND dialog = test::WaitForDialog(L"About Pelorin v0.1.0.5b", 15000);
                                  Check(faults, dialog, "About");
                                  BITMAP picture{};
                                  GetObjectW(reinterpret_cast<HGDIOBJ>(SendDlgItemMessageW(
                                                 dialog, IDC_ABOUT_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0)),
                                             sizeof picture, &picture);
                                  aboutPicture = picture.bmWidth;
                                  if (dialog)
                                      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                              });
    EXPECT_EQ(aboutPicture, sizes.aboutPicture) << "the About picture";
    int menuIcon = -1;
    test::WhileModal<BOOL>(
        [&] {
            POINT cursor{5, 5};
            SIZE size{128, 128};
            return test::Exports().OnRightButtonClick(instance, &cursor, &size);
        },
        [&] {
            HWND popup = test::WaitForWindow(L"#32768", nullptr);
            if (!popup)
                return;
            HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
            MENUITEMINFOW item{};
            item.cbSize = sizeof item;
            item.fMask = MIIM_CHECKMARKS;
            BITMAP bitmap{};
            if (menu && GetMenuItemInfoW(menu, 0, TRUE, &item) && item.hbmpChecked &&
                GetObjectW(item.hbmpChecked, sizeof bitmap, &bitmap))
                menuIcon = bitmap.bmWidth;
            test::PostKey(popup, VK_ESCAPE);
        });
    EXPECT_EQ(menuIcon, sizes.menuIcon) << "the menu's account icon";
    test::WhileModal<int>(
        [&] {
            ConnectToChosen(docklet);
            return 0;
        },
        [&] {
            HWND dialog = test::WaitForDialog(L"Connect to", 15000);
            Check(faults, dialog, "Connect to");
            if (dialog) {
                // A typed computer with every setting of the current account: the longest line.
                HWND box = GetDlgItem(dialog, IDC_CONNECT_TO_TEXT);
                for (wchar_t c : std::wstring(L"fresh-host.example.test:3390"))
                    SendMessageW(box, WM_CHAR, c, 1);
                test::SetCheck(dialog, IDC_CONNECT_TO_USE_SETTINGS, true);
                test::ClickNow(dialog, IDC_CONNECT_TO_USE_SETTINGS);
                Check(faults, dialog, "Connect to a typed computer");
            }
            if (dialog)
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    // A click of a docklet that signs, on accounts of a file written before
    // records of reviews: the review first; Cancel connects nothing.
    test::WhileModal<BOOL>([&] { return test::Exports().OnLeftButtonClick(instance, nullptr, nullptr); },
                           [&] {
                               HWND dialog = test::WaitForDialog(L"Review Connections to Sign", 15000);
                               Check(faults, dialog, "Review Connections to Sign");
                               if (dialog)
                                   PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                           });
    Configure([&](HWND sheet) {
        CheckPages(faults, sheet, "Configure Pelorin", sizes.pageIcon,
                   {{IDC_FONT_SAMPLE, sizes.fontSample},
                    {IDC_ICONS_BACKGROUND_PREVIEW, sizes.iconPreview},
                    {IDC_ICONS_MENU_PREVIEW, sizes.menuPreview}});
        // The explanation of the quiet connections' steps, cancelled before any step.
        if (HWND files = PageWith(sheet, IDC_SIGNING_GUIDED))
            CheckOpened(faults, files, IDC_SIGNING_GUIDED, L"Set Up Quiet Connections");
        else
            faults.push_back("Configure Pelorin: no page has Set up quiet connections...");
        test::SelectPage(sheet, 0);
        bool opened = InEditor(test::CurrentPage(sheet), IDC_ADD_ACCOUNT, [&](HWND editor) {
            CheckPages(faults, editor, "Connection Settings", sizes.pageIcon);
            if (HWND display = PageWith(editor, IDC_DISPLAY_ADVANCED)) {
                BITMAP strip{};
                GetObjectW(reinterpret_cast<HGDIOBJ>(SendDlgItemMessageW(display, IDC_DISPLAY_COLOR_STRIP,
                                                                         STM_GETIMAGE, IMAGE_BITMAP, 0)),
                           sizeof strip, &strip);
                if (strip.bmWidth != sizes.colorStrip)
                    faults.push_back("the colour strip is " + std::to_string(strip.bmWidth) +
                                     " pixels wide, not " + std::to_string(sizes.colorStrip));
                CheckOpened(faults, display, IDC_DISPLAY_ADVANCED, L"Advanced Display Settings");
                test::SetCheck(display, IDC_DISPLAY_MULTIMON, true);
                SendMessageW(display, WM_COMMAND, MAKEWPARAM(IDC_DISPLAY_MULTIMON, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(display, IDC_DISPLAY_MULTIMON)));
                CheckOpened(faults, display, IDC_DISPLAY_CHOOSE_MONITORS, L"Choose Monitors");
            } else {
                faults.push_back("Connection Settings: no page has Advanced options...");
            }
            if (HWND advanced = PageWith(editor, IDC_ADVANCED_GATEWAY))
                CheckOpened(faults, advanced, IDC_ADVANCED_GATEWAY, L"Gateway Settings");
            else
                faults.push_back("Connection Settings: no page has Gateway...");
            // The General page naming the sign-in Windows keeps for its computer, as the snapshot shows it.
            test::WrittenCredentials credentials;
            HWND general = PageWith(editor, IDC_ACCOUNT_COMPUTER);
            if (general && credentials.Write(L"TERMSRV/files.example.test", CRED_TYPE_DOMAIN_PASSWORD,
                                             L"CONTOSO\\ann")) {
                test::SetText(general, IDC_ACCOUNT_COMPUTER, L"files.example.test");
                if (!IsWindowVisible(GetDlgItem(general, IDC_ACCOUNT_SAVED_SIGN_IN)))
                    faults.push_back("Connection Settings: no line names the saved sign-in");
                Check(faults, editor, "Connection Settings with a saved sign-in");
            } else {
                faults.push_back("Connection Settings: no saved sign-in to show");
            }
            test::PressCancel(editor);
        });
        if (!opened)
            faults.push_back("Connection Settings never showed");
        test::PressCancel(sheet);
    });
    std::string all;
    for (const std::string& fault : faults)
        all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults at " << scale << " dpi:" << all;
}

// Every scale in turn, each in this program started again at that scale.
TEST(DpiWalkAtEveryScale, NothingCut) {
    if (WalkScale())
        GTEST_SKIP() << "the program of one scale";
    HKEY desktop = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                            &desktop),
              ERROR_SUCCESS);
    DWORD before = 0, size = sizeof before, type = 0;
    bool had = RegQueryValueExW(desktop, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&before),
                                &size) == ERROR_SUCCESS &&
               type == REG_DWORD;
    wchar_t program[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    for (DWORD scale : {96u, 120u, 144u, 192u}) {
        SCOPED_TRACE(scale);
        ASSERT_EQ(RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&scale),
                                 sizeof scale),
                  ERROR_SUCCESS);
        std::wstring line =
            L"\"" + std::wstring(program) + L"\" --gtest_filter=DpiWalk.*:LayoutCheck.*:DpiChangePages.*";
        SetEnvironmentVariableW(L"PELORIN_DPI_WALK", std::to_wstring(scale).c_str());
        STARTUPINFOW start{};
        start.cb = sizeof start;
        PROCESS_INFORMATION started{};
        BOOL made =
            CreateProcessW(program, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &started);
        SetEnvironmentVariableW(L"PELORIN_DPI_WALK", nullptr);
        ASSERT_TRUE(made);
        DWORD code = 1;
        if (WaitForSingleObject(started.hProcess, 240000) == WAIT_TIMEOUT) {
            ADD_FAILURE() << "the walk at " << scale << " dpi did not end";
            TerminateProcess(started.hProcess, 1);
            WaitForSingleObject(started.hProcess, 10000);
        }
        GetExitCodeProcess(started.hProcess, &code);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        EXPECT_EQ(code, 0u) << "the walk at " << scale << " dpi failed (its output is above)";
    }
    if (had)
        RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before),
                       sizeof before);
    else
        RegDeleteValueW(desktop, L"LogPixels");
    RegCloseKey(desktop);
}

} // namespace
