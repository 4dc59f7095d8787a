// A group of background threads: the reference on the module each thread
// holds, read from the group's own record of them, and the stop's deadline.
#include "ground/handles.h"
#include "ground/worker_group.h"
#include "seams_scope.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the test sees of one job: whether it ran, whether it saw the cancel,
// and the references threads held as it went (read on its own thread before
// it gives the module up).
struct JobTrace {
    UniqueHandle ran{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueHandle release{CreateEventW(nullptr, TRUE, FALSE, nullptr)}; // set: the job may end
    LONG cancelled = 0;
    LONG referencesWhileRunning = -1;
    LONG referencesAtItsEnd = -1;
};

// Waits for the cancel, or, when it ignores the cancel, for the trace's release.
class TracedJob : public WorkerJob {
  public:
    TracedJob(JobTrace& trace, bool ignoresCancel) : trace_(trace), ignoresCancel_(ignoresCancel) {}
    ~TracedJob() override { trace_.referencesAtItsEnd = HeldModuleReferences(); }
    void Run(HANDLE cancel) override {
        trace_.referencesWhileRunning = HeldModuleReferences();
        SetEvent(trace_.ran.get());
        if (ignoresCancel_) {
            WaitForSingleObject(trace_.release.get(), INFINITE);
            return;
        }
        HANDLE waits[] = {cancel, trace_.release.get()};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0)
            InterlockedIncrement(&trace_.cancelled);
    }

  private:
    JobTrace& trace_;
    bool ignoresCancel_;
};

bool NoReference(HMODULE& module) {
    module = nullptr;
    return false;
}

// The real take, counted.
LONG g_takes = 0;
bool CountedReference(HMODULE& module) {
    InterlockedIncrement(&g_takes);
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              reinterpret_cast<LPCWSTR>(&HeldModuleReferences), &module) != 0;
}

class Workers : public ::testing::Test {
  protected:
    // The job's thread, or an empty handle when it did not start.
    UniqueHandle Start(WorkerGroup& group, JobTrace& trace, bool ignoresCancel = false) {
        std::unique_ptr<WorkerJob> job(new TracedJob(trace, ignoresCancel));
        UniqueHandle thread;
        bool started = group.Start(job, &thread);
        EXPECT_EQ(started, job == nullptr) << "the job is the thread's exactly when it runs";
        return thread;
    }
    LONG before = HeldModuleReferences();
    test::SeamsScope seams;
};

TEST_F(Workers, AThreadStartsOnlyOnceItHoldsItsReference) {
    WorkerGroup group;
    ASSERT_TRUE(group);
    seams.Set([&](Seams& s) { s.takeModuleReference = NoReference; });
    JobTrace refused;
    UniqueHandle none = Start(group, refused);
    EXPECT_FALSE(none);
    EXPECT_EQ(group.Running(), 0u) << "no reference, no thread";
    EXPECT_EQ(HeldModuleReferences(), before);
    EXPECT_EQ(refused.referencesAtItsEnd, before) << "the job went with Start's caller, never run";
    EXPECT_EQ(WaitForSingleObject(refused.ran.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));

    seams.Set([&](Seams& s) { s.takeModuleReference = CountedReference; });
    g_takes = 0;
    JobTrace started;
    UniqueHandle thread = Start(group, started);
    ASSERT_TRUE(thread);
    EXPECT_EQ(g_takes, 1);
    ASSERT_EQ(WaitForSingleObject(started.ran.get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(started.referencesWhileRunning, before + 1) << "taken before the thread ran";
    EXPECT_EQ(HeldModuleReferences(), before + 1);
    EXPECT_EQ(group.Running(), 1u);

    SetEvent(started.release.get());
    ASSERT_EQ(WaitForSingleObject(thread.get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(started.referencesAtItsEnd, before + 1) << "the job went while its code was still held";
    EXPECT_EQ(HeldModuleReferences(), before) << "given back as the thread ended";
    EXPECT_EQ(group.Running(), 0u) << "an ended thread is forgotten";
}

TEST_F(Workers, StopCancelsEveryThreadAndStartsNothingAfterwards) {
    WorkerGroup group;
    JobTrace traces[3];
    UniqueHandle threads[3];
    for (int i = 0; i < 3; ++i)
        threads[i] = Start(group, traces[i]);
    for (JobTrace& trace : traces)
        ASSERT_EQ(WaitForSingleObject(trace.ran.get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(HeldModuleReferences(), before + 3);

    EXPECT_TRUE(group.Stop(Deadline(kStopWaitMs)));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(traces[i].cancelled, 1);
        EXPECT_EQ(WaitForSingleObject(threads[i].get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
    }
    EXPECT_EQ(HeldModuleReferences(), before);
    JobTrace late;
    EXPECT_FALSE(Start(group, late));
    EXPECT_EQ(HeldModuleReferences(), before);
}

// Two groups stopped against one deadline: a thread that does not end on
// the cancel is given up on when the deadline passes, keeps its reference
// while it runs on, and gives it back when it ends.
TEST_F(Workers, ThreadsThatDoNotEndAreGivenUpOnAtTheSharedDeadline) {
    WorkerGroup checks, launches;
    JobTrace stuck, alsoStuck;
    UniqueHandle first = Start(checks, stuck, true);
    UniqueHandle second = Start(launches, alsoStuck, true);
    ASSERT_TRUE(first && second);
    Deadline deadline(300);
    EXPECT_FALSE(checks.Stop(deadline));
    EXPECT_FALSE(launches.Stop(deadline));
    EXPECT_EQ(checks.Running(), 1u);
    EXPECT_EQ(HeldModuleReferences(), before + 2) << "the threads run on with their references";

    SetEvent(stuck.release.get());
    SetEvent(alsoStuck.release.get());
    EXPECT_EQ(WaitForSingleObject(first.get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(second.get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(HeldModuleReferences(), before);
}

} // namespace
