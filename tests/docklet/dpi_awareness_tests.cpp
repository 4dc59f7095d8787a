// The docklet's windows at the display's scale whatever the dock declares:
// the About dialog, the popup menu, the settings sheet and what it opens are
// made aware per monitor, the thread that opened them is given its own
// awareness back, and the process's awareness never changes.
#include "dialog_driver.h"
#include "docklet/exports.h"
#include "ground/docklet.h"
#include "modal.h"
#include "res/resource.h"
#include "sample_docklet.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// DPI_AWARENESS values, as the system documents them.
constexpr int kUnaware = 0;
constexpr int kSystemAware = 1;
constexpr int kPerMonitorAware = 2;

// The awareness functions of Windows 10, looked up as the docklet does.
struct Awareness {
    HANDLE(WINAPI* threadContext)() = nullptr;
    HANDLE(WINAPI* setThreadContext)(HANDLE) = nullptr;
    HANDLE(WINAPI* windowContext)(HWND) = nullptr;
    int(WINAPI* awarenessOf)(HANDLE) = nullptr;
    BOOL(WINAPI* processAwareness)(HANDLE, int*) = nullptr; // shcore's GetProcessDpiAwareness

    Awareness() {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        Find(threadContext, user32, "GetThreadDpiAwarenessContext");
        Find(setThreadContext, user32, "SetThreadDpiAwarenessContext");
        Find(windowContext, user32, "GetWindowDpiAwarenessContext");
        Find(awarenessOf, user32, "GetAwarenessFromDpiAwarenessContext");
        if (HMODULE shcore = LoadLibraryW(L"shcore.dll"))
            Find(processAwareness, shcore, "GetProcessDpiAwareness");
    }
    template <typename F> static void Find(F& function, HMODULE module, const char* name) {
        function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    int Thread() const { return awarenessOf(threadContext()); }
    int Window(HWND window) const { return awarenessOf(windowContext(window)); }
    int Process() const {
        int value = -1;
        return processAwareness && processAwareness(nullptr, &value) == 0 ? value : -1;
    }
};

TEST(DpiAwareness, DockletWindowsArePerMonitorAwareAndTheDockKeepsItsOwn) {
    Awareness awareness;
    if (!awareness.threadContext || !awareness.setThreadContext || !awareness.windowContext ||
        !awareness.awarenessOf)
        GTEST_SKIP() << "this system has no awareness per thread: the windows are made as before";
    // The thread unaware of the scale, as an older dock's is. (Wine starts a
    // program that declares nothing per monitor aware, where Windows starts
    // it unaware.)
    const int process = awareness.Process();
    HANDLE programs =
        awareness.setThreadContext(reinterpret_cast<HANDLE>(-1)); // DPI_AWARENESS_CONTEXT_UNAWARE
    ASSERT_NE(programs, nullptr);
    ASSERT_EQ(awareness.Thread(), kUnaware);

    HWND owner = test::MakeDockletWindow();
    test::SampleDocklet docklet(owner);
    docklet.hInstance = test::PelorinDll();
    docklet.AddAccount(L"Alpha");
    docklet.CurrentAccount = 0;

    int about = -1, menu = -1, sheet = -1, editor = -1, colour = -1;
    int threadInside = -1;
    test::WhileModal<INT_PTR>([&] { return OnAbout(&docklet); },
                              [&] {
                                  HWND dialog = test::WaitForDialog(L"About Pelorin v0.1.0.5b");
                                  ASSERT_NE(dialog, nullptr);
                                  about = awareness.Window(dialog);
                                  PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                              });
    EXPECT_EQ(awareness.Thread(), kUnaware) << "after About";

    test::WhileModal<BOOL>(
        [&] {
            POINT cursor{5, 5};
            SIZE size{128, 128};
            return OnRightButtonClick(&docklet, &cursor, &size);
        },
        [&] {
            HWND popup = test::WaitForWindow(L"#32768", nullptr);
            ASSERT_NE(popup, nullptr);
            menu = awareness.Window(popup);
            test::PostKey(popup, VK_ESCAPE);
        });
    EXPECT_EQ(awareness.Thread(), kUnaware) << "after the menu";

    test::WhileModal<INT_PTR>([&] { return OnConfigure(&docklet); },
                              [&] {
                                  HWND shown = test::WaitForDialog(L"Configure Pelorin");
                                  ASSERT_NE(shown, nullptr);
                                  sheet = awareness.Window(shown);
                                  // Add opens the account editor from the page's own messages.
                                  test::Click(test::CurrentPage(shown), IDC_ADD_ACCOUNT);
                                  HWND opened = test::WaitForDialog(L"Connection Settings");
                                  ASSERT_NE(opened, nullptr);
                                  editor = awareness.Window(opened);
                                  test::PressCancel(opened);
                                  test::WaitUntilGone(opened);
                                  // The colour dialog does not follow a change of scale.
                                  test::SelectPage(shown, 1);
                                  test::Click(test::CurrentPage(shown), IDC_FONT_COLOR);
                                  HWND colours = test::WaitForDialog(L"Color");
                                  ASSERT_NE(colours, nullptr);
                                  colour = awareness.Window(colours);
                                  PostMessageW(colours, WM_COMMAND, IDCANCEL, 0);
                                  test::WaitUntilGone(colours);
                                  test::PressCancel(shown);
                              });
    threadInside = awareness.Thread();

    EXPECT_EQ(about, kPerMonitorAware);
    EXPECT_EQ(menu, kPerMonitorAware);
    EXPECT_EQ(sheet, kPerMonitorAware);
    EXPECT_EQ(editor, kPerMonitorAware) << "what a sheet opens takes the sheet's awareness";
    EXPECT_EQ(colour, kSystemAware);
    EXPECT_EQ(threadInside, kUnaware) << "after the sheet";
    EXPECT_EQ(awareness.Process(), process) << "the process keeps its awareness";
    awareness.setThreadContext(programs);
    DestroyWindow(owner);
}

} // namespace
