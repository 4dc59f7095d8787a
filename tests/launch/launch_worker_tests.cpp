// Launching sessions with real worker threads and the stand-in Remote Desktop
// client (mstsc.exe on Wine's search path), which records its command line and
// the connection file it found into PELORIN_MSTSC_RECORD.
#include "docklet_exports.h"
#include "launching.h"
#include "seams_scope.h"

#include "launch/signed_values.h"

#include <gtest/gtest.h>

namespace {

using namespace launch_test;

// With the real waits: the file exists from the write until five seconds after
// the client's start, and the client gets its quoted path. The times come
// from the records: when the file was written (the file system's), when the
// client was created (the system's record of the process) and when it had
// read the file (its own record), so a client slow to start, as one under
// an emulator is, moves none of them.
TEST_F(Launching, FileLivesFromWriteUntilFiveSecondsAfterTheStart) {
    seams.Set([](Seams& s) {
        s.launchBeforeStartMs = 500;
        s.launchBeforeDeleteMs = 5000;
    });
    _ACCOUNT_DATA* account = NewAccount(L"real waits");
    std::wstring path;
    ConnectAccount(&docklet, account);
    EXPECT_EQ(Attention(), 1);
    // The writer holds the file without sharing until it is complete.
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(test::PumpUntil(20000, [&] {
        path = PathFor(account->AccountName);
        return !path.empty() && !(bytes = test::ReadBytes(path)).empty();
    }));
    ULONGLONG written = WrittenAt(path);
    ASSERT_NE(written, 0u);
    ASSERT_TRUE(test::PumpUntil(60000, [&] { return !test::FileExists(path); }));
    ULONGLONG gone = Now();

    DWORD client = LaunchedClient(account);
    ASSERT_NE(client, 0u);
    FILETIME created, exited, kernel, user;
    ASSERT_TRUE(GetProcessTimes(Peek(account->hSessionProcess), &created, &exited, &kernel, &user));
    ULONGLONG started = Milliseconds(created);
    ULONGLONG recorded = WrittenAt(records.File((std::to_wstring(client) + L".rdp").c_str()));
    ASSERT_NE(recorded, 0u);
    EXPECT_GE(started, written + 500) << "the client starts 500 ms after the file is written";
    EXPECT_GE(gone, started + 5000) << "the file stays 5000 ms after the client's start";
    // The client had read the file by the time it recorded it, after its
    // start, and the worker's wait began no later: a longer wait, or a
    // deletion left to something else, shows here.
    EXPECT_LE(gone, recorded + 5000 + 1000) << "the file goes when the 5000 ms have passed";

    EXPECT_EQ(RecordedFile(client), bytes) << "the client found the whole file";
    std::wstring commandLine = RecordedCommandLine(client);
    std::wstring quoted = L"\"" + path + L"\"";
    ASSERT_GE(commandLine.size(), quoted.size());
    EXPECT_EQ(commandLine.substr(commandLine.size() - quoted.size()), quoted);
    EXPECT_EQ(WindowTitle(ClientWindow(client)), L"host.example.test");
    EXPECT_EQ(Clients().size(), 1u);
}

TEST_F(Launching, TwoConnectsWithinTheFirstWaitStartOneWorkerAndOneClient) {
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 500;
        s.launchBeforeDeleteMs = 300;
    });
    _ACCOUNT_DATA* account = NewAccount(L"twice");
    ConnectAccount(&docklet, account);
    HANDLE worker = Peek(account->hLaunchThread);
    ASSERT_NE(worker, nullptr);
    ConnectAccount(&docklet, account);
    EXPECT_EQ(Peek(account->hLaunchThread), worker);
    EXPECT_EQ(Attention(), 2) << "both connects play the animation";
    DWORD client = LaunchedClient(account);
    ASSERT_NE(client, 0u);
    EXPECT_EQ(Clients(), std::set<DWORD>{client});
}

