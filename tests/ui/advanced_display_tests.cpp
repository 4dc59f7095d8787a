// The Advanced Display Settings dialog: opened from the editor's Display
// page, and run on its real template with the monitor list fed through its
// seam, the window's place anywhere on the virtual screen up to the
// connection file's window placement.
#include "account_builder.h"
#include "account_editor_support.h"
#include "fed_monitors.h"
#include "ground/account.h"
#include "ground/monitors.h"
#include "rdp/connection_file.h"
#include "res/resource.h"
#include "ui/advanced_display_dialog.h"
#include "ui/edit_result.h"
#include "ui_support.h"

#include <commctrl.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace editor_test;

struct DialogView {
    std::wstring left, top, right, bottom;
    bool edgesEnabled = false;
    bool windowed = false, maximized = false, center = false, absolute = false;
};

DialogView Look(HWND dialog) {
    DialogView view;
    view.left = test::Text(dialog, IDC_WINDOW_LEFT);
    view.top = test::Text(dialog, IDC_WINDOW_TOP);
    view.right = test::Text(dialog, IDC_WINDOW_RIGHT);
    view.bottom = test::Text(dialog, IDC_WINDOW_BOTTOM);
    bool all = true, none = true;
    for (int id : {IDC_WINDOW_LEFT, IDC_WINDOW_LEFT_SPIN, IDC_WINDOW_TOP, IDC_WINDOW_TOP_SPIN,
                   IDC_WINDOW_RIGHT, IDC_WINDOW_BOTTOM}) {
        bool enabled = IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
        all = all && enabled;
        none = none && !enabled;
    }
    EXPECT_TRUE(all || none) << "the six position controls go together";
    view.edgesEnabled = all;
    view.windowed = Checked(dialog, IDC_WINDOWED);
    view.maximized = Checked(dialog, IDC_MAXIMIZED);
    view.center = Checked(dialog, IDC_POSITION_CENTER);
    view.absolute = Checked(dialog, IDC_POSITION_ABSOLUTE);
    return view;
}

TEST_F(AccountEditor, AdvancedDisplayCenterThenAbsoluteRestoresTheOpeningPosition) {
    const int cx = Centered(SM_CXSCREEN, 1040), cy = Centered(SM_CYSCREEN, 814);
    DialogView opened, centred, back, cleared;
    bool rightReadOnly = false;
    EditEach({{"DesktopSize=2", "WindowState=1", "WindowPosition=2", "Left=100", "Top=50", "Width=1",
               "Height=2", "SmartSizing=0"}},
             [&](size_t, HWND editor) {
                 HWND display = Show(editor, kDisplay);
                 InAdvancedDisplay(display, [&](HWND dialog) {
                     opened = Look(dialog);
                     rightReadOnly =
                         (GetWindowLongW(GetDlgItem(dialog, IDC_WINDOW_RIGHT), GWL_STYLE) & ES_READONLY) != 0;
                     test::SetText(dialog, IDC_WINDOW_LEFT, L"300"); // typed, then given up by Center
                     Tick(dialog, IDC_POSITION_CENTER);
                     centred = Look(dialog);
                     Tick(dialog, IDC_POSITION_ABSOLUTE);
                     back = Look(dialog);
                     test::SetText(dialog, IDC_WINDOW_LEFT, L"");
                     cleared = Look(dialog);
                     test::SetText(dialog, IDC_WINDOW_LEFT, L"120");
                     Tick(dialog, IDC_MAXIMIZED);
                     Tick(dialog, IDC_SMART_SIZING);
                     Tick(dialog, IDOK);
                 });
                 test::PressOk(editor);
             });
    EXPECT_TRUE(rightReadOnly);
    // The dialog works from the table's size, not the stored Width and Height.
    EXPECT_EQ(opened.left, L"100");
    EXPECT_EQ(opened.top, L"50");
    EXPECT_EQ(opened.right, L"1140");
    EXPECT_EQ(opened.bottom, L"864");
    EXPECT_TRUE(opened.windowed && !opened.maximized && !opened.center && opened.absolute);
    EXPECT_TRUE(opened.edgesEnabled);
    EXPECT_EQ(centred.left, Number(cx));
    EXPECT_EQ(centred.top, Number(cy));
    EXPECT_EQ(centred.right, Number(cx + 1040));
    EXPECT_EQ(centred.bottom, Number(cy + 814));
    EXPECT_FALSE(centred.edgesEnabled);
    EXPECT_EQ(back.left, L"100") << "the opening value, not the one typed before Center";
    EXPECT_EQ(back.top, L"50");
    EXPECT_TRUE(back.edgesEnabled);
    EXPECT_EQ(cleared.right, L"1040") << "an empty Left counts as 0";
    EXPECT_EQ(Saved(0, L"Left"), 120);
    EXPECT_EQ(Saved(0, L"Top"), 50);
    EXPECT_EQ(Saved(0, L"Width"), 1040);
    EXPECT_EQ(Saved(0, L"Height"), 814);
    EXPECT_EQ(Saved(0, L"WindowState"), 3);
    EXPECT_EQ(Saved(0, L"WindowPosition"), 2);
    EXPECT_EQ(Saved(0, L"SmartSizing"), 1);
    EXPECT_EQ(Saved(0, L"DesktopSize"), 2);
}

