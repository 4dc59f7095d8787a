// The Choose Monitors dialog: opened from the editor's Display page on the
// system's monitors, and run on its real template with the monitor list fed
// through its seam.
#include "account_editor_support.h"
#include "fed_monitors.h"
#include "ground/account.h"
#include "ground/monitors.h"
#include "res/resource.h"
#include "ui/choose_monitors_dialog.h"
#include "ui/edit_result.h"
#include "ui_support.h"

#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace editor_test;

// The dialog writes into the account's own field, as the editor hands it over.
constexpr size_t kSelectedMonitorsChars = std::extent_v<decltype(_ACCOUNT_DATA::SelectedMonitors)>;

BOOL CALLBACK AddSystemMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    reinterpret_cast<std::vector<MONITORINFOEXW>*>(data)->push_back(info);
    return TRUE;
}

// This computer's monitors as the system lists them (one under the test's display).
std::vector<MONITORINFOEXW> SystemMonitors() {
    std::vector<MONITORINFOEXW> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddSystemMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

// Through the real DLL on the system's monitors: ctest's ui_monitors entry
// runs it on a virtual display of two screens, 1024 by 768 and 800 by 600,
// which Wine shows as \\.\DISPLAY1 (primary) and \\.\DISPLAY2, both at
// the display's origin.
TEST_F(AccountEditor, MonitorsAreChosenByNameAndGoneOnesAreNoted) {
    if (!getenv("PELORIN_XVFB_SCREENS"))
        GTEST_SKIP() << "needs a display of two screens: ctest's ui_monitors entry runs it";
    std::vector<MONITORINFOEXW> system = SystemMonitors();
    ASSERT_EQ(system.size(), 2u) << "the display's two screens are two monitors";
    const std::string presentKey = "SelectedMonitors=\\\\.\\DISPLAY1,0,0,1024,768";
    bool chooseEnabledAtFirst = true, chooseEnabledWhenTicked = false;
    std::wstring goneNote, presentNote;
    std::vector<std::wstring> rows;
    std::vector<bool> ticked;
    EditEach({{},
              {"UseMultimon=1", "SelectedMonitors=\\\\.\\DISPLAY9,5000,0,6000,700"},
              {"UseMultimon=1", presentKey},
              {"UseMultimon=1"}},
             [&](size_t i, HWND editor) {
                 HWND display = Show(editor, kDisplay);
                 if (i == 0) {
                     chooseEnabledAtFirst = IsWindowEnabled(GetDlgItem(display, IDC_DISPLAY_CHOOSE_MONITORS));
                     Tick(display, IDC_DISPLAY_MULTIMON);
                     chooseEnabledWhenTicked =
                         IsWindowEnabled(GetDlgItem(display, IDC_DISPLAY_CHOOSE_MONITORS));
                     InDialog(display, IDC_DISPLAY_CHOOSE_MONITORS, L"Choose Monitors", [&](HWND dialog) {
                         HWND list = GetDlgItem(dialog, IDC_MONITORS_LIST);
                         for (int row = 0; row < ListView_GetItemCount(list); ++row) {
                             wchar_t text[64] = L"";
                             ListView_GetItemText(list, row, 0, text, 64);
                             rows.push_back(text);
                             ticked.push_back(ListView_GetCheckState(list, row) != 0);
                         }
                         Tick(dialog, IDOK);
                     });
                 } else if (i == 1) {
                     goneNote = test::Text(display, IDC_DISPLAY_MONITOR_NOTE);
                 } else if (i == 2) {
                     presentNote = test::Text(display, IDC_DISPLAY_MONITOR_NOTE);
                 } else {
                     InDialog(display, IDC_DISPLAY_CHOOSE_MONITORS, L"Choose Monitors", [&](HWND dialog) {
                         HWND list = GetDlgItem(dialog, IDC_MONITORS_LIST);
                         ListView_SetCheckState(list, 1, FALSE);
                         Tick(dialog, IDOK);
                     });
                 }
                 test::PressOk(editor);
             });
    EXPECT_FALSE(chooseEnabledAtFirst);
    EXPECT_TRUE(chooseEnabledWhenTicked);
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"\\\\.\\DISPLAY1", L"\\\\.\\DISPLAY2"}));
    EXPECT_EQ(ticked, (std::vector<bool>{true, true})) << "no choice yet: every monitor";
    EXPECT_EQ(Saved(0, L"UseMultimon"), 1);
    // The key is used in A1 to A3, so every group writes it: A0's is empty.
    EXPECT_EQ(SavedKey(L"A0-SelectedMonitors"), L"")
        << "every monitor with the local primary first is no choice";
    EXPECT_EQ(goneNote, L"None of the chosen monitors is connected: the session uses all monitors.");
    EXPECT_EQ(SavedKey(L"A1-SelectedMonitors"), L"\\\\.\\DISPLAY9,5000,0,6000,700") << "kept until changed";
    EXPECT_EQ(presentNote, L"");
    EXPECT_EQ(SavedKey(L"A3-SelectedMonitors"), L"\\\\.\\DISPLAY1,0,0,1024,768") << "the one left ticked";
}