// Two accounts of one name ("Web" in two groups) launched at once: each launch
// writes a file of its own, and each client reads its own computer from it.
TEST_F(Launching, SameNamedAccountsLaunchedAtOnceEachGetTheirOwnFile) {
    seams.Set([](Seams& s) {
        s.launchBeforeStartMs = 500;
        s.launchBeforeDeleteMs = 5000;
    });
    _ACCOUNT_DATA* prod = NewAccount(L"Web", L"web.prod.example.test");
    _ACCOUNT_DATA* testing = NewAccount(L"Web", L"web.test.example.test");
    CopyText(testing->AccountName, prod->AccountName);
    CopyText(prod->User, L"prod-user");
    CopyText(testing->User, L"test-user");
    ConnectAccount(&docklet, prod);
    ConnectAccount(&docklet, testing);
    ASSERT_TRUE(test::PumpUntil(20000, [&] { return test::LaunchFilesOf(prod->AccountName).size() == 2; }))
        << "both files are there while both launches wait";
    DWORD clients[] = {LaunchedClient(prod), LaunchedClient(testing)};
    ASSERT_NE(clients[0], 0u);
    ASSERT_NE(clients[1], 0u);
    const wchar_t* computers[] = {L"web.prod.example.test", L"web.test.example.test"};
    const wchar_t* users[] = {L"prod-user", L"test-user"};
    std::wstring commandLines[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        std::wstring text;
        EXPECT_TRUE(test::PumpUntil(30000, [&] {
            text = TextOf(RecordedFile(clients[i]));
            return !text.empty();
        }));
        EXPECT_NE(text.find(L"full address:s:" + std::wstring(computers[i]) + L"\r\n"), std::wstring::npos)
            << test::Narrow(text);
        EXPECT_NE(text.find(L"username:s:" + std::wstring(users[i]) + L"\r\n"), std::wstring::npos);
        EXPECT_EQ(text.find(computers[1 - i]), std::wstring::npos) << "nothing of the other account";
        commandLines[i] = RecordedCommandLine(clients[i]);
        EXPECT_NE(commandLines[i].find(L"\\" + std::wstring(prod->AccountName) + L" (Pelorin "),
                  std::wstring::npos)
            << "the account's name leads the file's: " << test::Narrow(commandLines[i]);
    }
    EXPECT_NE(commandLines[0], commandLines[1]);
    EXPECT_TRUE(test::PumpUntil(30000, [&] { return test::LaunchFilesOf(prod->AccountName).empty(); }))
        << "each launch deletes its own file";
}

// A file already at the name a launch would take, the user's own or another
// launch's, is never opened: it keeps its bytes, and the launch takes the
// next number.
TEST_F(Launching, AFileAlreadyAtTheNameIsNotOverwritten) {
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 0;
        s.launchBeforeDeleteMs = 5000;
    });
    _ACCOUNT_DATA* account = NewAccount(L"taken");
    std::wstring taken =
        test::ConnectionFolderPath() + L"\\" + account->AccountName + L" (Pelorin 0000BEEF).rdp";
    const std::string mine = "full address:s:mine.example.test\r\n";
    test::WriteBytes(taken, mine);
    volatile LONG numbers = 0xBEEF;
    test::SeamsScope numbering([&](Seams& s) { s.launchFileNumbers = &numbers; });
    ConnectAccount(&docklet, account);
    DWORD client = LaunchedClient(account);
    ASSERT_NE(client, 0u);
    std::wstring expected =
        test::ConnectionFolderPath() + L"\\" + account->AccountName + L" (Pelorin 0000BEF0).rdp";
    EXPECT_NE(RecordedCommandLine(client).find(L"\"" + expected + L"\""), std::wstring::npos)
        << test::Narrow(RecordedCommandLine(client));
    std::vector<unsigned char> bytes = test::ReadBytes(taken);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), mine);
    EXPECT_NE(TextOf(RecordedFile(client)).find(L"full address:s:host.example.test"), std::wstring::npos);
    DeleteFileW(taken.c_str());
}

