// The soak's short run: everyday work repeated (launches among it) leaves the
// process's memory and handles where they were. The bounds are about leaks,
// not speed: a leak of one handle per cycle, or of a bitmap per refresh, goes
// far past them, while Wine's own caches and heaps under load stay within
// them. The long run and its figures are in the benchmark.
#include "process_usage.h"
#include "soak.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct SoakRound {
    const char* what;
    int cycles;
    std::function<int(test::Soak&, int)> run;
};

TEST(Soak, EverydayWorkLeavesMemoryAndHandlesFlat) {
    const long kMaxGrowthBytes = 1024 * 1024;
    const long kMaxExtraHandles = 5; // below the cycles of every round
    const SoakRound rounds[] = {
        {"icon refreshes", 300, [](test::Soak& s, int n) { return s.IconRefreshes(n); }},
        {"menu opens and dismissals", 20, [](test::Soak& s, int n) { return s.MenuOpens(n); }},
        {"settings sheet opened and cancelled", 8, [](test::Soak& s, int n) { return s.SettingsSheets(n); }},
        {"account editor opened and cancelled", 8, [](test::Soak& s, int n) { return s.AccountEditors(n); }},
        {"launches of the stand-in client", 8, [](test::Soak& s, int n) { return s.Launches(n); }},
    };
    test::Soak soak;
    for (const SoakRound& round : rounds) {
        SCOPED_TRACE(round.what);
        ASSERT_EQ(round.run(soak, 3), 3) << "warm-up";
        test::ProcessUsage before = test::MeasureProcessUsage();
        ASSERT_EQ(round.run(soak, round.cycles), round.cycles);
        test::ProcessUsage after = test::MeasureProcessUsage();
        ASSERT_NE(before.handles, 0u) << "the handle table cannot be read";
        EXPECT_LE(static_cast<long long>(after.privateBytes) - static_cast<long long>(before.privateBytes),
                  kMaxGrowthBytes);
        EXPECT_LE(static_cast<long>(after.handles) - static_cast<long>(before.handles), kMaxExtraHandles);
        if (before.gdiObjects) {
            EXPECT_LE(static_cast<long>(after.gdiObjects) - static_cast<long>(before.gdiObjects), 4);
        }
    }
}

} // namespace
