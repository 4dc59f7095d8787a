// The settings sheet opened through OnConfigure of the real DLL and cancelled,
// over and over: the process's private bytes and handles before and after.
#include "bench.h"
#include "dialog_driver.h"
#include "modal.h"
#include "test_support.h"

#include <psapi.h>

#include <cstdio>
#include <string>

namespace {

typedef void*(__stdcall* OnCreateProc)(HWND, HINSTANCE, char*, char*);
typedef void(__stdcall* OnDestroyProc)(void*, HWND);
typedef INT_PTR(__stdcall* OnConfigureProc)(void*);

struct Usage {
    SIZE_T privateBytes = 0;
    DWORD handles = 0;
    DWORD gdiObjects = 0;
};

Usage Measure() {
    Usage usage;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters))
        usage.privateBytes = counters.PrivateUsage;
    GetProcessHandleCount(GetCurrentProcess(), &usage.handles);
    usage.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    return usage;
}

// Opens the sheet, shows each page once and cancels it.
void OpenAndCancel(void* instance) {
    test::WhileModal<INT_PTR>([&] { return test::DllExport<OnConfigureProc>("OnConfigure")(instance); },
                              [] {
                                  HWND sheet = test::WaitForDialog(L"Configure Pelorin");
                                  if (!sheet)
                                      return;
                                  for (int page : {1, 2, 0})
                                      test::SelectPage(sheet, page);
                                  test::PressCancel(sheet);
                                  test::WaitUntilGone(sheet);
                              });
}

} // namespace

void bench::SettingsSheet() {
    const int kCycles = 200;
    test::TempFolder folder;
    std::wstring ini = folder.File(L"dock.ini");
    test::WriteBytes(ini, "[Docklet1]\r\nAccounts=3\r\nCurrentAccount=1\r\nA0-AccountName=One\r\n"
                          "A1-AccountName=Two\r\nA2-AccountName=Three\r\n");
    HWND window = test::MakeDockletWindow();
    std::string path = test::Narrow(ini);
    void* instance = test::DllExport<OnCreateProc>("OnCreate")(window, test::PelorinDll(), &path[0],
                                                               const_cast<char*>("Docklet1"));
    for (int i = 0; i < 5; ++i) // warm-up: classes, fonts and caches made once
        OpenAndCancel(instance);
    Usage before = Measure();
    for (int i = 0; i < kCycles; ++i)
        OpenAndCancel(instance);
    Usage after = Measure();
    printf("Settings sheet, %d open-and-cancel cycles (every page shown):\n", kCycles);
    printf("  private bytes %10lu -> %10lu  (%+ld KB)\n", static_cast<unsigned long>(before.privateBytes),
           static_cast<unsigned long>(after.privateBytes),
           static_cast<long>((static_cast<long long>(after.privateBytes) - before.privateBytes) / 1024));
    printf("  handles       %10lu -> %10lu\n", before.handles, after.handles);
    printf("  GDI objects   %10lu -> %10lu  (0 where the system does not report them)\n", before.gdiObjects,
           after.gdiObjects);
    test::DllExport<OnDestroyProc>("OnDestroy")(instance, window);
    devhost::ResetStates();
    DestroyWindow(window);
}
