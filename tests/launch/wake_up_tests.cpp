// Waking the computer before its client starts, with real worker threads and
// the stand-in Remote Desktop client, on the loopback address only.
#include "docklet_exports.h"
#include "launching.h"
#include "seams_scope.h"

#include <gtest/gtest.h>

namespace {

using namespace launch_test;
// ---- Waking the computer before connecting, on the loopback address only:
// the packet goes through its seam to a UDP listener on 127.0.0.1, and the
// computer is a TCP port on 127.0.0.1.

// The wake-up packet the tests expect for 00-11-22-AA-BB-CC: six 0xFF bytes,
// then the address sixteen times.
std::vector<unsigned char> ExpectedPacket() {
    std::vector<unsigned char> packet(6, 0xFF);
    for (int i = 0; i < 16; ++i)
        packet.insert(packet.end(), {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC});
    return packet;
}

class Waking : public Launching {
  protected:
    void SetUp() override {
        Launching::SetUp();
        ASSERT_TRUE(packets.Ready());
        seams.Set([&](Seams& s) {
            s.wakeAddress = L"127.0.0.1";
            s.wakePort = packets.Port();
            s.launchBeforeStartMs = 0;
            s.launchBeforeDeleteMs = 300;
        });
    }
    void TearDown() override { Launching::TearDown(); }
    _ACCOUNT_DATA* WakingAccount(const wchar_t* computer, const wchar_t* mac = L"00-11-22-AA-BB-CC") {
        _ACCOUNT_DATA* account = NewAccount(L"wake", computer);
        account->WakeOnLan = 1;
        CopyText(account->WakeMac, mac);
        // The configured destination is never used while the seam is set;
        // a real broadcast address here would show any leak past it.
        CopyText(account->WakeAddress, L"255.255.255.255");
        return account;
    }
    test::LoopbackDatagrams packets;
};

// Every written form of the address gives the same 102 bytes; a stored value
// that is no MAC address sends nothing and connects as usual.
TEST_F(Waking, ThePacketForEachFormOfTheAddress) {
    test::LoopbackListener computer(test::LoopbackListener::kListening);
    ASSERT_TRUE(computer.Ready());
    for (const wchar_t* form :
         {L"00:11:22:aa:bb:cc", L"00-11-22-AA-BB-CC", L"001122AABBCC", L"001122aabbcc"}) {
        SCOPED_TRACE(test::Narrow(form));
        _ACCOUNT_DATA* account = WakingAccount(computer.Address().c_str(), form);
        ConnectAccount(&docklet, account);
        std::vector<unsigned char> packet = packets.Receive(30000);
        ASSERT_EQ(packet.size(), 102u);
        EXPECT_EQ(packet, ExpectedPacket());
        EXPECT_NE(LaunchedClient(account), 0u) << "the computer answers: the client starts";
    }
    for (const wchar_t* stored : {L"office pc", L"00-11-22-AA-BB-CC-DD", L""}) {
        SCOPED_TRACE(test::Narrow(stored));
        _ACCOUNT_DATA* account = WakingAccount(L"host.example.test", stored);
        ConnectAccount(&docklet, account);
        EXPECT_NE(LaunchedClient(account), 0u) << "connects as usual";
        EXPECT_TRUE(packets.Receive(0).empty()) << "nothing was sent before the client started";
    }
    EXPECT_EQ(Attention(), 7);
}

// A computer that starts answering later: the click returns at once and
// plays the animation, the packet goes first, and the client starts once the
// computer answers. The limit is far beyond the test's bounds, so a client
// that starts at all started on the answer.
TEST_F(Waking, TheClientStartsOnceTheComputerAnswers) {
    seams.Set([&](Seams& s) {
        s.wakeLimitMs = 3600000;
        s.wakePollMs = 200;
        s.launchBeforeStartMs = 0;
        s.launchBeforeDeleteMs = 5000;
    }); // the client reads the file before it goes
    test::LoopbackListener computer(test::LoopbackListener::kClosed);
    ASSERT_TRUE(computer.Ready());
    _ACCOUNT_DATA* account = WakingAccount(computer.Address().c_str());
    ConnectAccount(&docklet, account);
    EXPECT_EQ(Attention(), 1);
    EXPECT_NE(Peek(account->hLaunchThread), nullptr) << "the click returned with the worker waiting";
    EXPECT_EQ(packets.Receive(30000), ExpectedPacket());
    // The computer refuses until it listens; no client meanwhile.
    EXPECT_TRUE(Clients().empty()) << "no client while the computer does not answer";
    EXPECT_EQ(Peek(account->hSessionProcess), nullptr);
    EXPECT_TRUE(test::FileExists(PathFor(account->AccountName))) << "the file waits with the launch";

    ASSERT_TRUE(computer.Listen());
    DWORD client = LaunchedClient(account);
    ASSERT_NE(client, 0u) << "the client starts on the answer";
    // The client records the file it read once it has read it.
    std::wstring wanted = L"full address:s:" + computer.Address() + L"\r\n";
    std::wstring text;
    EXPECT_TRUE(test::PumpUntil(30000,
                                [&] {
                                    std::vector<unsigned char> bytes = RecordedFile(client);
                                    text.assign(reinterpret_cast<const wchar_t*>(bytes.data()),
                                                bytes.size() / 2);
                                    return text.find(wanted) != std::wstring::npos;
                                }))
        << "the client got this computer's file: " << test::Narrow(text);
    EXPECT_EQ(Clients().size(), 1u);
}

// A computer that never answers: the client starts at the limit all the same.
TEST_F(Waking, TheClientStartsAtTheLimitWhenTheComputerNeverAnswers) {
    seams.Set([&](Seams& s) {
        s.wakeLimitMs = 1500;
        s.wakePollMs = 200;
    });
    test::LoopbackListener computer(test::LoopbackListener::kClosed);
    ASSERT_TRUE(computer.Ready());
    _ACCOUNT_DATA* account = WakingAccount(computer.Address().c_str());
    DWORD clicked = GetTickCount();
    ConnectAccount(&docklet, account);
    EXPECT_EQ(Attention(), 1);
    EXPECT_EQ(packets.Receive(30000), ExpectedPacket());
    DWORD client = LaunchedClient(account);
    ASSERT_NE(client, 0u) << "the client starts at the limit";
    EXPECT_GE(GetTickCount() - clicked, 1500u) << "not before the limit";
    EXPECT_EQ(Clients(), std::set<DWORD>{client});
}

// A stop during the wait ends it at once: no client, and the file goes.
TEST_F(Waking, StopDuringTheWaitEndsItWithoutAClient) {
    seams.Set([&](Seams& s) {
        s.wakeLimitMs = 3600000;
        s.wakePollMs = 200;
    });
    test::LoopbackListener computer(
        test::LoopbackListener::kFull); // silent: each try runs its whole time-out
    ASSERT_TRUE(computer.Ready());
    _ACCOUNT_DATA* account = WakingAccount(computer.Address().c_str());
    ConnectAccount(&docklet, account);
    EXPECT_EQ(packets.Receive(30000), ExpectedPacket());
    ASSERT_TRUE(test::FileExists(PathFor(account->AccountName)));

    StopLaunches(&docklet, Deadline(kStopWaitMs));
    EXPECT_EQ(docklet.Launches, nullptr);
    EXPECT_EQ(Peek(account->hLaunchThread), nullptr) << "the worker ended within the deadline";
    EXPECT_EQ(Peek(account->hSessionProcess), nullptr) << "no client after a stop in the wait";
    EXPECT_FALSE(test::FileExists(PathFor(account->AccountName)));
    EXPECT_TRUE(Clients().empty());
}

// Every datagram that has come to packets, the first waited for up to ms.
size_t CountPackets(test::LoopbackDatagrams& packets, unsigned long ms) {
    size_t count = 0;
    for (unsigned long wait = ms; !packets.Receive(wait).empty(); wait = 0)
        ++count;
    return count;
}

// A computer that never answers within a wait of 5 s: the packet goes at 0,
// 1 and 3 s (the next would go at 7 s), a lost datagram thus made good.
TEST_F(Waking, ThePacketIsRepeatedDuringTheWait) {
    seams.Set([&](Seams& s) {
        s.wakeLimitMs = 5000;
        s.wakePollMs = kWakePollMs;
    });
    test::LoopbackListener computer(test::LoopbackListener::kClosed);
    ASSERT_TRUE(computer.Ready());
    _ACCOUNT_DATA* account = WakingAccount(computer.Address().c_str());
    ConnectAccount(&docklet, account);
    ASSERT_NE(LaunchedClient(account), 0u);
    EXPECT_EQ(CountPackets(packets, 30000), 3u);
}

// The computer starts answering after the wait has found it refusing: the
// client starts on that answer, long before the next try of a wait that tried
// every 3 s would come. (The precise figure is in `make bench`.)
TEST_F(Waking, TheFirstAnswerIsSeenAtOnce) {
    seams.Set([&](Seams& s) {
        s.wakeLimitMs = 3600000;
        s.wakePollMs = kWakePollMs;
        s.launchBeforeStartMs = 0;
        s.launchBeforeDeleteMs = 5000;
    });
    test::LoopbackListener computer(test::LoopbackListener::kClosed);
    ASSERT_TRUE(computer.Ready());
    _ACCOUNT_DATA* account = WakingAccount(computer.Address().c_str());
    ConnectAccount(&docklet, account);
    EXPECT_EQ(packets.Receive(30000), ExpectedPacket());
    Sleep(400); // the computer has refused the first tries
    ASSERT_EQ(Peek(account->hSessionProcess), nullptr);
    FILETIME listened;
    GetSystemTimeAsFileTime(&listened);
    ASSERT_TRUE(computer.Listen());
    DWORD client = LaunchedClient(account);
    ASSERT_NE(client, 0u);
    FILETIME created, exited, kernel, user;
    ASSERT_TRUE(GetProcessTimes(Peek(account->hSessionProcess), &created, &exited, &kernel, &user));
    EXPECT_LT(Milliseconds(created), Milliseconds(listened) + 1500)
        << "the client started " << Milliseconds(created) - Milliseconds(listened) << " ms after the answer";
}

// An account that goes through a gateway: the listener standing for its
// computer sees no connection, and the client starts when the wait is over.
TEST_F(Waking, AGatewayAccountIsNotTriedAndWaitsTheWholeLimit) {
    seams.Set([&](Seams& s) {
        s.wakeLimitMs = 1500;
        s.wakePollMs = kWakePollMs;
    });
    test::LoopbackListener computer(test::LoopbackListener::kListening);
    test::LoopbackListener gateway(test::LoopbackListener::kListening);
    ASSERT_TRUE(computer.Ready() && gateway.Ready());
    _ACCOUNT_DATA* account = WakingAccount(computer.Address().c_str());
    account->UseGateway = 1;
    CopyText(account->GatewayHostName, gateway.Address().c_str());
    DWORD clicked = GetTickCount();
    ConnectAccount(&docklet, account);
    EXPECT_EQ(packets.Receive(30000), ExpectedPacket()) << "the packet goes all the same";
    ASSERT_NE(LaunchedClient(account), 0u);
    EXPECT_GE(GetTickCount() - clicked, 1500u) << "the whole wait";
    EXPECT_EQ(computer.AcceptWaiting(), 0u) << "the computer was never tried";
    EXPECT_EQ(gateway.AcceptWaiting(), 0u) << "nor the gateway";
}

// The real DLL, as the dock drives it, with the account's own destination
// (127.0.0.1 and the listener's port, configured as a user would): a left
// click sends the packet there and waits for a computer that does not
// answer; OnDestroy ends the wait within the instance's deadline, and no
// client starts.
TEST(DockletLaunch, OnDestroyDuringTheWakeWaitEndsTheWorker) {
    ASSERT_NE(test::PelorinDll(), nullptr);
    test::LoopbackDatagrams packets;
    test::LoopbackListener computer(test::LoopbackListener::kClosed);
    ASSERT_TRUE(packets.Ready() && computer.Ready());
    test::TempFolder folder, records;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
    wchar_t name[64];
    FormatText(name, 64, L"dll wake %lu", GetCurrentProcessId());
    test::WriteBytes(folder.File(L"dock.ini"),
                     "[Docklet1]\r\nAccounts=1\r\nCurrentAccount=0\r\nA0-AccountName=" + test::Narrow(name) +
                         "\r\nA0-ComputerName=" + test::Narrow(computer.Address()) +
                         "\r\nA0-WakeOnLan=1\r\nA0-WakeMac=00:11:22:aa:bb:cc\r\nA0-WakeAddress=127.0.0.1"
                         "\r\nA0-WakePort=" +
                         std::to_string(packets.Port()) + "\r\n");
    HWND window = test::MakeDockletWindow();
    void* instance = test::Exports().OnCreate(window, test::PelorinDll(),
                                              const_cast<char*>(folder.FileA(L"dock.ini").c_str()),
                                              const_cast<char*>("Docklet1"));
    ASSERT_NE(instance, nullptr);
    std::set<DWORD> before = test::RunningThreads(test::PelorinDll());

    test::Exports().OnLeftButtonClick(instance, nullptr, nullptr);
    std::set<DWORD> started;
    for (DWORD id : test::RunningThreads(test::PelorinDll()))
        if (!before.count(id))
            started.insert(id);
    EXPECT_FALSE(started.empty()) << "the click started a worker";
    EXPECT_EQ(devhost::StateOf(window).attentionCount, 1);
    EXPECT_EQ(packets.Receive(30000), ExpectedPacket()) << "sent to the account's own address and port";

    // OnDestroy waits no longer than the instance's deadline: a worker still
    // running when it returns did not end within it.
    test::Exports().OnDestroy(instance, window);
    EXPECT_EQ(test::StillRunning(started), std::set<DWORD>{});
    EXPECT_EQ(PathFor(name), L"") << "a stopped worker deletes its file";
    EXPECT_TRUE(test::FirstFileName(records.File(L"*.rdp")).empty()) << "no client was started";
    test::DeleteLaunchFilesOf(name);
    devhost::ResetStates();
    DestroyWindow(window);
}

} // namespace
