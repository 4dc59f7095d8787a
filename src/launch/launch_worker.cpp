#include "launch/launch_worker.h"
#include "ground/docklet.h"
#include "ground/contained.h"
#include "ground/handles.h"
#include "ground/host_calls.h"
#include "ground/text.h"
#include "launch/connection_file.h"
#include "launch/signing_certificate.h"
#include "ground/account.h"

#include <shellapi.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace {

// How long StopLaunches waits for its workers in all. Both waits of a worker
// end as soon as the cancel event is set, so only a worker held up inside a
// system call (a shell error box, say) can take this long; one that outlives
// the wait still holds its record and this module and ends on its own.
constexpr DWORD kStopWaitMs = 10000;

// Any object of this module: GetModuleHandleExW finds the module from its address.
const char kModuleAnchor = 0;

// The launch lock. It guards every account's hLaunchThread and
// hSessionProcess, each instance's Launches, and the delays below.
CriticalSection& LaunchSection() {
    static CriticalSection section;
    return section;
}

class LaunchLock : public SectionGuard {
  public:
    LaunchLock() : SectionGuard(LaunchSection()) {}
};

DWORD g_beforeStartMs = 500;
DWORD g_beforeDeleteMs = 5000;

// What one worker owns: made on the host's thread, freed by the worker.
struct Launch {
    _ACCOUNT_DATA copy{};             // the account as it was when the launch began
    _ACCOUNT_DATA* account = nullptr; // the record, referenced; the worker stores its client here
    UniqueHandle cancel;              // the worker's own duplicate of the group's cancel event
    HMODULE module = nullptr;         // referenced, released as the thread ends
    DWORD beforeStartMs = 0;
    DWORD beforeDeleteMs = 0;
    WCHAR signing[41] = {}; // the instance's SigningCertificate when the launch began

    ~Launch() {
        SecureZeroMemory(copy.PasswordHash, sizeof copy.PasswordHash);
        AccountRelease(account);
    }
};

bool Cancelled(const Launch& launch, DWORD waitMs) {
    return WaitForSingleObject(launch.cancel.get(), waitMs) != WAIT_TIMEOUT;
}

void RunLaunch(Launch& launch) {
    std::unique_ptr<wchar_t[]> path;
    WriteConnectionFile(launch.copy, path, launch.signing);
    if (!path)
        return;
    if (Cancelled(launch, launch.beforeStartMs))
        return; // the file stays; nothing was started
    wchar_t parameters[kConnectionPathChars + 2];
    FormatText(parameters, std::size(parameters), L"\"%s\"", path.get());
    HANDLE process = StartProgram(L"mstsc.exe", parameters);
    {
        LaunchLock lock;
        HANDLE older = launch.account->hSessionProcess;
        launch.account->hSessionProcess = process;
        if (older)
            CloseHandle(older);
    }
    if (Cancelled(launch, launch.beforeDeleteMs))
        return; // the file stays: the client may still be reading it
    DeleteFileW(path.get());
}

} // namespace

// An instance's workers: duplicates of their thread handles and the event
// that cancels their waits. Used on the host's thread under the launch lock.
struct LaunchGroup {
    UniqueHandle cancel; // manual reset; set once, by StopLaunches
    std::vector<UniqueHandle> workers;
};

namespace {

// Drops the handles of workers that have ended, so the group does not grow.
void PruneFinished(LaunchGroup& group) {
    auto finished = [](const UniqueHandle& worker) {
        return WaitForSingleObject(worker.get(), 0) == WAIT_OBJECT_0;
    };
    group.workers.erase(std::remove_if(group.workers.begin(), group.workers.end(), finished),
                        group.workers.end());
}

// The instance's group, made on first use; null when it cannot be made.
LaunchGroup* GroupOf(_DOCKLET_DATA* docklet) {
    if (!docklet->Launches) {
        std::unique_ptr<LaunchGroup> group(new (std::nothrow) LaunchGroup);
        if (!group)
            return nullptr;
        group->cancel.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!group->cancel)
            return nullptr;
        docklet->Launches = group.release();
    }
    return docklet->Launches;
}

