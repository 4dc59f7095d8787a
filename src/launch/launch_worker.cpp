#include "launch/launch_worker.h"
#include "certs/signing_certificate.h"
#include "ground/account.h"
#include "ground/contained.h"
#include "ground/docklet.h"
#include "ground/handles.h"
#include "ground/host_calls.h"
#include "ground/seams.h"
#include "ground/text.h"
#include "ground/worker_group.h"
#include "launch/signed_values.h"
#include "launch/wake_up.h"
#include "rdp/connection_file.h"
#include "store/connection_options.h"
#include "store/sign_ins.h"

#include <shellapi.h>

#include <iterator>
#include <memory>
#include <new>
#include <utility>

namespace {

// How long a cancelled launch whose client has started waits for the client
// to read its file (it waits for input by then) before deleting it.
constexpr DWORD kClientReadMs = 2000;

// The launch lock. It guards every account's hLaunchThread and
// hSessionProcess, the running launches' files and the delays below.
CriticalSection& LaunchSection() {
    static CriticalSection section;
    return section;
}

class LaunchLock : public SectionGuard {
  public:
    LaunchLock() : SectionGuard(LaunchSection()) {}
};

// What one worker runs and owns: made on the host's thread, freed by the worker.
class Launch : public WorkerJob {
  public:
    ~Launch() override {
        SecureZeroMemory(copy.PasswordHash, sizeof copy.PasswordHash);
        AccountRelease(account);
    }
    void Run(HANDLE cancel) override;

    // The account as it was when the launch began, with its effective sign-in
    // (store/sign_ins.h).
    _ACCOUNT_DATA copy{};
    _ACCOUNT_DATA* account = nullptr; // the record, referenced; the worker stores its client here
    DWORD beforeStartMs = 0;
    DWORD beforeDeleteMs = 0;
    WCHAR signing[41] = {}; // the instance's SigningCertificate when the launch began
    bool reviewed = false;  // whether the account's signed values were reviewed then
    KeyEra keyEra = 0;      // the key era when the launch began

    // The file this launch wrote, from its write until it is deleted; the
    // running launches whose file is there are listed from g_running on.
    std::unique_ptr<wchar_t[]> path;
    Launch* next = nullptr;
    Launch* previous = nullptr;

  private:
    void Write(HANDLE cancel);
};

Launch* g_running = nullptr; // under the launch lock

void List(Launch& launch) {
    launch.previous = nullptr;
    launch.next = g_running;
    if (g_running)
        g_running->previous = &launch;
    g_running = &launch;
}

void Unlist(Launch& launch) {
    if (launch.previous)
        launch.previous->next = launch.next;
    else if (g_running == &launch)
        g_running = launch.next;
    if (launch.next)
        launch.next->previous = launch.previous;
    launch.next = launch.previous = nullptr;
}

bool Cancelled(HANDLE cancel, DWORD waitMs) {
    return WaitForSingleObject(cancel, waitMs) != WAIT_TIMEOUT;
}

// Writes the file, starts the client on it and deletes the file afterwards.
// A cancelled launch deletes its file before it ends: at once when nothing
// was started, else once the client has read it (or a short bound has
// passed). A delete that fails leaves the file to the next first start's
// sweep (RemoveStaleConnectionFiles).
void Launch::Write(HANDLE cancel) {
    std::unique_ptr<wchar_t[]> written;
    // Signed only with the values the user saw (launch/signed_values.h).
    WriteConnectionFile(copy, written, reviewed ? signing : nullptr, keyEra);
    if (!written)
        return;
    const wchar_t* file = written.get();
    {
        LaunchLock lock;
        path = std::move(written);
        List(*this);
    }
    // A computer to wake is woken and waited for first; the wait before the
    // start counts from the write, so a wait that took longer adds nothing.
    DWORD listed = GetTickCount();
    if (!WakeBeforeConnecting(copy, cancel)) {
        DeleteFileW(file); // cancelled in the wait: nothing was started
        return;
    }
    DWORD waited = GetTickCount() - listed;
    if (Cancelled(cancel, waited < beforeStartMs ? beforeStartMs - waited : 0)) {
        DeleteFileW(file); // nothing was started
        return;
    }
    // The sign-in's protection is a switch of the client's after the file.
    const wchar_t* protection = ProtectionSwitch(copy);
    wchar_t parameters[kConnectionPathChars + 24];
    FormatText(parameters, std::size(parameters), L"\"%s\"%s%s", file, protection[0] ? L" " : L"",
               protection);
    UniqueHandle client;
    if (HANDLE process = StartProgram(L"mstsc.exe", parameters)) {
        DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), client.put(), 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
        LaunchLock lock;
        account->hSessionProcess.reset(process); // closes the older client's handle
    }
    if (Cancelled(cancel, beforeDeleteMs) && client)
        WaitForInputIdle(client.get(), kClientReadMs);
    DeleteFileW(file);
}

