// Listing a certificate for the machine away from the thread of the window
// that asked for it: the consent prompt and the registry tool's run wait on
// a worker, and the window hears the outcome by a posted message.
#pragma once
#include <windows.h>

#include "certs/publisher_trust.h"
#include "ground/worker_group.h"

// Starts ListForMachine for listing on a thread of group. When it ends,
// done is posted to window with ListForMachine's outcome in wParam; once
// group is cancelled nothing is posted (a registry tool already started runs
// on, and its change is read when the value is read next). The job keeps its
// own copies of listing and thumbprints and touches nothing of window's
// page. False when no thread could be started: then nothing is posted.
bool StartMachineListing(WorkerGroup& group, HWND window, UINT done, const MachineListing& listing,
                         const PublisherThumbprints& thumbprints);
