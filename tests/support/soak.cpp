#include "soak.h"
#include "dialog_driver.h"
#include "docklet_exports.h"
#include "modal.h"
#include "process_usage.h"
#include "seams_scope.h"
#include "test_support.h"

#include "docklet/exports.h"
#include "ground/text.h"
#include "launch/launch_worker.h"
#include "render/icon_refresh.h"
#include "res/resource.h"

#include <algorithm>
#include <cstdio>

namespace test {

namespace {

HANDLE Peek(UniqueHandle& field) {
    return test::PeekHandle(field);
}

// Opens the settings sheet, lets step() work on it and cancels it; false when
// it never showed.
template <typename Step> bool WithSheet(void* instance, Step step) {
    bool shown = false;
    WhileModal<INT_PTR>([&] { return Exports().OnConfigure(instance); },
                        [&] {
                            HWND sheet = WaitForDialog(L"Configure Pelorin");
                            if (!sheet)
                                return;
                            shown = step(sheet);
                            CloseModals(sheet);
                            PressCancel(sheet);
                            WaitUntilGone(sheet);
                        });
    return shown;
}

} // namespace

Soak::Soak() : window_(MakeDockletWindow()), local_(window_) {
    std::wstring ini = folder_.File(L"dock.ini");
    WriteBytes(ini, "[Docklet1]\r\nAccounts=3\r\nCurrentAccount=1\r\nA0-AccountName=One\r\n"
                    "A1-AccountName=Two\r\nA2-AccountName=Three\r\n");
    std::string path = Narrow(ini);
    instance_ = Exports().OnCreate(window_, PelorinDll(), &path[0], const_cast<char*>("Docklet1"));

    wchar_t old[MAX_PATH] = L"";
    if (GetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", old, MAX_PATH) < MAX_PATH)
        oldRecords_ = old;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records_.Path().c_str());
    seams_.Set([&](Seams& s) {
        s.launchBeforeStartMs = 100;
        s.launchBeforeDeleteMs = 400;
    });

    devhost::SetRelativeFolder(".\\Docklets\\Pelorin\\");
    local_.AddAccount(AccountBuilder()
                          .Name(L"Soak " + std::to_wstring(GetCurrentProcessId()))
                          .Computer(L"soak.example.test")
                          .Build());
    local_.CurrentAccount = 0;
}

Soak::~Soak() {
    StopLaunches(&local_);
    for (unsigned i = 0; i < local_.AccountList.GetCount(); ++i) {
        _ACCOUNT_DATA* account = local_.AccountList[i];
        if (HANDLE process = Peek(account->hSessionProcess)) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 10000);
        }
    }
    ReleaseAccounts(&local_);
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", oldRecords_.empty() ? nullptr : oldRecords_.c_str());
    Exports().OnDestroy(instance_, window_);
    devhost::ResetStates();
    devhost::ClearCalls();
    DestroyWindow(window_);
}

void Soak::NoteGdiObjects(bool on) {
    noting_ = on;
}

std::vector<DWORD> Soak::TakeGdiReadings() {
    std::vector<DWORD> readings;
    readings.swap(gdiReadings_);
    return readings;
}

void Soak::Cycled() {
    if (!noting_)
        return;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    gdiReadings_.push_back(GdiObjectCount());
}

int Soak::IconRefreshes(int cycles) {
    // A refresh counts once the host has received its overlay.
    int received = 0;
    devhost::ClearCalls();
    for (int i = 0; i < cycles; ++i) {
        RefreshDockIcon(&local_);
        received += static_cast<int>(devhost::CallsNamed("DockletSetImageOverlay").size());
        devhost::ClearCalls();
        Cycled();
    }
    return received;
}

int Soak::MenuOpens(int cycles) {
    auto rightClick = Exports().OnRightButtonClick;
    for (int i = 0; i < cycles; ++i) {
        bool shown = false;
        WhileModal<BOOL>(
            [&] {
                POINT cursor{10, 10};
                SIZE size{128, 128};
                return rightClick(instance_, &cursor, &size);
            },
            [&] {
                HWND menu = WaitForWindow(L"#32768", nullptr, 30000);
                if (!menu)
                    return;
                shown = true;
                PostKey(menu, VK_ESCAPE);
            });
        if (!shown)
            return i;
        Cycled();
    }
    return cycles;
}

int Soak::SettingsSheets(int cycles) {
    for (int i = 0; i < cycles; ++i) {
        bool shown = WithSheet(instance_, [](HWND sheet) {
            for (int page = 1; page < static_cast<int>(TabTitles(sheet).size()); ++page)
                SelectPage(sheet, page);
            SelectPage(sheet, 0);
            return true;
        });
        if (!shown)
            return i;
        Cycled();
    }
    return cycles;
}

int Soak::AccountEditors(int cycles) {
    for (int i = 0; i < cycles; ++i) {
        bool shown = WithSheet(instance_, [](HWND sheet) {
            SelectPage(sheet, 0);
            HWND general = CurrentPage(sheet);
            Click(general, IDC_ADD_ACCOUNT);
            HWND editor = WaitForDialog(L"Connection Settings");
            if (!editor)
                return false;
            PressCancel(editor);
            WaitUntilGone(editor);
            SendMessageW(general, WM_NULL, 0, 0); // the click's handler has ended
            return true;
        });
        if (!shown)
            return i;
        Cycled();
    }
    return cycles;
}

int Soak::Launches(int cycles) {
    _ACCOUNT_DATA* account = local_.AccountList[0];
    for (int i = 0; i < cycles; ++i) {
        OnLeftButtonClick(&local_, nullptr, nullptr);
        bool done = PumpUntil(60000, [&] { return Peek(account->hLaunchThread) == nullptr; });
        HANDLE process = Peek(account->hSessionProcess);
        if (!done || !process)
            return i;
        // The worker has let go of the account; waiting for its thread to
        // end as well keeps a thread on its way out from being counted.
        StopLaunches(&local_);
        // The next click finds this client ended, closes its handle and
        // starts another.
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 30000);
        devhost::ClearCalls();
        Cycled();
    }
    return cycles;
}

GdiTrend GdiTrendOf(DWORD before, const std::vector<DWORD>& afterEachCycle) {
    GdiTrend trend;
    if (afterEachCycle.empty())
        return trend;
    std::vector<long> increases;
    DWORD last = before;
    for (DWORD count : afterEachCycle) {
        long increase = static_cast<long>(count) - static_cast<long>(last);
        increases.push_back(increase);
        trend.growingCycles += increase > 0;
        last = count;
    }
    trend.growth = static_cast<long>(last) - static_cast<long>(before);
    std::sort(increases.begin(), increases.end());
    size_t middle = increases.size() / 2;
    trend.medianPerCycle =
        increases.size() % 2 ? increases[middle] : (increases[middle - 1] + increases[middle]) / 2.0;
    return trend;
}

std::string GdiTrend::Describe() const {
    char text[160];
    std::snprintf(text, sizeof text, "median increase %.1f a cycle, %+ld in all, %d cycles grew",
                  medianPerCycle, growth, growingCycles);
    return text;
}

} // namespace test
