#include "ui/machine_listing_job.h"

#include <objbase.h>

#include <memory>
#include <new>

namespace {

class MachineListingJob : public WorkerJob {
  public:
    MachineListingJob(HWND window, UINT done, const MachineListing& listing,
                      const PublisherThumbprints& thumbprints)
        : window_(window), done_(done), listing_(listing), thumbprints_(thumbprints) {}

    void Run(HANDLE cancel) override {
        // The shell's start may hand the verb to extensions: an apartment
        // of the thread's own, as ShellExecuteEx asks of its callers.
        HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        DWORD outcome = ListForMachine(window_, listing_, thumbprints_, cancel);
        if (SUCCEEDED(com))
            CoUninitialize();
        if (WaitForSingleObject(cancel, 0) != WAIT_OBJECT_0)
            PostMessageW(window_, done_, outcome, 0);
    }

  private:
    HWND window_;
    UINT done_;
    MachineListing listing_;
    PublisherThumbprints thumbprints_;
};

} // namespace

bool StartMachineListing(WorkerGroup& group, HWND window, UINT done, const MachineListing& listing,
                         const PublisherThumbprints& thumbprints) {
    std::unique_ptr<WorkerJob> job(new (std::nothrow) MachineListingJob(window, done, listing, thumbprints));
    return job && group.Start(job);
}
