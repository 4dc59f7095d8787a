// How soon a woken computer's client starts: from the moment a loopback
// listener standing for the computer begins to answer to the creation of the
// stand-in client's process, over a few launches whose wait had already
// found the computer refusing. The wake-up packet goes to a loopback UDP
// socket through its seam.
#include "bench.h"
#include "ground/account.h"
#include "ground/text.h"
#include "launch/launch_worker.h"
#include "launch/wake_up.h"
#include "loopback.h"
#include "sample_docklet.h"
#include "seams_scope.h"
#include "test_support.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

namespace {

double Milliseconds(const FILETIME& time) {
    return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) /
           10000.0;
}

double NowMs() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Milliseconds(now);
}

} // namespace

void bench::WakeAnswer() {
    test::TempFolder records;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
    test::LoopbackDatagrams packets;
    if (!packets.Ready()) {
        printf("wake: FAILED, no loopback UDP socket\n");
        return;
    }
    test::SeamsScope seams([&](Seams& s) {
        s.wakeAddress = L"127.0.0.1";
        s.wakePort = packets.Port();
        s.wakeLimitMs = 600000;
        s.wakePollMs = kWakePollMs;
        s.launchBeforeStartMs = 0;
        s.launchBeforeDeleteMs = 300;
    });
    test::SampleDocklet docklet(test::MakeDockletWindow());
    _ACCOUNT_DATA* account = docklet.AddAccount();
    FormatText(account->AccountName, std::size(account->AccountName), L"Bench wake %lu",
               GetCurrentProcessId());
    account->WakeOnLan = 1;
    CopyText(account->WakeMac, L"00-11-22-AA-BB-CC");
    CopyText(account->WakeAddress, L"255.255.255.255"); // never used while the seam is set

    const int runs = 5;
    std::vector<double> times;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        test::LoopbackListener computer(test::LoopbackListener::kClosed);
        CopyText(account->ComputerName, computer.Address().c_str());
        ConnectAccount(&docklet, account);
        if (!computer.Ready() || packets.Receive(30000).empty()) {
            ++failed;
            StopLaunches(&docklet);
            continue;
        }
        Sleep(400); // the wait has found the computer refusing by now
        double answered = NowMs();
        computer.Listen();
        bool ended =
            test::PumpUntil(60000, [&] { return test::PeekHandle(account->hLaunchThread) == nullptr; });
        HANDLE process = test::PeekHandle(account->hSessionProcess);
        FILETIME created, exited, kernel, user;
        if (!ended || !process || !GetProcessTimes(process, &created, &exited, &kernel, &user)) {
            ++failed;
        } else {
            times.push_back(Milliseconds(created) - answered);
        }
        if (process) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 30000);
        }
        while (!packets.Receive(0).empty()) {
        }
    }
    StopLaunches(&docklet);
    std::sort(times.begin(), times.end());
    printf("Wake-up wait (stand-in client, loopback listener, a connect every %lu ms):\n",
           static_cast<unsigned long>(kWakePollMs));
    if (!times.empty())
        printf("  first answer to the client's start %6.0f ms (median of %d), %6.0f ms at most\n",
               times[times.size() / 2], static_cast<int>(times.size()), times.back());
    if (failed)
        printf("  FAILED: %d of %d launches started no client\n", failed, runs);

    test::DeleteLaunchFilesOf(account->AccountName);
    ReleaseAccounts(&docklet);
    devhost::ResetStates();
    devhost::ClearCalls();
    DestroyWindow(docklet.hwndDocklet);
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", nullptr);
}
