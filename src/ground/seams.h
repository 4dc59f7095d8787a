// The stand-ins test programs put in place of system parts and of timings,
// in one process-wide record. Every reader takes CurrentSeams() where it uses
// a field; a field at its default value is the real behaviour. Only test
// programs call ReplaceSeams (through test::SeamsScope), on the host's thread.
//
// Reads and writes are whole records under one lock, so a worker never sees
// half of a change. A launch, a check or a wake-up reads its fields when it
// starts (launch delays, the checks' resolver and times, the wake-up's
// destination and wait) or each time it uses them (file numbers, silent
// keys): a test changes them before it starts the work that is to use them,
// and a pointer it sets stays valid until that work has ended.
#pragma once
#include <windows.h>
#include <wincrypt.h>

#include <string>
#include <vector>

struct MonitorList;

// Fills numeric IPv4 or IPv6 address texts for host (an IPv6 one may carry
// "%scope"); false when the name does not resolve. Called on a check's worker.
using Resolver = bool (*)(const wchar_t* host, std::vector<std::wstring>& addresses);
// Takes a reference on this module for a worker thread; a take that fails
// leaves module null.
using ModuleReferenceTake = bool (*)(HMODULE& module);
// Called with the modifiers and virtual key of every hotkey registered.
using HotkeyRecorder = void (*)(UINT modifiers, UINT virtualKey);
// Starts program with parameters with administrator rights ("runas"), the
// process handle in process (may stay null). ERROR_SUCCESS, ERROR_CANCELLED
// when the prompt was refused, or the error.
using ElevatedStarter = DWORD (*)(HWND owner, const wchar_t* program, const wchar_t* parameters,
                                  HANDLE& process);

// Adds certificate to the user's trusted root store, where Windows asks the
// user first. ERROR_SUCCESS, ERROR_CANCELLED when the user answered No, or
// the error.
using RootStoreAdder = DWORD (*)(PCCERT_CONTEXT certificate);

// The profile function calls made through the settings engine (section
// names read to check a file are not counted).
struct ProfileCallCounts {
    unsigned sectionReads, sectionWrites, keyReads, keyWrites;
};

struct Seams {
    // The context WindowDpiScope asks for; null: per monitor version 2.
    HANDLE windowDpiContext = nullptr;
    // How WorkerGroup::Start takes its module reference; null:
    // GetModuleHandleEx from the address of this code.
    ModuleReferenceTake takeModuleReference = nullptr;
    // The monitors ListMonitors and VirtualScreen give; null: the system's.
    const MonitorList* monitors = nullptr;
    // Told of every hotkey registration that succeeded; null: nobody.
    HotkeyRecorder recordHotkey = nullptr;
    // Counts every profile call of the settings engine, on the thread that
    // makes it (the test's own); null: nobody counts.
    ProfileCallCounts* profileCalls = nullptr;

    // The answer checks' resolver (null: SystemResolver), connect time-out and
    // interval between two checks of an address, taken at a start of checks.
    Resolver resolve = nullptr;
    DWORD answerTimeoutMs = 2000;
    DWORD answerRecheckMs = 60000;

    // The numbers of launches' files: each takes the value and counts it up;
    // null: the process's own sequence.
    volatile LONG* launchFileNumbers = nullptr;

    // The elevated start of the trust steps; null: the system's "runas".
    ElevatedStarter startElevated = nullptr;
    // The addition to the user's trusted roots of the trust steps, with its
    // question; null: the system's store.
    RootStoreAdder addUserRoot = nullptr;
    // Every silent key acquisition fails with NTE_SILENT_CONTEXT, as for a
    // key that needs a PIN, and the kept key is passed over.
    bool refuseSilentKeys = false;

    // A launch's waits before starting the client and before deleting its
    // file, taken when it starts.
    DWORD launchBeforeStartMs = 500;
    DWORD launchBeforeDeleteMs = 5000;
    // The flag that says whether the first start's sweep of connection files
    // has run (0: not yet); null: the module's own.
    volatile LONG* connectionsSwept = nullptr;
    // Taken when the wait for a woken computer begins: the destination of its
    // packets, a numeric IPv4 address and a port (null: the account's own),
    // the wait's limit and the interval between two connects.
    const wchar_t* wakeAddress = nullptr;
    unsigned short wakePort = 0;
    DWORD wakeLimitMs = 60000;
    DWORD wakePollMs = 250;

    // Where the import looks for other managers' lists: the key below
    // HKEY_CURRENT_USER that holds the system client's lists (null:
    // "Software\Microsoft\Terminal Server Client"), and the user's roaming
    // and local application data folders (null: the known folders).
    const wchar_t* clientListsKey = nullptr;
    const wchar_t* roamingAppData = nullptr;
    const wchar_t* localAppData = nullptr;
    // The import's reading waits this long at every step a reader reports,
    // so that a small source takes as long as a large one.
    DWORD importStepPauseMs = 0;
};

Seams CurrentSeams();
// Test programs only: the record every later read gives.
void ReplaceSeams(const Seams& seams);
