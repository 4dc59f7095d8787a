// Calls into the host run in the host's own awareness of the display's scale,
// also while a Pelorin window of another awareness is open around them: the
// account menu, the hotkey's menu and the settings sheet each call the host
// from inside (the mouse lock, the icon's refresh, the attention animation,
// Remove Entry, the host's image browser).
//
// The test's thread is made unaware of the scale, as an older dock's is, and
// the docklet's windows are made with a context the system offers (Wine
// offers per monitor awareness of version 1 only; the seam asks for it
// there). The host of this program records the thread's awareness at each
// call: every call on the test's thread must find it unaware.
#include "dialog_driver.h"
#include "docklet/exports.h"
#include "docklet/hotkeys.h"
#include "ground/dpi_awareness.h"
#include "ground/hotkey_registry.h"
#include "ground/hotkeys.h"
#include "ground/worker_group.h"
#include "host_services.h"
#include "launch/launch_worker.h"
#include "modal.h"
#include "res/resource.h"
#include "sample_docklet.h"
#include "seams_scope.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

// DPI_AWARENESS_UNAWARE and the system's DPI_AWARENESS_CONTEXT values.
constexpr int kUnaware = 0;
const HANDLE kUnawareContext = reinterpret_cast<HANDLE>(-1);
const HANDLE kPerMonitorV1Context = reinterpret_cast<HANDLE>(-3);
const HANDLE kPerMonitorV2Context = reinterpret_cast<HANDLE>(-4);

struct ThreadContext {
    HANDLE(WINAPI* set)(HANDLE) = nullptr;
    HANDLE(WINAPI* get)() = nullptr;
    BOOL(WINAPI* isValid)(HANDLE) = nullptr;
    int(WINAPI* awarenessOf)(HANDLE) = nullptr;

    ThreadContext() {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        Find(set, user32, "SetThreadDpiAwarenessContext");
        Find(get, user32, "GetThreadDpiAwarenessContext");
        Find(isValid, user32, "IsValidDpiAwarenessContext");
        Find(awarenessOf, user32, "GetAwarenessFromDpiAwarenessContext");
    }
    template <typename F> static void Find(F& function, HMODULE module, const char* name) {
        function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    bool Usable() const { return set && get && isValid && awarenessOf; }
    int Thread() const { return awarenessOf(get()); }
};

// The presses of the Down key that reach an entry of the menu of one account:
// the first reaches the account, the separator is passed over.
constexpr int kDownsToAccount = 1;
constexpr int kDownsToRemove = 4;
constexpr int kDownsToSettings = 5;

class HostAwareness : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!context.Usable())
            GTEST_SKIP() << "this system has no awareness per thread: the windows are made as before";
        // The windows' context: the docklet's own where the system offers it, else version 1.
        if (!context.isValid(kPerMonitorV2Context)) {
            if (!context.isValid(kPerMonitorV1Context))
                GTEST_SKIP() << "this system offers no awareness per monitor";
            seams.Set([&](Seams& s) { s.windowDpiContext = kPerMonitorV1Context; });
        }
        previous = context.set(kUnawareContext);
        ASSERT_NE(previous, nullptr);
        ASSERT_EQ(context.Thread(), kUnaware);

        SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
        seams.Set([&](Seams& s) {
            s.launchBeforeStartMs = 50;
            s.launchBeforeDeleteMs = 200;
        });
        devhost::ClearCalls();
        devhost::ResetStates();
        devhost::SetBrowseAnswer(false, "");
        window = test::MakeDockletWindow();
        docklet = std::make_unique<test::SampleDocklet>(window);
        docklet->hInstance = test::PelorinDll();
        docklet->AddAccount(test::AccountBuilder().Name(L"Alpha").Computer(L"127.0.0.1:1").Build());
        docklet->CurrentAccount = 0;
        docklet->ConnectOnSelect = 1;
        docklet->MenuHotkey = 0; // the hotkey's press is posted to the window: no key needed
        StartHotkeys(docklet.get());
    }
    void TearDown() override {
        if (docklet) {
            docklet->StopParts(Deadline(kStopWaitMs));
            for (unsigned i = 0; i < docklet->AccountList.GetCount(); ++i)
                if (HANDLE client = docklet->AccountList[i]->hSessionProcess.get())
                    TerminateProcess(client, 0);
            docklet.reset();
        }
        if (window)
            DestroyWindow(window);
        devhost::ResetStates();
        devhost::ClearCalls();
        SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", nullptr);
        if (previous)
            context.set(previous);
    }

    // Opens the account menu (with a right click on the icon, or with the
    // menu's hotkey) and goes down downs entries and chooses; a sheet the
    // choice opens is handed to sheetDriver.
    void ChooseInMenu(bool byHotkey, int downs, std::function<void(HWND)> sheetDriver = nullptr) {
        HWND keys = FindWindowExW(HWND_MESSAGE, nullptr, HotkeyRegistry::kClassName, nullptr);
        ASSERT_TRUE(!byHotkey || keys) << "the hotkey window was not made";
        test::WhileModal<int>(
            [&] {
                if (byHotkey)
                    SendMessageW(keys, WM_HOTKEY, HotkeyRegistry::kMenuId,
                                 MAKELPARAM(MOD_CONTROL | MOD_ALT, 'Q'));
                else {
                    POINT cursor{5, 5};
                    SIZE size{128, 128};
                    OnRightButtonClick(docklet.get(), &cursor, &size);
                }
                return 0;
            },
            [&] {
                HWND menu = test::WaitForWindow(L"#32768", nullptr);
                EXPECT_NE(menu, nullptr) << "the menu never showed";
                if (!menu)
                    return;
                for (int i = 0; i < downs; ++i)
                    test::PostKey(menu, VK_DOWN);
                test::PostKey(menu, VK_RETURN);
                if (!sheetDriver)
                    return;
                HWND sheet = test::WaitForDialog(L"Configure Pelorin", 30000);
                EXPECT_NE(sheet, nullptr) << "the sheet never showed";
                if (sheet)
                    sheetDriver(sheet);
            });
    }

    // Every recorded call made on the test's thread, with the awareness each found.
    std::multiset<std::pair<std::string, int>> CallsHere() const {
        std::multiset<std::pair<std::string, int>> calls;
        for (const devhost::HostCall& call : devhost::Calls())
            if (call.thread == GetCurrentThreadId())
                calls.insert({call.name, call.awareness});
        return calls;
    }

    // The recorded calls on the test's thread that did not run unaware.
    std::string CallsInAnotherAwareness() const {
        std::string wrong;
        for (const auto& call : CallsHere())
            if (call.second != kUnaware)
                wrong += call.first + " (awareness " + std::to_string(call.second) + ") ";
        return wrong;
    }

    size_t Count(const char* name) const {
        size_t count = 0;
        for (const auto& call : CallsHere())
            count += call.first == name;
        return count;
    }

    ThreadContext context;
    HANDLE previous = nullptr;
    test::TempFolder records;
    HWND window = nullptr;
    std::unique_ptr<test::SampleDocklet> docklet;
    test::SeamsScope seams;
};

