// Which accounts an instance uses: the count its settings name, within the list.
#include "ground/docklet.h"

#include <gtest/gtest.h>

namespace {

// A current account is found only if its index is below the number in use. With a count of 2 and
// three records listed, index 2 has a record in the list but is still not found.
struct InUseCase {
    const char* what;
    UINT accountCount;
    unsigned listed;
    unsigned inUse;
    int current;
    bool currentFound;
};

const InUseCase kInUseCases[] = {
    {"an empty list", 0, 0, 0, -1, false},           {"count and list agree", 3, 3, 3, 2, true},
    {"the count below the list", 2, 3, 2, 2, false}, {"the count beyond the list", 5, 2, 2, 1, true},
    {"a count without a list", 4, 0, 0, 0, false},   {"a list without a count", 0, 2, 0, 0, false},
};

TEST(AccountsInUse, TheSmallerOfTheCountAndTheList) {
    // Three records cover the longest list in the table; a case that lists more needs a larger
    // array.
    static _ACCOUNT_DATA records[3];
    for (const InUseCase& c : kInUseCases) {
        SCOPED_TRACE(c.what);
        _DOCKLET_DATA docklet;
        for (unsigned i = 0; i < c.listed; ++i)
            docklet.AccountList.Add(&records[i]);
        docklet.AccountCount = c.accountCount;
        docklet.CurrentAccount = c.current;
        EXPECT_EQ(AccountsInUse(docklet), c.inUse);
        // The index is applied only when a record is expected, so the -1 of the empty case never
        // reaches the array.
        EXPECT_EQ(CurrentAccountOf(&docklet), c.currentFound ? &records[c.current] : nullptr);
    }
}

} // namespace
