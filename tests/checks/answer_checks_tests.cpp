// Which computers answer, against listeners on the loopback address only.
// Names go through test resolvers that know "localhost" and numeric loopback
// addresses and nothing else, so no test sends a name query.
#include "docklet_exports.h"
#include "loopback.h"
#include "seams_scope.h"
#include "test_support.h"

#include "account_builder.h"
#include "checks/answer_checks.h"
#include "ground/docklet.h"
#include "ground/handles.h"
#include "ground/text.h"
#include "ground/worker_group.h"
#include "process_usage.h"
#include "store/account_defaults.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <memory>
#include <set>
#include <thread>

namespace {

LONG g_resolves = 0;
LONG g_inFlight = 0;
LONG g_mostInFlight = 0;
DWORD g_resolveMs = 0;
// While set, every name query waits on this manual-reset event (bounded).
HANDLE g_resolveGate = nullptr;

// "localhost" gives ::1 and 127.0.0.1, "two.loopback.test" 127.0.0.1 and
// 127.0.0.2; a numeric loopback address gives itself; every other name fails.
bool LoopbackResolver(const wchar_t* host, std::vector<std::wstring>& addresses) {
    InterlockedIncrement(&g_resolves);
    LONG now = InterlockedIncrement(&g_inFlight);
    for (LONG most = g_mostInFlight; now > most; most = g_mostInFlight)
        InterlockedCompareExchange(&g_mostInFlight, now, most);
    if (g_resolveMs)
        Sleep(g_resolveMs);
    if (g_resolveGate)
        WaitForSingleObject(g_resolveGate, 60000);
    InterlockedDecrement(&g_inFlight);
    std::wstring name(host);
    if (name == L"localhost")
        addresses = {L"::1", L"127.0.0.1"};
    else if (name == L"two.loopback.test")
        addresses = {L"127.0.0.1", L"127.0.0.2"}; // the first one given is tried first
    else if (name == L"127.0.0.1" || name == L"::1")
        addresses = {name};
    return !addresses.empty();
}

bool FailingResolver(const wchar_t*, std::vector<std::wstring>&) {
    InterlockedIncrement(&g_resolves);
    return false;
}

void ResetResolverCounts() {
    g_resolves = g_inFlight = g_mostInFlight = 0;
    g_resolveMs = 0;
    g_resolveGate = nullptr;
}

const char* Name(Answer answer) {
    switch (answer) {
    case Answer::kAnswers:
        return "answers";
    case Answer::kNoAnswer:
        return "does not answer";
    case Answer::kNotKnown:
        return "not known";
    case Answer::kThroughGateway:
        return "through a gateway";
    }
    return "?";
}

// "far.test" as a resolver that knows no loopback would give it.
bool FarResolver(const wchar_t*, std::vector<std::wstring>& addresses) {
    addresses = {L"192.0.2.7"};
    return true;
}

// The test programs' guard: the system's resolver is asked only for
// "localhost" and loopback addresses, and only loopback addresses are
// connected to, whatever a resolver gives; every other destination is
// noted for the test's failure (taken here, so this test passes).
TEST(LoopbackGuard, OnlyLoopbackNamesAndAddressesAreResolvedOrReached) {
    test::LoopbackListener listening(test::LoopbackListener::kListening);
    ASSERT_TRUE(listening.Ready());
    const std::wstring port = std::to_wstring(listening.Port());
    struct Case {
        std::wstring computer;
        Resolver resolve;
        Answer expected;
        std::vector<std::string> refused;
    } cases[] = {
        {listening.Address(), SystemResolver, Answer::kAnswers, {}},
        {L"localhost:" + port, SystemResolver, Answer::kAnswers, {}},
        {L"build01.example.test", SystemResolver, Answer::kNoAnswer, {"build01.example.test"}},
        {L"192.0.2.1:" + port, SystemResolver, Answer::kNoAnswer, {"192.0.2.1"}},
        {L"[2001:db8::1]:" + port, SystemResolver, Answer::kNoAnswer, {"2001:db8::1"}},
        {L"far.test:" + port, FarResolver, Answer::kNoAnswer, {"192.0.2.7"}},
    };
    devhost::TakeRefusedDestinations();
    for (const Case& c : cases) {
        SCOPED_TRACE(test::Narrow(c.computer));
        EXPECT_STREQ(Name(CheckComputer(c.computer.c_str(), c.resolve, nullptr, 2000)), Name(c.expected));
        EXPECT_EQ(devhost::TakeRefusedDestinations(), c.refused);
    }
}

TEST(ComputerAddress, HostAndPortAsTheClientReadsThem) {
    struct Case {
        const wchar_t* computer;
        bool readable;
        const wchar_t* host;
        unsigned short port;
    } cases[] = {
        {L"server", true, L"server", 3389},
        {L"server:4000", true, L"server", 4000},
        {L"  10.1.2.3:65535 ", true, L"10.1.2.3", 65535},
        {L"::1", true, L"::1", 3389},
        {L"fe80::1%3", true, L"fe80::1%3", 3389},
        {L"[::1]", true, L"::1", 3389},
        {L"[2001:db8::5]:3390", true, L"2001:db8::5", 3390},
        {L"", false, L"", 0},
        {L"   ", false, L"", 0},
        {L":3389", false, L"", 0},
        {L"server:", false, L"", 0},
        {L"server:0", false, L"", 0},
        {L"server:65536", false, L"", 0},
        {L"server:33a", false, L"", 0},
        {L"server:-1", false, L"", 0},
        {L"[::1", false, L"", 0},
        {L"[::1]x", false, L"", 0},
        {L"[]:3389", false, L"", 0},
    };
    for (const Case& c : cases) {
        std::wstring host;
        unsigned short port = 0;
        bool readable = SplitComputerAddress(c.computer, host, port);
        EXPECT_EQ(readable, c.readable) << test::Narrow(c.computer);
        if (readable && c.readable) {
            EXPECT_EQ(host, c.host) << test::Narrow(c.computer);
            EXPECT_EQ(port, c.port) << test::Narrow(c.computer);
        }
    }
}

TEST(CheckComputer, StatesOfLoopbackListeners) {
    test::LoopbackListener listening(test::LoopbackListener::kListening);
    test::LoopbackListener closed(test::LoopbackListener::kClosed);
    test::LoopbackListener full(test::LoopbackListener::kFull);
    ASSERT_TRUE(listening.Ready() && closed.Ready() && full.Ready());
    auto port = [](const test::LoopbackListener& l) { return std::to_wstring(l.Port()); };
    struct Case {
        std::wstring computer;
        Resolver resolve;
        Answer expected;
    } cases[] = {
        {listening.Address(), SystemResolver, Answer::kAnswers},
        {L"localhost:" + port(listening), LoopbackResolver, Answer::kAnswers}, // ::1 fails, 127.0.0.1 answers
        {closed.Address(), SystemResolver, Answer::kNoAnswer},
        {L"localhost:" + port(closed), LoopbackResolver, Answer::kNoAnswer},
        {full.Address(), SystemResolver, Answer::kNoAnswer}, // silent until the time-out
        {L"localhost:" + port(listening), FailingResolver, Answer::kNoAnswer},
        {L"nowhere.invalid:" + port(listening), LoopbackResolver, Answer::kNoAnswer},
        {L"localhost:99999", LoopbackResolver, Answer::kNoAnswer},
        {L"", LoopbackResolver, Answer::kNoAnswer},
    };
    for (const Case& c : cases) {
        ResetResolverCounts();
        Answer answer = CheckComputer(c.computer.c_str(), c.resolve, nullptr, 500);
        EXPECT_STREQ(Name(answer), Name(c.expected)) << test::Narrow(c.computer);
    }
}

// A silent computer gives up at the time-out: not sooner, and long before
// the system would give up the connect itself (Linux retries a SYN for
// about two minutes). The elapsed time is the behaviour, not a speed.
TEST(CheckComputer, ASilentComputerGivesUpAtTheTimeOut) {
    test::LoopbackListener silent(test::LoopbackListener::kFull);
    ASSERT_TRUE(silent.Ready());
    const DWORD timeoutMs = 1500;
    DWORD start = GetTickCount();
    Answer answer = CheckComputer(silent.Address().c_str(), SystemResolver, nullptr, timeoutMs);
    DWORD elapsed = GetTickCount() - start;
    EXPECT_STREQ(Name(answer), "does not answer");
    EXPECT_GE(elapsed, timeoutMs) << "gave up before the time-out";
    EXPECT_LT(elapsed, 20000u) << "waited for the system's own connect limit";
}

// Every address of a name is tried at once: the first one given is silent,
// the second listens (at the same port of another loopback address), and
// the computer answers long before the first one's time-out. Trying them
// one after another would wait out the time-out first.
TEST(CheckComputer, AllAddressesOfANameAreTriedAtOnce) {
    test::LoopbackListener silent(test::LoopbackListener::kFull);
    ASSERT_TRUE(silent.Ready());
    test::LoopbackListener second(test::LoopbackListener::kListening, L"127.0.0.2", silent.Port());
    ASSERT_TRUE(second.Ready()) << "127.0.0.2 could not be bound";
    const DWORD timeoutMs = 30000;
    std::wstring computer = L"two.loopback.test:" + std::to_wstring(silent.Port());
    DWORD start = GetTickCount();
    Answer answer = CheckComputer(computer.c_str(), LoopbackResolver, nullptr, timeoutMs);
    DWORD elapsed = GetTickCount() - start;
    EXPECT_STREQ(Name(answer), "answers");
    EXPECT_LT(elapsed, timeoutMs / 2) << "the second address waited for the first";
    // Each address alone, as a check of the test itself.
    std::wstring first = L"127.0.0.1:" + std::to_wstring(silent.Port());
    EXPECT_STREQ(Name(CheckComputer(first.c_str(), LoopbackResolver, nullptr, 500)), "does not answer");
    EXPECT_STREQ(Name(CheckComputer(second.Address().c_str(), SystemResolver, nullptr, 5000)), "answers");
}

TEST(CheckComputer, TriesIpv6OnTheLoopbackWhereTheSystemHasIt) {
    test::LoopbackListener listening(test::LoopbackListener::kListening, true);
    if (!listening.Ready())
        GTEST_SKIP() << "no IPv6 loopback here";
    test::LoopbackListener closed(test::LoopbackListener::kClosed, true);
    EXPECT_EQ(CheckComputer(listening.Address().c_str(), SystemResolver, nullptr, 2000), Answer::kAnswers);
    EXPECT_EQ(CheckComputer(closed.Address().c_str(), SystemResolver, nullptr, 2000), Answer::kNoAnswer);
    // "localhost" answers through ::1, whatever its IPv4 address does there.
    std::wstring localhost = L"localhost:" + std::to_wstring(listening.Port());
    EXPECT_EQ(CheckComputer(localhost.c_str(), LoopbackResolver, nullptr, 2000), Answer::kAnswers);
}

TEST(CheckComputer, AListenerThatAcceptsLateAnswersWithinTheTimeOut) {
    test::LoopbackListener late(test::LoopbackListener::kFull);
    ASSERT_TRUE(late.Ready());
    // The connect's first attempt goes unanswered; the listener makes room a
    // little later, and the retried connect completes.
    std::thread accepter([&] {
        Sleep(300);
        late.AcceptWaiting();
    });
    EXPECT_EQ(CheckComputer(late.Address().c_str(), SystemResolver, nullptr, 8000), Answer::kAnswers);
    accepter.join();
}

TEST(CheckComputer, CancelEndsAWaitingCheckAsNotKnown) {
    test::LoopbackListener full(test::LoopbackListener::kFull);
    ASSERT_TRUE(full.Ready());
    HANDLE cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread setter([&] {
        Sleep(200);
        SetEvent(cancel);
    });
    // The time-out is far beyond the test's time: only the cancel ends the wait.
    EXPECT_EQ(CheckComputer(full.Address().c_str(), SystemResolver, cancel, INFINITE - 1), Answer::kNotKnown);
    setter.join();
    EXPECT_EQ(CheckComputer(full.Address().c_str(), SystemResolver, cancel, 5000), Answer::kNotKnown);
    CloseHandle(cancel);
}

// An instance's checks as the docklet runs them, with the test resolver.
class InstanceChecks : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetResolverCounts();
        seams.Set([&](Seams& s) {
            s.resolve = LoopbackResolver;
            s.answerTimeoutMs = 500;
            s.answerRecheckMs = 60000;
        });
        docklet.ShowAnswering = 1;
        before = test::RunningThreads(GetModuleHandleW(nullptr));
    }
    void TearDown() override {
        StopAnswerChecks(&docklet);
        EXPECT_EQ(docklet.Answers, nullptr);
        EXPECT_TRUE(NoNewThreads()) << "the checks leave no thread behind";
        ReleaseAccounts(&docklet);
    }
    _ACCOUNT_DATA* Add(const std::wstring& computer) {
        _ACCOUNT_DATA* account = test::AccountBuilder().Computer(computer).Build().release();
        docklet.AccountList.Add(account);
        docklet.AccountCount = docklet.AccountList.GetCount();
        return account;
    }
    bool AllKnown(DWORD ms = 20000) {
        return test::PumpUntil(ms, [&] {
            for (unsigned i = 0; i < docklet.AccountCount; ++i)
                if (AnswerOf(&docklet, docklet.AccountList[i]) == Answer::kNotKnown)
                    return false;
            return true;
        });
    }
    bool NoNewThreads() {
        std::set<DWORD> now = test::RunningThreads(GetModuleHandleW(nullptr));
        for (DWORD id : now)
            if (!before.count(id))
                return false;
        return true;
    }
    _DOCKLET_DATA docklet;
    std::set<DWORD> before;
    test::SeamsScope seams;
};

