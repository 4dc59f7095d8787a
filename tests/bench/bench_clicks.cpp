// How long OnLeftButtonClick keeps the host's thread: the median over clicks
// while the account's launch is under way (the click only plays the
// attention animation) and over clicks that each start a worker, next to
// starting a bare thread and closing it once it has ended.
#include "bench.h"
#include "docklet/exports.h"
#include "ground/text.h"
#include "launch/launch_worker.h"
#include "sample_docklet.h"
#include "seams_scope.h"
#include "test_support.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace {

double Microseconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (end.QuadPart - start.QuadPart) * 1e6 / frequency.QuadPart;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// The time one click takes to return.
double TimedClick(_DOCKLET_DATA& docklet) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    OnLeftButtonClick(&docklet, nullptr, nullptr);
    QueryPerformanceCounter(&end);
    devhost::ClearCalls();
    return Microseconds(start, end);
}

HANDLE Peek(UniqueHandle& field) {
    return test::PeekHandle(field);
}

DWORD WINAPI NoWork(LPVOID) {
    return 0;
}

} // namespace

void bench::Clicks() {
    test::TempFolder records;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
    test::SampleDocklet docklet(test::MakeDockletWindow());
    _ACCOUNT_DATA* account = docklet.AddAccount();
    FormatText(account->AccountName, std::size(account->AccountName), L"Bench click %lu",
               GetCurrentProcessId());
    CopyText(account->ComputerName, L"bench.example.test");
    docklet.CurrentAccount = 0;

    // A bare thread: started, waited for and closed.
    std::vector<double> bare;
    for (int i = 0; i < 200; ++i) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        HANDLE thread = CreateThread(nullptr, 0, NoWork, nullptr, 0, nullptr);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        QueryPerformanceCounter(&end);
        bare.push_back(Microseconds(start, end));
    }

    // Clicks that each start a worker, with the tests' short delays; each
    // waits for the client, which is then ended so the next click starts anew.
    test::SeamsScope seams([&](Seams& s) {
        s.launchBeforeStartMs = 100;
        s.launchBeforeDeleteMs = 400;
    });
    std::vector<double> starting;
    int failed = 0; // clicks whose worker never ended or started no client
    for (int i = 0; i < 20; ++i) {
        starting.push_back(TimedClick(docklet));
        bool ended = test::PumpUntil(60000, [&] { return Peek(account->hLaunchThread) == nullptr; });
        HANDLE process = Peek(account->hSessionProcess);
        if (!ended || !process)
            ++failed;
        if (process) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 30000);
        }
    }
    // The next click closes the ended client's handle and starts a worker,
    // which then waits long enough for every click after it to find it under way.
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 600000;
        s.launchBeforeDeleteMs = 600000;
    });
    TimedClick(docklet);
    std::vector<double> underWay;
    for (int i = 0; i < 200; ++i)
        underWay.push_back(TimedClick(docklet));
    StopLaunches(&docklet); // the waiting worker is cancelled and deletes its connection file

    printf("Left click (one account, stand-in client):\n");
    printf("  while its launch is under way %8.0f us (median of 200)\n", Median(underWay));
    printf("  starting a worker             %8.0f us (median of 20)", Median(starting));
    if (failed)
        printf("  FAILED: %d of 20 launches started no client", failed);
    printf("\n");
    printf("  bare thread started and closed %7.0f us (median of 200)\n", Median(bare));

    test::DeleteLaunchFilesOf(account->AccountName);
    ReleaseAccounts(&docklet);
    devhost::ResetStates();
    devhost::ClearCalls();
    DestroyWindow(docklet.hwndDocklet);
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", nullptr);
}
