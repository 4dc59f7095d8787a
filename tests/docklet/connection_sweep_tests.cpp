// Connection files left behind, removed at the process's first OnCreate, and
// OnDestroy during a launch and pending checks. The entry points are this
// program's own copy of the docklet's code (the module's records are then
// this program's to read), with the real DLL's resources.
#include "checks/answer_checks.h"
#include "docklet/exports.h"
#include "ground/docklet.h"
#include "ground/text.h"
#include "ground/worker_group.h"
#include "launch/connection_sweep.h"
#include "launch/launch_worker.h"
#include "loopback.h"
#include "seams_scope.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>

namespace {

std::wstring MadeConnectionFolder() {
    std::wstring folder = test::ConnectionFolderPath();
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Sets the file's last write time to now plus offsetMinutes.
bool SetWrittenAt(const std::wstring& path, int offsetMinutes) {
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time;
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    time.QuadPart += static_cast<ULONGLONG>(static_cast<LONGLONG>(offsetMinutes) * 60 * 10000000);
    FILETIME written{time.LowPart, time.HighPart};
    BOOL set = SetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
    return set != FALSE;
}

class FirstStart : public ::testing::Test {
  protected:
    void SetUp() override {
        window = test::MakeDockletWindow();
        SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
        FormatText(name, 64, L"sweep %lu", GetCurrentProcessId());
    }
    void TearDown() override {
        if (instance)
            OnDestroy(instance, window);
        for (const std::wstring& path : made)
            DeleteFileW(path.c_str());
        devhost::ResetStates();
        DestroyWindow(window);
    }
    std::wstring Made(const std::wstring& file, int offsetMinutes) {
        std::wstring path = folder + L"\\" + file;
        test::WriteBytes(path, "\xFF\xFE");
        EXPECT_TRUE(SetWrittenAt(path, offsetMinutes)) << test::Narrow(path);
        made.push_back(path);
        return path;
    }
    void Create(const std::string& settings) {
        test::WriteBytes(ini.File(L"dock.ini"), "[Docklet1]\r\n" + settings);
        instance = OnCreate(window, test::PelorinDll(), const_cast<char*>(ini.FileA(L"dock.ini").c_str()),
                            const_cast<char*>("Docklet1"));
        ASSERT_NE(instance, nullptr);
    }
    std::string OneAccount(const std::string& computer = "sweep.example.test") {
        return "Accounts=1\r\nCurrentAccount=0\r\nA0-AccountName=" + test::Narrow(name) +
               "\r\nA0-ComputerName=" + computer + "\r\n";
    }

    std::wstring folder = MadeConnectionFolder();
    test::TempFolder ini, records;
    HWND window = nullptr;
    _DOCKLET_DATA* instance = nullptr;
    wchar_t name[64] = L"";
    std::vector<std::wstring> made;
    test::SeamsScope seams;
};

// Only a launch's own files go: "<name> (Pelorin <8 upper-case hexadecimal
// digits>).rdp" left for more than five minutes. The user's own .rdp files
// there, and names that only look like a launch's, stay however old.
TEST_F(FirstStart, RemovesOnlyConnectionFilesLeftBehindForMinutes) {
    std::wstring stem = name;
    struct Case {
        const wchar_t* suffix;
        int writtenMinutesAgo;
        bool removed;
    } cases[] = {
        {L" stale (Pelorin 0123ABCD).rdp", 10, true},
        {L" a day old (Pelorin FFFFFFFF).RDP", 24 * 60, true},
        {L" fresh, another process's launch (Pelorin 00000001).rdp", 0, false},
        {L" three minutes (Pelorin 00000002).rdp", 3, false},
        {L" from a clock set back (Pelorin 00000003).rdp", -60, false},
        {L" the user's own, a day old.rdp", 24 * 60, false},
        {L" the user's own (Pelorin).rdp", 24 * 60, false},
        {L" lower case (Pelorin 0123abcd).rdp", 10, false},
        {L" seven digits (Pelorin 0123ABC).rdp", 10, false},
        {L" nine digits (Pelorin 0123ABCDE).rdp", 10, false},
        {L" other mark (Pelorim 0123ABCD).rdp", 10, false},
        {L" stale other (Pelorin 0123ABCD).rdpx", 10, false},
        {L" stale (Pelorin 0123ABCD).txt", 10, false},
    };
    std::vector<std::wstring> paths;
    for (const Case& c : cases)
        paths.push_back(Made(stem + c.suffix, -c.writtenMinutesAgo));
    volatile LONG swept = 0; // the sweep of this test's first start
    test::SeamsScope sweeping([&](Seams& s) { s.connectionsSwept = &swept; });
    Create(OneAccount());
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(test::FileExists(paths[i]), !cases[i].removed) << test::Narrow(paths[i]);

    // Only the process's first start sweeps.
    std::wstring later = Made(stem + L" stale after the first start (Pelorin 0000ABCD).rdp", -10);
    OnDestroy(instance, window);
    instance = nullptr;
    Create(OneAccount());
    EXPECT_TRUE(test::FileExists(later));
}

// A running launch's file stays, however old it looks; once the launch is
// cancelled, it deletes the file itself.
TEST_F(FirstStart, ARunningLaunchKeepsItsFile) {
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 60000;
        s.launchBeforeDeleteMs = 60000;
    });
    Create(OneAccount());
    std::wstring path;
    ASSERT_TRUE(OnLeftButtonClick(instance, nullptr, nullptr));
    ASSERT_TRUE(test::PumpUntil(30000, [&] { return !(path = test::LaunchFileOf(name)).empty(); }));
    made.push_back(path);
    ASSERT_TRUE(SetWrittenAt(path, -10));
    std::wstring stale = Made(std::wstring(name) + L" left (Pelorin 0000ABCD).rdp", -10);

