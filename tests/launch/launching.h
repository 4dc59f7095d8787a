// Launching sessions with real worker threads and the stand-in Remote Desktop
// client (mstsc.exe on Wine's search path), which records its command line and
// the connection file it found into PELORIN_MSTSC_RECORD: the fixture and
// helpers that the launch tests and the wake-up tests share.
#pragma once
#include "loopback.h"
#include "process_usage.h"
#include "seams_scope.h"
#include "test_support.h"

#include "account_builder.h"
#include "certs/signing_certificate.h"
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/text.h"
#include "ground/worker_group.h"
#include "launch/launch_worker.h"
#include "launch/wake_up.h"
#include "rdp/connection_file.h"
#include "store/account_defaults.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <set>

namespace launch_test {

// The file that a launch of the account named name has in the connection
// folder at the call, or empty text.
inline std::wstring PathFor(const std::wstring& name) {
    return test::LaunchFileOf(name);
}

// A field the workers write, read atomically from the test's thread.
inline HANDLE Peek(UniqueHandle& field) {
    return test::PeekHandle(field);
}

// The handles this process holds; a table that cannot be read fails the test.
inline DWORD HandleCount() {
    DWORD count = test::ProcessHandleCount();
    if (count == 0)
        ADD_FAILURE() << "the system's handle table lists no handle of this process";
    return count;
}

struct WindowSearch {
    DWORD processId;
    HWND found;
};

inline BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

// The process's visible top-level window, or null.
inline HWND WindowOf(DWORD processId) {
    WindowSearch search{processId, nullptr};
    EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Milliseconds since 1601 of a FILETIME.
inline ULONGLONG Milliseconds(const FILETIME& time) {
    return ((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000;
}

// When a file was last written, by the file system's own record; 0 when absent.
inline ULONGLONG WrittenAt(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return Milliseconds(data.ftLastWriteTime);
}

inline ULONGLONG Now() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Milliseconds(now);
}

inline std::wstring WindowTitle(HWND window) {
    wchar_t title[300] = L"";
    GetWindowTextW(window, title, 300);
    return title;
}

// The text of a file the stand-in client recorded.
inline std::wstring TextOf(const std::vector<unsigned char>& bytes) {
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
}

class Launching : public ::testing::Test {
  protected:
    void SetUp() override {
        docklet.hwndDocklet = test::MakeDockletWindow();
        SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
        seams.Set([&](Seams& s) {
            s.launchBeforeStartMs = 100;
            s.launchBeforeDeleteMs = 400;
        });
        devhost::ClearCalls();
    }
    void TearDown() override {
        StopLaunches(&docklet);
        EXPECT_EQ(docklet.Launches, nullptr);
        for (_ACCOUNT_DATA* account : accounts) {
            EXPECT_EQ(Peek(account->hLaunchThread), nullptr) << "StopLaunches leaves no worker";
            if (account->hSessionProcess)
                TerminateProcess(account->hSessionProcess.get(), 0);
            test::DeleteLaunchFilesOf(account->AccountName);
            AccountRelease(account);
        }
        EndClients();
        DestroyWindow(docklet.hwndDocklet);
        devhost::ResetStates();
    }

    _ACCOUNT_DATA* NewAccount(const wchar_t* what, const wchar_t* computer = L"host.example.test") {
        static LONG counter = 0;
        wchar_t name[100];
        FormatText(name, 100, L"%s lw %lu %ld", what, GetCurrentProcessId(), InterlockedIncrement(&counter));
        _ACCOUNT_DATA* account = test::AccountBuilder().Name(name).Computer(computer).Build().release();
        accounts.push_back(account);
        return account;
    }

    // The process ids of the clients started so far, from their records.
    std::set<DWORD> Clients() {
        std::set<DWORD> ids;
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(records.File(L"*.cmdline.txt").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return ids;
        do
            ids.insert(wcstoul(found.cFileName, nullptr, 10));
        while (FindNextFileW(find, &found));
        FindClose(find);
        return ids;
    }
    std::vector<unsigned char> RecordedFile(DWORD processId) {
        return test::ReadBytes(records.File((std::to_wstring(processId) + L".rdp").c_str()));
    }
    std::wstring RecordedCommandLine(DWORD processId) {
        std::vector<unsigned char> bytes =
            test::ReadBytes(records.File((std::to_wstring(processId) + L".cmdline.txt").c_str()));
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    }
    void EndClients() {
        for (DWORD id : Clients()) {
            HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
            if (!process)
                continue;
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 10000);
            CloseHandle(process);
        }
    }

    bool WorkerDone(_ACCOUNT_DATA* account, DWORD ms = 60000) {
        return test::PumpUntil(ms, [&] { return Peek(account->hLaunchThread) == nullptr; });
    }
    // Waits for the account's worker and for its client to have recorded
    // itself; the client's process id, or 0.
    DWORD LaunchedClient(_ACCOUNT_DATA* account) {
        if (!WorkerDone(account))
            return 0;
        HANDLE process = Peek(account->hSessionProcess);
        if (!process)
            return 0;
        DWORD id = GetProcessId(process);
        test::PumpUntil(60000, [&] { return Clients().count(id) != 0; });
        return Clients().count(id) ? id : 0;
    }
    HWND ClientWindow(DWORD processId) {
        HWND window = nullptr;
        test::PumpUntil(60000, [&] { return (window = WindowOf(processId)) != nullptr; });
        return window;
    }
    int Attention() { return devhost::StateOf(docklet.hwndDocklet).attentionCount; }

    _DOCKLET_DATA docklet;
    test::TempFolder records;
    std::vector<_ACCOUNT_DATA*> accounts;
    test::SeamsScope seams;
};

} // namespace launch_test