TEST_F(InstanceChecks, StatesArriveInTheBackgroundAndEachAddressWaitsAMinute) {
    test::LoopbackListener listening(test::LoopbackListener::kListening);
    test::LoopbackListener closed(test::LoopbackListener::kClosed);
    _ACCOUNT_DATA* answers = Add(L"localhost:" + std::to_wstring(listening.Port()));
    _ACCOUNT_DATA* refuses = Add(closed.Address());
    _ACCOUNT_DATA* unknownName = Add(L"nowhere.invalid");
    _ACCOUNT_DATA* sameAddress = Add(L"localhost:" + std::to_wstring(listening.Port()));
    g_resolveMs = 300; // the checks are still under way when UpdateAnswerChecks returns

    UpdateAnswerChecks(&docklet);
    EXPECT_EQ(AnswerOf(&docklet, answers), Answer::kNotKnown) << "nothing waits for a check";
    ASSERT_TRUE(AllKnown());
    EXPECT_EQ(AnswerOf(&docklet, answers), Answer::kAnswers);
    EXPECT_EQ(AnswerOf(&docklet, sameAddress), Answer::kAnswers);
    EXPECT_EQ(AnswerOf(&docklet, refuses), Answer::kNoAnswer);
    EXPECT_EQ(AnswerOf(&docklet, unknownName), Answer::kNoAnswer);
    EXPECT_EQ(g_resolves, 3) << "one check per address";

    // The menu opens again within the minute: nothing is checked again.
    UpdateAnswerChecks(&docklet);
    test::PumpUntil(300, [] { return false; });
    EXPECT_EQ(g_resolves, 3);
    // An address new to the instance is checked at once, the others not.
    Add(L"localhost:" + std::to_wstring(closed.Port()));
    UpdateAnswerChecks(&docklet);
    ASSERT_TRUE(AllKnown());
    EXPECT_EQ(g_resolves, 4);
}