TEST_F(AccountEditor, AdvancedDisplayCancelUnknownStateAndLaterSlider) {
    DialogView centredOpen, oddState;
    EditEach(
        {
            // 0: centred on opening, then cancelled: nothing changes.
            {"DesktopSize=2", "WindowState=1", "WindowPosition=1", "Left=5", "Top=6", "Width=1024",
             "Height=768"},
            // 1: a window state other than 1 or 3 checks neither; OK stores 3.
            {"DesktopSize=0", "WindowState=7", "WindowPosition=2", "Left=10", "Top=20", "Width=656",
             "Height=526"},
            // 2: Left from the dialog, then the slider: back to the activation's Left.
            {"DesktopSize=2", "WindowState=1", "WindowPosition=2", "Left=30", "Top=40", "Width=1024",
             "Height=768"},
        },
        [&](size_t i, HWND editor) {
            HWND display = Show(editor, kDisplay);
            InAdvancedDisplay(display, [&](HWND dialog) {
                if (i == 0) {
                    centredOpen = Look(dialog);
                    Tick(dialog, IDC_POSITION_ABSOLUTE);
                    Tick(dialog, IDC_SMART_SIZING);
                    Tick(dialog, IDCANCEL);
                } else if (i == 1) {
                    oddState = Look(dialog);
                    Tick(dialog, IDOK);
                } else {
                    test::SetText(dialog, IDC_WINDOW_LEFT, L"100");
                    Tick(dialog, IDOK);
                }
            });
            if (i == 2)
                MoveSlider(display, 1);
            test::PressOk(editor);
        });
    EXPECT_EQ(centredOpen.left, Number(Centered(SM_CXSCREEN, 1040)));
    EXPECT_FALSE(centredOpen.edgesEnabled);
    EXPECT_EQ(Saved(0, L"WindowPosition"), 1);
    EXPECT_EQ(Saved(0, L"SmartSizing"), 0);
    EXPECT_EQ(Saved(0, L"Left"), 5);
    EXPECT_EQ(Saved(0, L"Width"), 1024);

    EXPECT_FALSE(oddState.windowed || oddState.maximized);
    EXPECT_EQ(Saved(1, L"WindowState"), 3);
    EXPECT_EQ(Saved(1, L"Left"), 10);
    EXPECT_EQ(Saved(1, L"Width"), 656);

    EXPECT_EQ(Saved(2, L"Left"), 30);
    EXPECT_EQ(Saved(2, L"Top"), 40);
    EXPECT_EQ(Saved(2, L"Width"), 816);
    EXPECT_EQ(Saved(2, L"Height"), 646);
}