// Starts a worker for account. Runs under the launch lock, so the worker
// cannot reach hLaunchThread before the handle is stored there.
void StartWorker(_DOCKLET_DATA* docklet, _ACCOUNT_DATA* account) {
    LaunchGroup* group = GroupOf(docklet);
    if (!group)
        return;
    PruneFinished(*group);
    group->workers.reserve(group->workers.size() + 1); // the worker's duplicate never fails to fit

    std::unique_ptr<Launch> launch(new (std::nothrow) Launch);
    if (!launch)
        return;
    launch->copy = *account;
    launch->copy.hLaunchThread = nullptr;
    launch->copy.hSessionProcess = nullptr;
    launch->beforeStartMs = g_beforeStartMs;
    launch->beforeDeleteMs = g_beforeDeleteMs;
    CopyText(launch->signing, docklet->SigningCertificate);
    HANDLE cancel = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), group->cancel.get(), GetCurrentProcess(), &cancel, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return;
    launch->cancel.reset(cancel);
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&kModuleAnchor),
                            &launch->module))
        launch->module = nullptr;
    AccountAddRef(account);
    launch->account = account;

    HANDLE thread = CreateThread(nullptr, 0, LaunchWorker, launch.get(), 0, nullptr);
    if (!thread) {
        if (launch->module)
            FreeLibrary(launch->module);
        return; // the launch goes with its reference on the record
    }
    launch.release(); // the worker's now
    account->hLaunchThread = thread;
    HANDLE duplicate = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &duplicate, SYNCHRONIZE, FALSE, 0))
        group->workers.emplace_back(duplicate);
}

} // namespace

void ConnectAccount(_DOCKLET_DATA* docklet, _ACCOUNT_DATA* account) {
    if (!docklet || !account)
        return;
    bool running = false;
    DWORD processId = 0;
    {
        LaunchLock lock;
        if (HANDLE process = account->hSessionProcess) {
            running = IsSessionRunning(process);
            if (running) {
                processId = GetProcessId(process);
            } else {
                account->hSessionProcess = nullptr;
                CloseHandle(process);
            }
        }
    }
    if (running) {
        if (processId)
            EnumWindows(ShowSessionWindow, static_cast<LPARAM>(processId));
        return;
    }
    host::DockletDoAttentionAnimation(docklet->hwndDocklet);
    LaunchLock lock;
    if (!account->hLaunchThread)
        StartWorker(docklet, account);
}

void StopLaunches(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return;
    std::unique_ptr<LaunchGroup> group;
    {
        LaunchLock lock;
        group.reset(docklet->Launches);
        docklet->Launches = nullptr;
    }
    if (!group)
        return;
    SetEvent(group->cancel.get());
    DWORD start = GetTickCount();
    for (const UniqueHandle& worker : group->workers) {
        DWORD elapsed = GetTickCount() - start;
        WaitForSingleObject(worker.get(), elapsed < kStopWaitMs ? kStopWaitMs - elapsed : 0);
    }
    ForgetSigningKey(); // its key goes before the module may; the next launch acquires it again
}

DWORD WINAPI LaunchWorker(LPVOID parameter) {
    std::unique_ptr<Launch> launch(static_cast<Launch*>(parameter));
    HMODULE module = launch ? launch->module : nullptr;
    if (launch) {
        Contained([&] { RunLaunch(*launch); });
        LaunchLock lock;
        _ACCOUNT_DATA* account = launch->account;
        if (account->hLaunchThread) {
            CloseHandle(account->hLaunchThread);
            account->hLaunchThread = nullptr;
        }
    }
    launch.reset(); // wipes the copy and releases the record
    if (module)
        FreeLibraryAndExitThread(module, 0);
    return 0;
}

bool IsSessionRunning(HANDLE process) {
    return WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

bool IsAccountConnected(_ACCOUNT_DATA* account) {
    if (!account)
        return false;
    LaunchLock lock;
    return account->hSessionProcess && IsSessionRunning(account->hSessionProcess);
}

BOOL CALLBACK ShowSessionWindow(HWND window, LPARAM processId) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Hidden top-level windows of the client (its IME window, helper windows)
    // can come first; showing one of them would bring up a stray window and
    // leave the session where it was. A minimised window counts as visible.
    if (owner != static_cast<DWORD>(processId) || !IsWindowVisible(window))
        return TRUE;
    ShowWindow(window, SW_SHOWNORMAL);
    return FALSE;
}

HANDLE StartProgram(const wchar_t* file, const wchar_t* parameters) {
    SHELLEXECUTEINFOW info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_DOENVSUBST;
    info.hwnd = nullptr;
    info.lpVerb = nullptr;
    info.lpFile = file;
    info.lpParameters = parameters;
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOW;
    if (!ShellExecuteExW(&info))
        return nullptr;
    return info.hProcess;
}

void SetLaunchDelaysForTesting(DWORD beforeStartMs, DWORD beforeDeleteMs) {
    LaunchLock lock;
    g_beforeStartMs = beforeStartMs;
    g_beforeDeleteMs = beforeDeleteMs;
}