// The sign-in's protection reaches the client as its switch after the quoted
// file, and a protected sign-in's file holds the user name and no saved
// password. The mode is no signed value: values reviewed while the sign-in
// was sent stay reviewed.
TEST_F(Launching, ProtectedSignInGoesOnTheCommandLineAndSendsNoPassword) {
    seams.Set([](Seams& s) {
        s.launchBeforeStartMs = 0;
        s.launchBeforeDeleteMs = 5000;
    }); // the client reads the file before it goes
    const std::wstring hash = L"01000000D08C9DDF0115D1118C7A00C04FC297EB0";
    const struct {
        int mode;
        const wchar_t* afterFile; // the command line past the file's closing quote
        bool password;
    } cases[] = {{0, L"", true}, {1, L" /remoteGuard", false}, {2, L" /restrictedAdmin", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        _ACCOUNT_DATA* account = NewAccount(L"protected");
        CopyText(account->User, L"EXAMPLE\\ann");
        CopyText(account->PasswordHash, hash.c_str());
        NoteValuesReviewed(*account, docklet.SignIns);
        account->ProtectSignIn = c.mode;
        EXPECT_TRUE(SignedValuesReviewed(*account, docklet.SignIns));
        ConnectAccount(&docklet, account);
        DWORD client = LaunchedClient(account);
        ASSERT_NE(client, 0u);
        std::wstring commandLine = RecordedCommandLine(client);
        size_t close = commandLine.rfind(L'"');
        ASSERT_NE(close, std::wstring::npos) << test::Narrow(commandLine);
        EXPECT_EQ(commandLine.substr(close + 1), c.afterFile) << test::Narrow(commandLine);
        EXPECT_EQ(commandLine.substr(close - 4, 5), L".rdp\"") << "the file comes first";
        std::wstring text = TextOf(RecordedFile(client));
        EXPECT_NE(text.find(L"\r\nusername:s:EXAMPLE\\ann\r\n"), std::wstring::npos) << test::Narrow(text);
        EXPECT_EQ(text.find(L"\r\npassword 51:b:" + hash + L"\r\n") != std::wstring::npos, c.password);
        EXPECT_EQ(text.find(L"password 51") != std::wstring::npos, c.password);
    }
}

TEST_F(Launching, MinimisedClientWindowIsRestoredAndNothingStarts) {
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 100;
        s.launchBeforeDeleteMs = 5000;
    }); // the client reads the file before it goes
    _ACCOUNT_DATA* account = NewAccount(L"minimised", L"restore.example.test");
    ConnectAccount(&docklet, account);
    DWORD client = LaunchedClient(account);
    ASSERT_NE(client, 0u);
    HWND window = ClientWindow(client);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowTitle(window), L"restore.example.test");
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(test::PumpUntil(10000, [&] { return IsIconic(window) != 0; }));

    int attention = Attention();
    ConnectAccount(&docklet, account);
    EXPECT_TRUE(test::PumpUntil(10000, [&] { return !IsIconic(window); }));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(Attention(), attention) << "no animation: nothing is started";
    EXPECT_EQ(Peek(account->hLaunchThread), nullptr);
    EXPECT_EQ(Clients().size(), 1u);
}

TEST_F(Launching, AfterTheClientEndsAConnectClosesItsHandleAndStartsANewClient) {
    _ACCOUNT_DATA* account = NewAccount(L"ended");
    ConnectAccount(&docklet, account);
    DWORD first = LaunchedClient(account);
    ASSERT_NE(first, 0u);
    HANDLE firstProcess = Peek(account->hSessionProcess);
    DWORD handles = HandleCount();
    PostMessageW(ClientWindow(first), WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(firstProcess, 30000), WAIT_OBJECT_0);

    ConnectAccount(&docklet, account);
    EXPECT_EQ(Attention(), 2);
    DWORD second = LaunchedClient(account);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(Clients(), (std::set<DWORD>{first, second}));
    // The old process handle went as the new one came; the worker's thread handle is gone too.
    EXPECT_EQ(HandleCount(), handles);
}