// The right click's menu and the hotkey's: each locks the mouse effects
// around the menu; choosing the account refreshes the icon and connects it
// (the attention animation), Remove Entry asks the host to remove the icon.
TEST_F(HostAwareness, TheMenusCallTheHostInItsOwnAwareness) {
    for (bool byHotkey : {false, true}) {
        SCOPED_TRACE(byHotkey ? "the hotkey's menu" : "the right click's menu");
        devhost::ClearCalls();
        ChooseInMenu(byHotkey, kDownsToAccount);
        ASSERT_TRUE(test::PumpUntil(60000, [&] { return IsAccountConnected(docklet->AccountList[0]); }));
        StopLaunches(docklet.get());
        ChooseInMenu(byHotkey, kDownsToRemove);
        EXPECT_EQ(Count("DockletLockMouseEffect"), 4u);
        EXPECT_EQ(Count("DockletSetImageOverlay"), 1u) << "the choice refreshes the icon";
        EXPECT_EQ(Count("DockletDoAttentionAnimation"), 1u) << "the choice connects";
        EXPECT_EQ(Count("DockletRemoveSelf"), 1u);
        EXPECT_EQ(CallsInAnotherAwareness(), "");
        EXPECT_EQ(context.Thread(), kUnaware) << "the thread's own awareness comes back";
        if (HANDLE client = docklet->AccountList[0]->hSessionProcess.get()) {
            TerminateProcess(client, 0);
            WaitForSingleObject(client, 10000);
        }
    }
}

// The settings sheet, opened from the hotkey's menu: the Icons page's and the
// account editor's Browse ask the host's image browser from the pages' own
// messages; OK refreshes the icon before the sheet's scope ends.
TEST_F(HostAwareness, TheSettingsSheetCallsTheHostInItsOwnAwareness) {
    bool browsed = false;
    ChooseInMenu(true, kDownsToSettings, [&](HWND sheet) {
        for (int page = 0; page < static_cast<int>(test::TabTitles(sheet).size()); ++page) {
            test::SelectPage(sheet, page);
            if (GetDlgItem(test::CurrentPage(sheet), IDC_ICONS_BACKGROUND_BROWSE))
                break;
        }
        test::Click(test::CurrentPage(sheet), IDC_ICONS_BACKGROUND_BROWSE);
        browsed =
            test::PumpUntil(15000, [] { return !devhost::CallsNamed("DockletBrowseForImage").empty(); });
        test::SelectPage(sheet, 0);
        test::Click(test::CurrentPage(sheet), IDC_ADD_ACCOUNT);
        if (HWND editor = test::WaitForDialog(L"Connection Settings", 15000)) {
            test::Click(test::CurrentPage(editor), IDC_ACCOUNT_IMAGE_BROWSE);
            test::PumpUntil(15000, [] { return devhost::CallsNamed("DockletBrowseForImage").size() == 2; });
            test::PressCancel(editor);
            test::WaitUntilGone(editor, 15000);
        }
        test::CloseModals(sheet);
        test::PressOk(sheet);
        if (!test::WaitUntilGone(sheet, 15000)) {
            ADD_FAILURE() << "the sheet was left open";
            test::CloseModals(sheet);
            test::PressCancel(sheet);
        }
    });
    EXPECT_TRUE(browsed) << "the Icons page never asked the host";
    EXPECT_EQ(Count("DockletBrowseForImage"), 2u);
    EXPECT_GE(Count("DockletSetImageOverlay"), 1u) << "OK refreshes the icon";
    EXPECT_EQ(CallsInAnotherAwareness(), "");
    EXPECT_EQ(context.Thread(), kUnaware);
}

} // namespace