void Launch::Run(HANDLE cancel) {
    Contained([&] { Write(cancel); });
    LaunchLock lock;
    Unlist(*this);
    account->hLaunchThread.reset();
}

} // namespace

// An instance's workers, its Launches part. Used on the host's thread only;
// no worker touches it.
class LaunchGroup : public RunningPart {
  public:
    void Stop(const Deadline& deadline) override {
        workers.Stop(deadline);
        // The kept key goes before the module may, and a worker given up on
        // keeps none it acquires from now on; the next launch acquires it again.
        EndKeyEra();
    }

    WorkerGroup workers;
};

namespace {

// The instance's group, made when missing; null when it cannot be made.
LaunchGroup* GroupOf(_DOCKLET_DATA* docklet) {
    if (!docklet->Launches) {
        std::unique_ptr<LaunchGroup> group(new (std::nothrow) LaunchGroup);
        if (!group || !group->workers)
            return nullptr;
        docklet->Launches.reset(std::move(group));
    }
    return docklet->Launches.get();
}

// Starts a worker for account. Runs under the launch lock, so the worker
// cannot reach hLaunchThread before the handle is stored there.
void StartWorker(_DOCKLET_DATA* docklet, _ACCOUNT_DATA* account) {
    LaunchGroup* group = GroupOf(docklet);
    if (!group)
        return;
    std::unique_ptr<Launch> launch(new (std::nothrow) Launch);
    if (!launch)
        return;
    // The sign-ins are the host thread's: the worker reads only its copy.
    CopyAccountSettings(&launch->copy, account);
    launch->reviewed = SignedValuesReviewed(*account, docklet->SignIns);
    ApplySignIn(launch->copy, docklet->SignIns);
    Seams seams = CurrentSeams();
    launch->beforeStartMs = seams.launchBeforeStartMs;
    launch->beforeDeleteMs = seams.launchBeforeDeleteMs;
    CopyText(launch->signing, docklet->SigningCertificate);
    launch->keyEra = CurrentKeyEra();
    AccountAddRef(account);
    launch->account = account;

    std::unique_ptr<WorkerJob> job(std::move(launch));
    UniqueHandle thread;
    if (group->workers.Start(job, &thread))
        account->hLaunchThread = std::move(thread);
    // Else the launch goes here, with its reference on the record.
}

} // namespace

void ConnectAccount(_DOCKLET_DATA* docklet, _ACCOUNT_DATA* account) {
    if (!docklet || !account)
        return;
    bool running = false;
    DWORD processId = 0;
    {
        LaunchLock lock;
        if (HANDLE process = account->hSessionProcess.get()) {
            running = IsSessionRunning(process);
            if (running)
                processId = GetProcessId(process);
            else
                account->hSessionProcess.reset();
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

void StartLaunches(_DOCKLET_DATA* docklet) {
    if (docklet)
        GroupOf(docklet);
}

void StopLaunches(_DOCKLET_DATA* docklet, const Deadline& deadline) {
    if (!docklet)
        return;
    if (docklet->Launches)
        docklet->Launches.Stop(deadline);
    else
        EndKeyEra(); // as the group's stop does
}

bool IsRunningLaunchFile(const wchar_t* path) {
    if (!path)
        return false;
    LaunchLock lock;
    for (const Launch* launch = g_running; launch; launch = launch->next)
        if (launch->path && CompareStringOrdinal(launch->path.get(), -1, path, -1, TRUE) == CSTR_EQUAL)
            return true;
    return false;
}

bool IsSessionRunning(HANDLE process) {
    return WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

bool IsAccountConnected(_ACCOUNT_DATA* account) {
    if (!account)
        return false;
    LaunchLock lock;
    return account->hSessionProcess && IsSessionRunning(account->hSessionProcess.get());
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