TEST_F(Launching, NamesThatCannotBeFilesStartNothing) {
    const wchar_t* const names[] = {L"a?b", L"CON", L"..\\escape", L"C:", L"a:b"};
    for (const wchar_t* name : names) {
        _ACCOUNT_DATA* account = NewAccount(L"");
        CopyText(account->AccountName, name);
        for (int click = 0; click < 3; ++click) {
            ConnectAccount(&docklet, account);
            ASSERT_TRUE(WorkerDone(account)) << "a worker runs and ends at once";
        }
    }
    EXPECT_EQ(Attention(), 3 * static_cast<int>(std::size(names)));
    EXPECT_TRUE(Clients().empty());
}

// The account changes on the host's thread while its worker runs: the file
// holds the account as it was at the connect.
TEST_F(Launching, WorkerWritesTheAccountAsItWasAtTheConnect) {
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 200;
        s.launchBeforeDeleteMs = 5000;
    });
    _ACCOUNT_DATA* account = NewAccount(L"copy", L"before.example.test");
    ConnectAccount(&docklet, account);
    const wchar_t* const names[] = {L"after.example.test", L"x"};
    DWORD start = GetTickCount();
    for (int i = 0; Peek(account->hSessionProcess) == nullptr && GetTickCount() - start < 30000; ++i) {
        CopyText(account->ComputerName, names[i % 2]);
        CopyText(account->PasswordHash, i % 2 ? L"" : L"0123456789ABCDEF0");
        account->DesktopSize = 99 + i % 2; // outside the table: the record itself would give no file
        if (i % 16 == 0)
            Sleep(0);
    }
    DWORD client = LaunchedClient(account);
    ASSERT_NE(client, 0u);
    std::vector<unsigned char> bytes = RecordedFile(client);
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    EXPECT_NE(text.find(L"\r\nfull address:s:before.example.test\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"\r\ndesktopwidth:i:1024\r\n"), std::wstring::npos);
    EXPECT_EQ(text.find(L"password"), std::wstring::npos);
}

// Dialogs of this program shown now (the shell's error box among them) are
// answered as a user would close them; returns how many there were.
BOOL CALLBACK CloseDialog(HWND window, LPARAM parameter) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[16] = L"";
    GetClassNameW(window, name, 16);
    if (owner == GetCurrentProcessId() && IsWindowVisible(window) && wcscmp(name, L"#32770") == 0) {
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
        ++*reinterpret_cast<int*>(parameter);
    }
    return TRUE;
}

// The client cannot be started (mstsc.exe is on no search path): no process
// handle is kept, the file still goes after the wait, and the next connect
// tries again. The shell may report the failure in its own box, which the
// worker waits on; it is closed here.
TEST_F(Launching, ClientThatCannotBeStartedLeavesNoSessionAndTheNextConnectTriesAgain) {
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 0;
        s.launchBeforeDeleteMs = 300;
    });
    std::vector<wchar_t> searchPath(32767);
    GetEnvironmentVariableW(L"PATH", searchPath.data(), static_cast<DWORD>(searchPath.size()));
    wchar_t system[MAX_PATH] = L"";
    GetSystemDirectoryW(system, MAX_PATH);
    SetEnvironmentVariableW(L"PATH", system);
    _ACCOUNT_DATA* account = NewAccount(L"no client");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ConnectAccount(&docklet, account);
        EXPECT_EQ(Attention(), attempt) << "the connect animates and starts a worker";
        EXPECT_NE(Peek(account->hLaunchThread), nullptr);
        int boxes = 0;
        EXPECT_TRUE(test::PumpUntil(60000, [&] {
            EnumWindows(CloseDialog, reinterpret_cast<LPARAM>(&boxes));
            return Peek(account->hLaunchThread) == nullptr;
        }));
        EXPECT_EQ(Peek(account->hSessionProcess), nullptr) << "no client, no handle";
        EXPECT_EQ(PathFor(account->AccountName), L"") << "the file goes after the wait all the same";
    }
    SetEnvironmentVariableW(L"PATH", searchPath.data());
    EXPECT_TRUE(Clients().empty());
    // With the client found again, the next connect starts it.
    ConnectAccount(&docklet, account);
    EXPECT_NE(LaunchedClient(account), 0u);
}