// Several monitors, fed through the monitor list's seam: the dialog run here
// on the real template shows each with its place, finds the stored choice
// again, and stores the ticks with the session's primary first.
TEST(ChooseMonitors, ListsEveryMonitorAndStoresTheChoicePrimaryFirst) {
    test::FedMonitors monitors = test::ThreeMonitors();
    HWND owner =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

    struct Run {
        std::vector<bool> ticks; // after the driver's changes
        int primary;
        const wchar_t* stored;
    };
    const Run runs[] = {
        {{false, true, true}, 2, L"\\\\.\\DISPLAY3,-1280,0,0,1024;\\\\.\\DISPLAY2,1920,0,3840,1080"},
        {{true, true, true}, 0, L""},
        {{false, false, false}, 1, L""},
    };
    for (const Run& run : runs) {
        wchar_t selected[kSelectedMonitorsChars] =
            L"\\\\.\\DISPLAY2,1920,0,3840,1080;\\\\.\\DISPLAY1,0,0,1920,1080";
        _MONITOR_CHOICE_ACTION action{kEditExisting, selected, kSelectedMonitorsChars};
        std::vector<std::wstring> rows;
        std::vector<bool> opened;
        std::wstring primaryAtOpening;
        test::WhileModal<INT_PTR>(
            [&] {
                return DialogBoxParamW(test::PelorinDll(), MAKEINTRESOURCEW(IDD_CHOOSE_MONITORS), owner,
                                       ChooseMonitorsDialogProc, reinterpret_cast<LPARAM>(&action));
            },
            [&] {
                HWND dialog = test::WaitForDialog(L"Choose Monitors");
                ASSERT_NE(dialog, nullptr);
                HWND list = GetDlgItem(dialog, IDC_MONITORS_LIST);
                for (int i = 0; i < ListView_GetItemCount(list); ++i) {
                    wchar_t device[40] = L"", size[40] = L"", place[40] = L"";
                    ListView_GetItemText(list, i, 0, device, 40);
                    ListView_GetItemText(list, i, 1, size, 40);
                    ListView_GetItemText(list, i, 2, place, 40);
                    rows.push_back(std::wstring(device) + L" " + size + L" at " + place);
                    opened.push_back(ListView_GetCheckState(list, i) != 0);
                    ListView_SetCheckState(list, i, run.ticks[static_cast<size_t>(i)]);
                }
                primaryAtOpening = SelectedText(dialog, IDC_MONITORS_PRIMARY);
                Choose(dialog, IDC_MONITORS_PRIMARY, run.primary);
                SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            });
        EXPECT_EQ(rows, (std::vector<std::wstring>{L"\\\\.\\DISPLAY1 1920 x 1080 at 0, 0",
                                                   L"\\\\.\\DISPLAY2 1920 x 1080 at 1920, 0",
                                                   L"\\\\.\\DISPLAY3 1280 x 1024 at -1280, 0"}));
        EXPECT_EQ(opened, (std::vector<bool>{true, true, false}));
        EXPECT_EQ(primaryAtOpening, L"\\\\.\\DISPLAY2");
        EXPECT_EQ(action.Result, kEditAccepted);
        EXPECT_STREQ(selected, run.stored);
    }
    DestroyWindow(owner);
}

} // namespace
