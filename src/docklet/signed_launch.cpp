#include "docklet/signed_launch.h"
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/dpi_awareness.h"
#include "ground/visual_styles.h"
#include "launch/launch_worker.h"
#include "launch/signed_values.h"
#include "ui/account_review.h"

void ConnectReviewed(_DOCKLET_DATA* docklet, _ACCOUNT_DATA* account) {
    if (!docklet || !account)
        return;
    if (ReviewsNewAccounts(*docklet) && !IsAccountConnected(account)) {
        if (SignedValuesSeen(*account, docklet->SignIns)) {
            TakeSeenValues(*account, docklet->SignIns);
        } else {
            unsigned count = AccountsInUse(*docklet);
            WindowDpiScope dpi;
            VisualStylesScope styles(docklet->hInstance);
            if (!ReviewUnseenAccounts(docklet->hwndDocklet, *docklet, ReviewReason::Launch, count))
                return;
        }
    }
    ConnectAccount(docklet, account);
}