// The settings sheet may drop a record from every list while its worker runs:
// the worker's reference keeps it, and releases it at the end.
TEST_F(Launching, RecordDroppedFromTheListLivesUntilItsWorkerEnds) {
    _ACCOUNT_DATA* warmUp = NewAccount(L"warm up");
    ConnectAccount(&docklet, warmUp);
    ASSERT_NE(LaunchedClient(warmUp), 0u);
    StopLaunches(&docklet); // the handles are counted without a group, as at the end
    // A stopped worker lets its client read the file (WaitForInputIdle), and
    // Wine keeps a handle for every such wait: the system's, counted here.
    DWORD beforeIdle = HandleCount();
    WaitForInputIdle(Peek(warmUp->hSessionProcess), 2000);
    DWORD handles = HandleCount();
    DWORD keptByTheWait = handles - beforeIdle;

    // This worker waits until it is stopped: the record is looked at while
    // the worker holds it, however long the client takes to record itself.
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 100;
        s.launchBeforeDeleteMs = 600000;
    });
    _ACCOUNT_DATA* dropped = NewAccount(L"dropped");
    accounts.pop_back();
    ConnectAccount(&docklet, dropped);
    EXPECT_EQ(dropped->RefCount, 2) << "the list's reference and the worker's";
    AccountRelease(dropped);
    // The worker deletes the file before it lets go of the record, so what is
    // read while the file is still there was read from a living record.
    ASSERT_TRUE(test::PumpUntil(30000, [&] { return Clients().size() == 2; }));
    LONG references = dropped->RefCount;
    HANDLE process = Peek(dropped->hSessionProcess);
    DWORD processId = process ? GetProcessId(process) : 0;
    std::wstring path = PathFor(dropped->AccountName);
    ASSERT_TRUE(test::FileExists(path)) << "the worker ended too early to look at its record";
    EXPECT_EQ(references, 1) << "only the worker holds the record";
    EXPECT_TRUE(Clients().count(processId)) << "the client's handle landed in the dropped record";
    StopLaunches(&docklet);
    EXPECT_FALSE(test::FileExists(path)) << "the stopped worker deleted its file";
    // The worker closed its thread handle, and its release, the last one,
    // closed the client's process handle.
    EXPECT_TRUE(test::PumpUntil(30000, [&] { return HandleCount() == handles + keptByTheWait; }))
        << HandleCount() << " handles, " << handles << " before and " << keptByTheWait
        << " kept by the system's wait";
}

// OnDestroy stops the workers in either wait: none runs afterwards, each
// deletes the file it wrote (it may hold a protected password and a
// signature) and a client already started keeps running, having read it.
TEST_F(Launching, StopLaunchesEndsWorkersInBothWaitsAndTheirFilesGo) {
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 60000;
        s.launchBeforeDeleteMs = 60000;
    });
    _ACCOUNT_DATA* beforeStart = NewAccount(L"stop before start");
    ConnectAccount(&docklet, beforeStart);
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 0;
        s.launchBeforeDeleteMs = 60000;
    });
    _ACCOUNT_DATA* afterStart = NewAccount(L"stop after start");
    ConnectAccount(&docklet, afterStart);
    ASSERT_TRUE(test::PumpUntil(30000, [&] { return test::FileExists(PathFor(beforeStart->AccountName)); }));
    ASSERT_TRUE(test::PumpUntil(30000, [&] { return Peek(afterStart->hSessionProcess) != nullptr; }));
    std::wstring paths[] = {PathFor(beforeStart->AccountName), PathFor(afterStart->AccountName)};
    EXPECT_TRUE(IsRunningLaunchFile(paths[0].c_str()));
    EXPECT_TRUE(IsRunningLaunchFile(paths[1].c_str()));

    StopLaunches(&docklet);
    EXPECT_EQ(docklet.Launches, nullptr);
    for (_ACCOUNT_DATA* account : {beforeStart, afterStart})
        EXPECT_EQ(Peek(account->hLaunchThread), nullptr);
    for (const std::wstring& path : paths) {
        EXPECT_FALSE(test::FileExists(path)) << "a cancelled launch deletes its file";
        EXPECT_FALSE(IsRunningLaunchFile(path.c_str()));
    }
    EXPECT_EQ(Peek(beforeStart->hSessionProcess), nullptr) << "no client after a stop in the first wait";
    EXPECT_TRUE(IsSessionRunning(afterStart->hSessionProcess.get()));
    ASSERT_TRUE(test::PumpUntil(60000, [&] { return Clients().size() == 1; }));
    DWORD client = *Clients().begin();
    std::wstring text;
    std::vector<unsigned char> bytes = RecordedFile(client);
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    EXPECT_NE(text.find(L"full address:s:host.example.test"), std::wstring::npos)
        << "the client read the whole file before it went";
}