    volatile LONG swept = 0; // the sweep of this test's first start
    test::SeamsScope sweeping([&](Seams& s) { s.connectionsSwept = &swept; });
    _DOCKLET_DATA* second =
        OnCreate(window, test::PelorinDll(), const_cast<char*>(ini.FileA(L"dock.ini").c_str()),
                 const_cast<char*>("Docklet1"));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(test::FileExists(path)) << "the running launch owns it";
    EXPECT_FALSE(test::FileExists(stale));
    OnDestroy(second, window);

    OnDestroy(instance, window);
    instance = nullptr;
    EXPECT_FALSE(test::FileExists(path)) << "the cancelled launch deleted it";
}

// OnDestroy while a launch waits a minute and the checks wait ten at a
// silent listener: both are cancelled, and by the time OnDestroy returns
// every thread has given its reference on the module back and the launch's
// file is gone.
TEST_F(FirstStart, OnDestroyEndsALongLaunchAndPendingChecksWithinItsDeadline) {
    test::LoopbackListener silent(test::LoopbackListener::kFull);
    ASSERT_TRUE(silent.Ready());
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 60000;
        s.launchBeforeDeleteMs = 60000;
        s.resolve = nullptr;
        s.answerTimeoutMs = 600000;
        s.answerRecheckMs = 60000;
    }); // numeric addresses: no name query
    LONG references = HeldModuleReferences();
    std::string address = test::Narrow(silent.Address());
    Create(OneAccount(address) + "ShowAnswering=1\r\n");
    EXPECT_EQ(HeldModuleReferences(), references + 1) << "one check of the one address";
    std::wstring path;
    ASSERT_TRUE(OnLeftButtonClick(instance, nullptr, nullptr));
    ASSERT_TRUE(test::PumpUntil(30000, [&] { return !(path = test::LaunchFileOf(name)).empty(); }));
    made.push_back(path);
    EXPECT_EQ(HeldModuleReferences(), references + 2);

    OnDestroy(instance, window);
    instance = nullptr;
    EXPECT_EQ(HeldModuleReferences(), references) << "every thread ended within the stop";
    EXPECT_FALSE(test::FileExists(path));
}

} // namespace