// Four checks run at once, no more: the resolver holds every name query on
// an event, so the workers pile up inside it until the test lets them go.
TEST_F(InstanceChecks, AFewChecksAtOnceAndAgainOnceTheIntervalHasPassed) {
    seams.Set([&](Seams& s) {
        s.resolve = LoopbackResolver;
        s.answerTimeoutMs = 500;
        s.answerRecheckMs = 400;
    });
    StopAnswerChecks(&docklet); // the interval applies from the next start
    std::vector<std::unique_ptr<test::LoopbackListener>> closed;
    for (int i = 0; i < 12; ++i) {
        closed.push_back(std::make_unique<test::LoopbackListener>(test::LoopbackListener::kClosed));
        Add(L"localhost:" + std::to_wstring(closed.back()->Port()));
    }
    UniqueHandle gate(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(gate);
    g_resolveGate = gate.get();
    LONG references = HeldModuleReferences();
    UpdateAnswerChecks(&docklet);
    // Every worker holds its reference on the module from before it starts.
    EXPECT_EQ(HeldModuleReferences() - references, 4) << "four workers for twelve addresses";
    bool fourInside = test::PumpUntil(20000, [] { return g_inFlight == 4; });
    EXPECT_TRUE(fourInside) << g_inFlight << " checks inside the resolver at once";
    EXPECT_EQ(g_resolves, 4) << "the other eight wait in the queue";
    SetEvent(gate.get());
    ASSERT_TRUE(AllKnown());
    g_resolveGate = nullptr;
    EXPECT_EQ(g_resolves, 12);
    EXPECT_EQ(g_mostInFlight, 4);

    test::PumpUntil(500, [] { return false; }); // past the interval
    UpdateAnswerChecks(&docklet);
    ASSERT_TRUE(test::PumpUntil(20000, [] { return g_resolves == 24; })) << g_resolves;
}

// An account that goes through a gateway is never checked: the listener that
// stands for its computer sees no connection, and the menu is told so. An
// account at the same address without a gateway is checked as ever.
TEST_F(InstanceChecks, AGatewayAccountsComputerIsNeverTried) {
    test::LoopbackListener computer(test::LoopbackListener::kListening);
    test::LoopbackListener gatewayHost(test::LoopbackListener::kListening);
    test::LoopbackListener direct(test::LoopbackListener::kListening);
    ASSERT_TRUE(computer.Ready() && gatewayHost.Ready() && direct.Ready());
    _ACCOUNT_DATA* viaGateway = Add(computer.Address());
    viaGateway->UseGateway = 1;
    CopyText(viaGateway->GatewayHostName, gatewayHost.Address().c_str());
    _ACCOUNT_DATA* bypass = Add(computer.Address());
    bypass->UseGateway = 1;
    bypass->GatewayBypassLocal = 1;
    CopyText(bypass->GatewayHostName, gatewayHost.Address().c_str());
    _ACCOUNT_DATA* gatewayOff = Add(direct.Address());
    CopyText(gatewayOff->GatewayHostName, gatewayHost.Address().c_str()); // kept, but not in use

    UpdateAnswerChecks(&docklet);
    ASSERT_TRUE(AllKnown());
    EXPECT_EQ(AnswerOf(&docklet, gatewayOff), Answer::kAnswers);
    EXPECT_EQ(AnswerOf(&docklet, viaGateway), Answer::kThroughGateway);
    EXPECT_EQ(AnswerOf(&docklet, bypass), Answer::kThroughGateway);
    StopAnswerChecks(&docklet);
    EXPECT_EQ(g_resolves, 1) << "only the account without a gateway is checked";
    EXPECT_EQ(computer.AcceptWaiting(), 0u) << "the gateway accounts' computer is never tried";
    EXPECT_EQ(gatewayHost.AcceptWaiting(), 0u) << "nor their gateway";
    EXPECT_EQ(direct.AcceptWaiting(), 1u);
}

TEST_F(InstanceChecks, TurningTheOptionOffCancelsTheChecksAndForgetsThem) {
    seams.Set([&](Seams& s) {
        s.resolve = LoopbackResolver;
        s.answerTimeoutMs = 600000;
        s.answerRecheckMs = 60000;
    });
    StopAnswerChecks(&docklet);
    test::LoopbackListener full(test::LoopbackListener::kFull);
    test::LoopbackListener listening(test::LoopbackListener::kListening);
    ASSERT_TRUE(full.Ready());
    _ACCOUNT_DATA* silent = Add(full.Address());
    _ACCOUNT_DATA* answers = Add(listening.Address());
    UpdateAnswerChecks(&docklet);
    ASSERT_TRUE(test::PumpUntil(20000, [&] { return AnswerOf(&docklet, answers) == Answer::kAnswers; }));
    EXPECT_EQ(AnswerOf(&docklet, silent), Answer::kNotKnown) << "still waiting for its connect";

    docklet.ShowAnswering = 0;
    UpdateAnswerChecks(&docklet);
    EXPECT_EQ(AnswerOf(&docklet, answers), Answer::kNotKnown) << "nothing shown while off";
    // The stuck connect waits ten minutes unless cancelled.
    EXPECT_TRUE(test::PumpUntil(20000, [&] { return NoNewThreads(); })) << "the workers end";

    docklet.ShowAnswering = 1;
    UpdateAnswerChecks(&docklet);
    ASSERT_TRUE(test::PumpUntil(20000, [&] { return AnswerOf(&docklet, answers) == Answer::kAnswers; }))
        << "on again: checked anew";
}

TEST_F(InstanceChecks, StopWhileChecksWaitEndsThemAll) {
    seams.Set([&](Seams& s) {
        s.resolve = LoopbackResolver;
        s.answerTimeoutMs = 600000;
        s.answerRecheckMs = 60000;
    });
    StopAnswerChecks(&docklet);
    test::LoopbackListener full(test::LoopbackListener::kFull);
    ASSERT_TRUE(full.Ready());
    // Six accounts, each its own entry: the one silent address, written with
    // up to five trailing spaces (which the client ignores, and so does the check).
    for (int i = 0; i < 6; ++i)
        Add(full.Address() + std::wstring(i, L' '));
    UpdateAnswerChecks(&docklet);
    ASSERT_TRUE(test::PumpUntil(20000, [] { return g_resolves == static_cast<LONG>(kChecksAtOnce); }));
    EXPECT_FALSE(NoNewThreads());
    // A connect waits ten minutes unless cancelled; StopAnswerChecks gives up
    // after ten seconds, which would leave the workers running.
    StopAnswerChecks(&docklet);
    EXPECT_TRUE(NoNewThreads());
}

// No reference on the module, no check thread: the addresses wait in the
// queue, and the next update starts the workers, each holding its reference
// until it has ended.
TEST_F(InstanceChecks, AWorkerStartsOnlyWithItsReferenceOnTheModule) {
    seams.Set([&](Seams& s) {
        s.resolve = LoopbackResolver;
        s.answerTimeoutMs = 600000;
        s.answerRecheckMs = 60000;
    });
    StopAnswerChecks(&docklet);
    test::LoopbackListener full(test::LoopbackListener::kFull);
    ASSERT_TRUE(full.Ready());
    for (int i = 0; i < 2; ++i)
        Add(full.Address() + std::wstring(i, L' '));
    LONG references = HeldModuleReferences();
    {
        test::SeamsScope noReference([](Seams& s) {
            s.takeModuleReference = [](HMODULE& module) {
                module = nullptr;
                return false;
            };
        });
        UpdateAnswerChecks(&docklet);
    }
    EXPECT_EQ(HeldModuleReferences(), references) << "no thread was started";

    UpdateAnswerChecks(&docklet);
    EXPECT_EQ(HeldModuleReferences(), references + 2)
        << "one worker per queued address, each with its reference";
    ASSERT_TRUE(test::PumpUntil(20000, [] { return g_resolves == 2; })) << "the queued addresses were kept";
    StopAnswerChecks(&docklet);
    EXPECT_EQ(HeldModuleReferences(), references);
    EXPECT_EQ(g_resolves, 2);
}

// The real DLL as the dock drives it: an instance whose settings have the
// option on starts its checks at once; OnDestroy while they wait at a silent
// listener leaves no thread of them behind.
TEST(DockletAnswers, OnDestroyWhileChecksWaitLeavesNoThread) {
    ASSERT_NE(test::PelorinDll(), nullptr);
    test::LoopbackListener silent(test::LoopbackListener::kFull);
    ASSERT_TRUE(silent.Ready());
    std::string address = test::Narrow(silent.Address()); // numeric: no name query
    std::string settings = "[Docklet1]\r\nAccounts=3\r\nCurrentAccount=0\r\n";
    for (int i = 0; i < 3; ++i)
        settings += "A" + std::to_string(i) + "-ComputerName=" + address + std::string(i, ' ') + "\r\n";
    settings += "ShowAnswering=1\r\n";
    test::TempFolder folder;
    test::WriteBytes(folder.File(L"dock.ini"), settings);
    HWND window = test::MakeDockletWindow();
    std::set<DWORD> before = test::RunningThreads(test::PelorinDll());
    void* instance = test::Exports().OnCreate(window, test::PelorinDll(),
                                              const_cast<char*>(folder.FileA(L"dock.ini").c_str()),
                                              const_cast<char*>("Docklet1"));
    ASSERT_NE(instance, nullptr);
    std::set<DWORD> started;
    for (DWORD id : test::RunningThreads(test::PelorinDll()))
        if (!before.count(id))
            started.insert(id);
    EXPECT_FALSE(started.empty()) << "the checks started with the instance";

    test::Exports().OnDestroy(instance, window);
    EXPECT_EQ(test::StillRunning(started), std::set<DWORD>{});
    devhost::ResetStates();
    DestroyWindow(window);
}

} // namespace
