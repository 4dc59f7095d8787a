// A launch that signs only what the user has seen.
#pragma once
#include <windows.h>

struct _DOCKLET_DATA;
struct _ACCOUNT_DATA;

// On the host's thread: connects account as ConnectAccount does
// (launch/launch_worker.h). While the docklet signs and the account's signed
// values are not the ones the user last saw (launch/signed_values.h), the
// review of every such account of the list comes first, in one modal dialog
// owned by the dock's window (ui/account_review.h); Sign and Connect records
// them as reviewed and connects, Cancel connects nothing and changes nothing.
// A client of the account that still runs is shown without a review.
void ConnectReviewed(_DOCKLET_DATA* docklet, _ACCOUNT_DATA* account);