// The Advanced Display Settings dialog run here on the real template, with the
// monitor list fed through its seam (the DLL keeps its own list, and Xvfb
// shows one monitor); driver gets the dialog and closes it.
void InAdvancedDisplayHere(AccountSettings& settings, _ADVANCED_DISPLAY_ACTION& action,
                           const std::function<void(HWND dialog)>& driver) {
    HWND owner =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    action = {kEditExisting, &settings};
    test::WhileModal<INT_PTR>(
        [&] {
            return DialogBoxParamW(test::PelorinDll(), MAKEINTRESOURCEW(IDD_ADVANCED_DISPLAY), owner,
                                   AdvancedDisplayDialogProc, reinterpret_cast<LPARAM>(&action));
        },
        [&] {
            HWND dialog = test::WaitForDialog(L"Advanced Display Settings");
            if (!dialog) {
                ADD_FAILURE() << "no dialog";
                return;
            }
            driver(dialog);
            if (!test::WaitUntilGone(dialog, 15000)) {
                ADD_FAILURE() << "the dialog was left open";
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        });
    DestroyWindow(owner);
}

// Replaces the edit's text by typed, keystroke by keystroke.
void Retype(HWND dialog, int id, const std::wstring& typed) {
    SendDlgItemMessageW(dialog, id, EM_SETSEL, 0, -1);
    SendDlgItemMessageW(dialog, id, WM_CLEAR, 0, 0);
    Type(dialog, id, typed);
}

// A new account's settings, windowed at left, top, 1024 by 768 (DesktopSize 2).
AccountSettings PlacedAt(int left, int top) {
    test::Account account = test::AccountBuilder()
                                .Number(&_ACCOUNT_DATA::Left, left)
                                .Number(&_ACCOUNT_DATA::Top, top)
                                .Number(&_ACCOUNT_DATA::Width, 1024)
                                .Number(&_ACCOUNT_DATA::Height, 768)
                                .Build();
    return *account;
}

std::wstring WindowPlacementLine(const AccountSettings& settings) {
    test::Account account = test::AccountBuilder()
                                .Computer(L"place.example.test")
                                .Number(&_ACCOUNT_DATA::DesktopSize, settings.DesktopSize)
                                .Number(&_ACCOUNT_DATA::WindowState, settings.WindowState)
                                .Number(&_ACCOUNT_DATA::Left, settings.Left)
                                .Number(&_ACCOUNT_DATA::Top, settings.Top)
                                .Number(&_ACCOUNT_DATA::Width, settings.Width)
                                .Number(&_ACCOUNT_DATA::Height, settings.Height)
                                .Build();
    ConnectionLines lines;
    if (!ComposeConnectionLines(*account, lines))
        return L"<no file>";
    for (const ConnectionLine& line : lines.lines)
        if (line.key == RdpKey::WinPosStr)
            return ConnectionLineText(line);
    return L"<no line>";
}

// Monitors left of, above and right of the primary one: Left and Top take any
// place on the virtual screen, negative ones typed with their sign, and keep it
// through OK into the connection file's window placement; the up-downs span the
// virtual screen and wrap at its edges.
TEST(AdvancedDisplay, KeepsPlacesAnywhereOnTheVirtualScreen) {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    test::FedMonitors monitors{{L"\\\\.\\DISPLAY1", {0, 0, cx, cy}, true},
                               {L"\\\\.\\DISPLAY2", {-1280, -300, 0, 724}, false},
                               {L"\\\\.\\DISPLAY3", {cx, 0, cx + 1920, cy + 200}, false}};
    const int right = cx + 1920, bottom = cy + 200;
    // DesktopSize 2 makes the window 1040 by 814.
    struct Case {
        const char* what;
        int storedLeft, storedTop;
        std::wstring left, top; // typed; empty: left as opened
        int keptLeft, keptTop;
        bool pasted; // set whole, as a paste does, since the narrow edits stop longer typing
    };
    const Case cases[] = {
        {"stored left of and above the primary", -1000, -250, L"", L"", -1000, -250, false},
        {"typed at the virtual screen's top left", 5, 5, L"-1280", L"-300", -1280, -300, false},
        {"typed beyond the primary", 0, 0, Number(cx + 100), L"50", cx + 100, 50, false},
        {"typed at the virtual screen's bottom right", 0, 0, Number(right), Number(bottom), right, bottom,
         false},
        {"spaces around a negative number", 0, 0, L" -7 ", L"-1", -7, -1, false},
        {"a lone sign, or one after spaces or the digits, counts as 0", 9, 9, L"- 5", L"5-", 0, 0, false},
        {"the ends of 32 bits", 0, 0, L"-2147483648", L"2147483647", INT_MIN, INT_MAX, true},
        {"beyond 32 bits counts as 0", 9, 9, L"-2147483649", L"2147483648", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AccountSettings settings = PlacedAt(c.storedLeft, c.storedTop);
        _ADVANCED_DISPLAY_ACTION action{};
        std::wstring opened, shownRight, shownBottom;
        InAdvancedDisplayHere(settings, action, [&](HWND dialog) {
            opened = test::Text(dialog, IDC_WINDOW_LEFT) + L"," + test::Text(dialog, IDC_WINDOW_TOP);
            for (auto [id, text] : {std::pair{IDC_WINDOW_LEFT, c.left}, std::pair{IDC_WINDOW_TOP, c.top}}) {
                if (c.pasted)
                    test::SetText(dialog, id, text);
                else if (!text.empty())
                    Retype(dialog, id, text);
            }
            shownRight = test::Text(dialog, IDC_WINDOW_RIGHT);
            shownBottom = test::Text(dialog, IDC_WINDOW_BOTTOM);
            Tick(dialog, IDOK);
        });
        EXPECT_EQ(opened, Number(c.storedLeft) + L"," + Number(c.storedTop));
        EXPECT_EQ(action.Result, kEditAccepted);
        EXPECT_EQ(settings.Left, c.keptLeft);
        EXPECT_EQ(settings.Top, c.keptTop);
        const int rightEdge = static_cast<int>(static_cast<unsigned>(c.keptLeft) + 1040u);
        const int bottomEdge = static_cast<int>(static_cast<unsigned>(c.keptTop) + 814u);
        EXPECT_EQ(shownRight, Number(rightEdge));
        EXPECT_EQ(shownBottom, Number(bottomEdge));
        EXPECT_EQ(WindowPlacementLine(settings), L"winposstr:s:0,1," + Number(c.keptLeft) + L"," +
                                                     Number(c.keptTop) + L"," + Number(rightEdge) + L"," +
                                                     Number(bottomEdge));
    }

    // The arrows step through the virtual screen and wrap at its edges.
    AccountSettings settings = PlacedAt(-1280, -300);
    _ADVANCED_DISPLAY_ACTION action{};
    int leftRange[2] = {}, topRange[2] = {};
    std::vector<std::wstring> steps;
    InAdvancedDisplayHere(settings, action, [&](HWND dialog) {
        SendDlgItemMessageW(dialog, IDC_WINDOW_LEFT_SPIN, UDM_GETRANGE32,
                            reinterpret_cast<WPARAM>(&leftRange[0]), reinterpret_cast<LPARAM>(&leftRange[1]));
        SendDlgItemMessageW(dialog, IDC_WINDOW_TOP_SPIN, UDM_GETRANGE32,
                            reinterpret_cast<WPARAM>(&topRange[0]), reinterpret_cast<LPARAM>(&topRange[1]));
        HWND leftEdit = GetDlgItem(dialog, IDC_WINDOW_LEFT), topEdit = GetDlgItem(dialog, IDC_WINDOW_TOP);
        for (WPARAM key : {VK_UP, VK_DOWN, VK_DOWN}) {
            SendMessageW(leftEdit, WM_KEYDOWN, key, 1);
            SendMessageW(leftEdit, WM_KEYUP, key, 0xC0000001);
            steps.push_back(test::Text(dialog, IDC_WINDOW_LEFT) + L"/" +
                            test::Text(dialog, IDC_WINDOW_RIGHT));
        }
        SendMessageW(topEdit, WM_KEYDOWN, VK_DOWN, 1);
        SendMessageW(topEdit, WM_KEYUP, VK_DOWN, 0xC0000001);
        steps.push_back(test::Text(dialog, IDC_WINDOW_TOP) + L"/" + test::Text(dialog, IDC_WINDOW_BOTTOM));
        Tick(dialog, IDOK);
    });
    EXPECT_EQ(leftRange[0], -1280);
    EXPECT_EQ(leftRange[1], right);
    EXPECT_EQ(topRange[0], -300);
    EXPECT_EQ(topRange[1], bottom);
    EXPECT_EQ(steps, (std::vector<std::wstring>{L"-1279/-239", L"-1280/-240",
                                                Number(right) + L"/" + Number(right + 1040),
                                                Number(bottom) + L"/" + Number(bottom + 814)}));
    EXPECT_EQ(settings.Left, right);
    EXPECT_EQ(settings.Top, bottom);
}

// One monitor: the up-downs span the screen as ever and the edits take digits
// only, while a negative place that came from elsewhere (an imported file) is
// shown with its sign and kept.
TEST(AdvancedDisplay, OneMonitorSpansTheScreenAndKeepsAStoredNegativePlace) {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    test::FedMonitors monitors{{L"\\\\.\\DISPLAY1", {0, 0, cx, cy}, true}};
    AccountSettings settings = PlacedAt(-5, -20);
    _ADVANCED_DISPLAY_ACTION action{};
    int leftRange[2] = {}, topRange[2] = {};
    std::wstring opened, typedTop;
    InAdvancedDisplayHere(settings, action, [&](HWND dialog) {
        SendDlgItemMessageW(dialog, IDC_WINDOW_LEFT_SPIN, UDM_GETRANGE32,
                            reinterpret_cast<WPARAM>(&leftRange[0]), reinterpret_cast<LPARAM>(&leftRange[1]));
        SendDlgItemMessageW(dialog, IDC_WINDOW_TOP_SPIN, UDM_GETRANGE32,
                            reinterpret_cast<WPARAM>(&topRange[0]), reinterpret_cast<LPARAM>(&topRange[1]));
        opened = test::Text(dialog, IDC_WINDOW_LEFT) + L"," + test::Text(dialog, IDC_WINDOW_TOP) + L"," +
                 test::Text(dialog, IDC_WINDOW_RIGHT) + L"," + test::Text(dialog, IDC_WINDOW_BOTTOM);
        Retype(dialog, IDC_WINDOW_TOP, L"-40");
        typedTop = test::Text(dialog, IDC_WINDOW_TOP);
        Tick(dialog, IDOK);
    });
    EXPECT_EQ(leftRange[0], 0);
    EXPECT_EQ(leftRange[1], cx);
    EXPECT_EQ(topRange[0], 0);
    EXPECT_EQ(topRange[1], cy);
    EXPECT_EQ(opened, L"-5,-20,1035,794");
    EXPECT_EQ(typedTop, L"40") << "digits only";
    EXPECT_EQ(settings.Left, -5);
    EXPECT_EQ(settings.Top, 40);
    EXPECT_EQ(WindowPlacementLine(settings), L"winposstr:s:0,1,-5,40,1035,854");
}

} // namespace