// No reference on the module, no worker: the click animates, writes nothing
// and keeps no reference on the record; with the reference the worker runs
// holding it, and gives it back as it ends.
TEST_F(Launching, AWorkerStartsOnlyWithItsReferenceOnTheModule) {
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 60000;
        s.launchBeforeDeleteMs = 60000;
    });
    LONG before = HeldModuleReferences();
    _ACCOUNT_DATA* account = NewAccount(L"no reference");
    {
        test::SeamsScope noReference([](Seams& s) {
            s.takeModuleReference = [](HMODULE& module) {
                module = nullptr;
                return false;
            };
        });
        ConnectAccount(&docklet, account);
    }
    EXPECT_EQ(Attention(), 1);
    EXPECT_EQ(Peek(account->hLaunchThread), nullptr);
    EXPECT_EQ(account->RefCount, 1) << "the launch went with its reference on the record";
    EXPECT_EQ(HeldModuleReferences(), before);

    ConnectAccount(&docklet, account);
    EXPECT_NE(Peek(account->hLaunchThread), nullptr);
    EXPECT_EQ(HeldModuleReferences(), before + 1);
    ASSERT_TRUE(test::PumpUntil(30000, [&] { return test::FileExists(PathFor(account->AccountName)); }));
    StopLaunches(&docklet);
    EXPECT_EQ(HeldModuleReferences(), before);
    EXPECT_FALSE(test::FileExists(PathFor(account->AccountName)));
}

// Many connects while workers end: every worker's handle is in place before
// the worker clears it, so none is left behind, none leaks, and every connect
// of an account without a session plays the animation.
TEST_F(Launching, ConnectStormsWhileWorkersEnd) {
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 0;
        s.launchBeforeDeleteMs = 20;
    });
    std::vector<_ACCOUNT_DATA*> unwritable;
    for (int i = 0; i < 6; ++i) {
        unwritable.push_back(NewAccount(L"storm?"));
    }
    _ACCOUNT_DATA* session = NewAccount(L"storm session");
    DWORD handles = HandleCount();
    int silent = 0; // connects of an account without a session that played no animation
    for (int round = 0; round < 400; ++round) {
        int attention = Attention();
        ConnectAccount(&docklet, unwritable[round % unwritable.size()]);
        silent += Attention() == attention + 1 ? 0 : 1;
        if (round % 7 == 0)
            ConnectAccount(&docklet, session);
        if (round % 3 == 0)
            Sleep(round % 2);
    }
    EXPECT_EQ(silent, 0) << "every connect of an account without a session animates once";
    for (_ACCOUNT_DATA* account : unwritable)
        EXPECT_TRUE(WorkerDone(account));
    DWORD client = LaunchedClient(session);
    EXPECT_NE(client, 0u);
    EXPECT_EQ(Clients(), std::set<DWORD>{client}) << "one client for the account with a file";

    // Each account connects again at once: no handle was left in place.
    for (_ACCOUNT_DATA* account : unwritable) {
        int attention = Attention();
        ConnectAccount(&docklet, account);
        EXPECT_EQ(Attention(), attention + 1);
        EXPECT_TRUE(WorkerDone(account));
    }
    StopLaunches(&docklet);
    // What stays: the session's process handle.
    EXPECT_EQ(HandleCount(), handles + 1);
}

