// Background threads of one owner, and the one way this module starts a
// thread of its own.
//
// A thread of a group holds a reference on this module from before it starts
// until its very last instruction (FreeLibraryAndExitThread), so the code it
// runs stays loaded even when the host frees the library while it runs. No
// reference, no thread: Start takes the reference first and starts nothing
// without it.
//
// A group is used on its owner's thread only (the host's); its threads never
// touch it. Each thread gets the job it runs and its own duplicate of the
// group's cancel event, so a thread that outlives its group (a stop gave up
// on it) still has both, and its reference. Nothing terminates a thread.
#pragma once
#include <windows.h>

#include "ground/handles.h"

#include <memory>
#include <vector>

// What one thread of a group runs. The job is the thread's own: it is run
// once and then destroyed on that thread, before the thread lets go of the
// module.
class WorkerJob {
  public:
    virtual ~WorkerJob() = default;
    // On the thread. cancel is set, and stays set, once the group is cancelled.
    virtual void Run(HANDLE cancel) = 0;
};

// How long the instance's stop waits for its threads in all, checks and
// launches together. Their waits end as soon as they are cancelled, so only
// a thread held up inside a system call (a name query, a shell error box)
// takes this long; one that outlives the stop keeps this module loaded and
// ends on its own.
constexpr DWORD kStopWaitMs = 10000;

// One moment that several waits share: each waits no longer than what is left.
class Deadline {
  public:
    explicit Deadline(DWORD totalMs) : start_(GetTickCount()), totalMs_(totalMs) {}
    DWORD LeftMs() const {
        DWORD elapsed = GetTickCount() - start_;
        return elapsed < totalMs_ ? totalMs_ - elapsed : 0;
    }

  private:
    DWORD start_;
    DWORD totalMs_;
};

class WorkerGroup {
  public:
    WorkerGroup();
    // Cancels the threads and lets them end on their own.
    ~WorkerGroup();
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;

    // False when the cancel event could not be made: such a group starts nothing.
    explicit operator bool() const { return static_cast<bool>(cancel_); }

    // Takes a reference on this module and then starts a thread that runs
    // job; true when the thread runs, the job then being the thread's. False,
    // with job still the caller's, when the reference, the thread or the
    // group's record of it cannot be had, or once the group is cancelled.
    // thread, when given, receives a handle of the new thread (empty when
    // none could be made; the thread runs all the same).
    // Throws nothing.
    bool Start(std::unique_ptr<WorkerJob>& job, UniqueHandle* thread = nullptr);
    // Sets the cancel event; the group starts nothing afterwards.
    void Cancel();
    // Cancels, then waits for every thread until the deadline; true when all
    // have ended.
    bool Stop(const Deadline& deadline);
    // The threads not yet seen to have ended; forgets the ones that have.
    size_t Running();

  private:
    UniqueHandle cancel_; // manual reset; set once
    std::vector<UniqueHandle> threads_;
};

// The references on this module that threads of groups hold at the call: one from
// before a thread starts until its last instruction.
LONG HeldModuleReferences();
