#include "ground/worker_group.h"
#include "ground/contained.h"
#include "ground/seams.h"

#include <algorithm>
#include <new>

namespace {

LONG g_heldReferences = 0;

// Any object of this module: GetModuleHandleExW finds the module from its address.
const char kModuleAnchor = 0;

bool TakeModuleReference(HMODULE& module) {
    module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              reinterpret_cast<LPCWSTR>(&kModuleAnchor), &module) &&
           module;
}

// What a thread owns: made by Start, freed by the thread.
struct Started {
    std::unique_ptr<WorkerJob> job;
    UniqueHandle cancel;      // the thread's own duplicate of the group's event
    HMODULE module = nullptr; // referenced, released as the thread ends
};

DWORD WINAPI WorkerThread(LPVOID parameter) {
    std::unique_ptr<Started> started(static_cast<Started*>(parameter));
    HMODULE module = started->module;
    Contained([&] { started->job->Run(started->cancel.get()); });
    started.reset(); // the job goes while its code is still loaded
    InterlockedDecrement(&g_heldReferences);
    FreeLibraryAndExitThread(module, 0);
    return 0;
}

} // namespace

WorkerGroup::WorkerGroup() : cancel_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

WorkerGroup::~WorkerGroup() {
    Cancel();
}

bool WorkerGroup::Start(std::unique_ptr<WorkerJob>& job, UniqueHandle* thread) {
    if (thread)
        thread->reset();
    if (!job || !cancel_ || WaitForSingleObject(cancel_.get(), 0) == WAIT_OBJECT_0)
        return false;
    Running(); // forgets the ended ones, so the record does not grow
    try {
        threads_.reserve(threads_.size() + 1); // the new thread's handle never fails to fit
    } catch (...) {
        return false;
    }
    std::unique_ptr<Started> started(new (std::nothrow) Started);
    if (!started)
        return false;
    if (!DuplicateHandle(GetCurrentProcess(), cancel_.get(), GetCurrentProcess(), started->cancel.put(), 0,
                         FALSE, DUPLICATE_SAME_ACCESS))
        return false;
    HMODULE module = nullptr;
    ModuleReferenceTake take = CurrentSeams().takeModuleReference;
    if (!(take ? take : TakeModuleReference)(module) || !module)
        return false; // no reference, no thread
    started->module = module;
    InterlockedIncrement(&g_heldReferences);
    started->job = std::move(job);

    HANDLE handle = CreateThread(nullptr, 0, WorkerThread, started.get(), 0, nullptr);
    if (!handle) {
        job = std::move(started->job);
        InterlockedDecrement(&g_heldReferences);
        FreeLibrary(module);
        return false;
    }
    started.release(); // the thread's now
    threads_.emplace_back(handle);
    if (thread)
        DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), thread->put(), 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
    return true;
}

void WorkerGroup::Cancel() {
    if (cancel_)
        SetEvent(cancel_.get());
}

bool WorkerGroup::Stop(const Deadline& deadline) {
    Cancel();
    for (const UniqueHandle& thread : threads_)
        WaitForSingleObject(thread.get(), deadline.LeftMs());
    return Running() == 0;
}

size_t WorkerGroup::Running() {
    auto ended = [](const UniqueHandle& thread) {
        return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0;
    };
    threads_.erase(std::remove_if(threads_.begin(), threads_.end(), ended), threads_.end());
    return threads_.size();
}

LONG HeldModuleReferences() {
    return InterlockedCompareExchange(&g_heldReferences, 0, 0);
}