DWORD WINAPI EndAtOnce(LPVOID) {
    return 0;
}

TEST(SessionTracking, OnlyAProcessThatStillRunsCountsAsRunning) {
    EXPECT_TRUE(IsSessionRunning(GetCurrentProcess()));
    EXPECT_FALSE(IsSessionRunning(nullptr));
    HANDLE ended = CreateThread(nullptr, 0, EndAtOnce, nullptr, 0, nullptr);
    ASSERT_NE(ended, nullptr);
    WaitForSingleObject(ended, INFINITE);
    EXPECT_FALSE(IsSessionRunning(ended));
    CloseHandle(ended);
}

BOOL CALLBACK FirstWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId)
        return TRUE;
    search->found = window;
    return FALSE;
}

// A program's hidden top-level windows (input helpers, the IME window) can
// come first in the enumeration; the session window is the visible one.
TEST(SessionTracking, ShowsTheFirstVisibleWindowOfTheProcessAndNoHiddenOne) {
    HWND session = test::MakeDockletWindow();
    ShowWindow(session, SW_SHOWMINIMIZED);
    HWND helper = test::MakeDockletWindow();
    SetWindowPos(helper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    WindowSearch first{GetCurrentProcessId(), nullptr};
    EnumWindows(FirstWindow, reinterpret_cast<LPARAM>(&first));
    ASSERT_FALSE(IsWindowVisible(first.found)) << "a hidden window comes first";
    ASSERT_TRUE(IsIconic(session));

    EnumWindows(ShowSessionWindow, static_cast<LPARAM>(GetCurrentProcessId()));
    EXPECT_FALSE(IsIconic(session));
    EXPECT_TRUE(IsWindowVisible(session));
    EXPECT_FALSE(IsWindowVisible(helper));
    EXPECT_FALSE(IsWindowVisible(first.found));
    DestroyWindow(helper);
    DestroyWindow(session);
}

// The real DLL, as the dock drives it: a left click launches the current
// account with the real waits, and OnDestroy in the wait after the client's
// start ends the worker, which deletes its file and leaves the client alone.
TEST(DockletLaunch, OnDestroyDuringTheWaitEndsTheWorkerOfALeftClick) {
    ASSERT_NE(test::PelorinDll(), nullptr);
    test::TempFolder folder, records;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
    wchar_t name[64];
    FormatText(name, 64, L"dll click %lu", GetCurrentProcessId());
    test::WriteBytes(folder.File(L"dock.ini"),
                     "[Docklet1]\r\nAccounts=1\r\nCurrentAccount=0\r\nA0-AccountName=" + test::Narrow(name) +
                         "\r\nA0-ComputerName=dll.example.test\r\n");
    HWND window = test::MakeDockletWindow();
    void* instance = test::Exports().OnCreate(window, test::PelorinDll(),
                                              const_cast<char*>(folder.FileA(L"dock.ini").c_str()),
                                              const_cast<char*>("Docklet1"));
    ASSERT_NE(instance, nullptr);
    std::set<DWORD> before = test::RunningThreads(test::PelorinDll());

    test::Exports().OnLeftButtonClick(instance, nullptr, nullptr);
    std::set<DWORD> during = test::RunningThreads(test::PelorinDll());
    std::set<DWORD> started;
    for (DWORD id : during)
        if (!before.count(id))
            started.insert(id);
    EXPECT_FALSE(started.empty()) << "the click started a worker";
    EXPECT_EQ(devhost::StateOf(window).attentionCount, 1);
    // The client records itself once it has read the file; the worker then
    // waits for the rest of its 5000 ms.
    std::wstring record;
    ASSERT_TRUE(test::PumpUntil(60000, [&] {
        record = test::FirstFileName(records.File(L"*.rdp"));
        return !record.empty();
    }));
    std::wstring path = PathFor(name);
    ASSERT_TRUE(test::FileExists(path));

    test::Exports().OnDestroy(instance, window);
    EXPECT_EQ(test::StillRunning(started), std::set<DWORD>{});
    EXPECT_FALSE(test::FileExists(path)) << "a stopped worker deletes its file";
    DWORD client = wcstoul(record.c_str(), nullptr, 10);
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, client);
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(IsSessionRunning(process)) << "the client keeps running";
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
    DeleteFileW(path.c_str());
    devhost::ResetStates();
    DestroyWindow(window);
}

// Every value written is one line, whichever way it came into the account:
// a written value holding a character that breaks a line or a control gives
// no file, for the launch as for Export, and no client; the record the
// Connection Files page shows names the account and the field. The same
// account with its values clean connects, and its file clears the record.
// (A gateway address that breaks a line is no gateway address, whose value is
// never written: ConnectionFile.OptionsOfTodaysConnections... has it.)
TEST_F(Launching, ValuesThatAreNotOneLineWriteNoFileAndStartNothing) {
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 0;
        s.launchBeforeDeleteMs = 300;
    });
    struct Field {
        const wchar_t* name;
        void (*set)(_ACCOUNT_DATA&, const wchar_t*);
    } fields[] = {
        {L"computer name", [](_ACCOUNT_DATA& a, const wchar_t* v) { CopyText(a.ComputerName, v); }},
        {L"user name", [](_ACCOUNT_DATA& a, const wchar_t* v) { CopyText(a.User, v); }},
        {L"saved password", [](_ACCOUNT_DATA& a, const wchar_t* v) { CopyText(a.PasswordHash, v); }},
        {L"program path",
         [](_ACCOUNT_DATA& a, const wchar_t* v) {
             a.RunProgram = 1;
             CopyText(a.ProgramToRun, v);
         }},
        {L"start-in folder",
         [](_ACCOUNT_DATA& a, const wchar_t* v) {
             a.RunProgram = 1;
             CopyText(a.ProgramFolder, v);
         }},
    };
    const wchar_t forbidden[] = {0x0001, L'\t', L'\r', L'\n', 0x0085, 0x2028, 0x2029, 0x007F};
    test::TempFolder exports;
    int clicks = 0;
    for (const Field& field : fields)
        for (wchar_t c : forbidden) {
            SCOPED_TRACE(test::Narrow(field.name) + " with U+" + std::to_string(static_cast<unsigned>(c)));
            _ACCOUNT_DATA* account = NewAccount(L"one line");
            const wchar_t value[] = {L'a', L'b', c, L'c', L'd', 0};
            field.set(*account, value);
            std::wstring exported = exports.File(L"exported.rdp");
            EXPECT_FALSE(WriteConnectionFileTo(*account, exported.c_str()));
            EXPECT_FALSE(test::FileExists(exported)) << "Export writes no file";

            ConnectAccount(&docklet, account);
            ++clicks;
            ASSERT_TRUE(WorkerDone(account));
            EXPECT_FALSE(test::FileExists(PathFor(account->AccountName)));
            EXPECT_EQ(Peek(account->hSessionProcess), nullptr);
            wchar_t message[kSigningMessageChars];
            EXPECT_EQ(LastLaunchProblem(message), LaunchProblem::NotWritten);
            EXPECT_EQ(std::wstring(message), L"The connection file for " +
                                                 std::wstring(account->AccountName) +
                                                 L" was not written: its " + field.name +
                                                 L" holds a line break or control character.");
        }
    EXPECT_EQ(Attention(), clicks);
    EXPECT_TRUE(Clients().empty()) << "no client was started";

    _ACCOUNT_DATA* clean = NewAccount(L"one line");
    for (const Field& field : fields)
        field.set(*clean, L"abcd");
    ConnectAccount(&docklet, clean);
    EXPECT_NE(LaunchedClient(clean), 0u) << "the same account with clean values connects";
    wchar_t message[kSigningMessageChars];
    EXPECT_NE(LastLaunchProblem(message), LaunchProblem::NotWritten) << test::Narrow(message);
}

} // namespace
