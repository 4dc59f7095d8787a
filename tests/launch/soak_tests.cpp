// The soak's short run: everyday work repeated (launches among it) leaves the
// process's memory, handles and GDI objects where they were. Each round runs
// its cycles twice over: the first run may still fill Wine's caches and
// heaps, the second must add next to nothing, so a leak shows as growth per
// cycle in the second run. The bounds are about leaks, not speed: a leaked
// handle, GDI object or menu per cycle, or a sample bitmap's 35 KB per cycle,
// goes past them. Private memory grows in steps of 64 KB under Wine: each
// memory bound leaves room for about one step a run. A leaked menu's memory
// does not show there at all under Wine, so the menus are counted. The long
// run and its figures are in the benchmark.
#include "process_usage.h"
#include "soak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The process's usage once what a closed window lets go of late (under load
// some of it comes after the window is gone) has been let go: read until
// three readings a moment apart agree on the GDI objects, for at most 10
// seconds.
test::ProcessUsage SettledUsage() {
    test::ProcessUsage usage = test::MeasureProcessUsage();
    int agreeing = 0;
    for (int i = 0; i < 50 && agreeing < 2; ++i) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(200);
        test::ProcessUsage again = test::MeasureProcessUsage();
        agreeing = again.gdiObjects == usage.gdiObjects ? agreeing + 1 : 0;
        usage = again;
    }
    return usage;
}

struct SoakRound {
    const char* what;
    int cycles;
    long maxBytesPerCycle; // growth of the second run over its cycles
    bool opensWindows;     // the sheets and editors, whose first and second runs may both make fonts
    std::function<int(test::Soak&, int)> run;
};

TEST(Soak, EverydayWorkLeavesMemoryHandlesAndGdiObjectsFlat) {
    const long kMaxFirstRunGrowthBytes = 1024 * 1024; // caches made once
    const long kMaxExtraHandles = 5;                  // below the cycles of every round
    // GDI objects are judged by the run that grew less: Wine makes the fonts
    // and caches of the sheet's pages during the first run, and under load
    // several more in the second, while an object leaked per cycle grows both
    // runs by at least their cycles. The windows' rounds allow just below one
    // object a cycle, the others a few.
    const long kMaxExtraGdiObjects = 4;
    const long kMaxExtraWindowGdiObjects = 7; // below the 8 cycles of the windows' rounds
    const SoakRound rounds[] = {
        {"icon refreshes", 300, 1024, false, [](test::Soak& s, int n) { return s.IconRefreshes(n); }},
        {"menu opens and dismissals", 60, 4096, false, [](test::Soak& s, int n) { return s.MenuOpens(n); }},
        {"settings sheet opened and cancelled", 8, 8192, true,
         [](test::Soak& s, int n) { return s.SettingsSheets(n); }},
        {"account editor opened and cancelled", 8, 8192, true,
         [](test::Soak& s, int n) { return s.AccountEditors(n); }},
        {"launches of the stand-in client", 8, 8192, false,
         [](test::Soak& s, int n) { return s.Launches(n); }},
    };
    test::Soak soak;
    ASSERT_NE(test::MeasureProcessUsage().gdiObjects, 0u) << "the GDI objects cannot be counted";
    {
        HMENU probe = CreatePopupMenu();
        DWORD menus = test::MenuCount();
        DestroyMenu(probe);
        ASSERT_EQ(menus, test::MenuCount() + 1) << "the menus cannot be counted";
    }
    for (const SoakRound& round : rounds) {
        SCOPED_TRACE(round.what);
        ASSERT_EQ(round.run(soak, 3), 3) << "warm-up";
        test::ProcessUsage start = SettledUsage();
        ASSERT_EQ(round.run(soak, round.cycles), round.cycles);
        test::ProcessUsage middle = SettledUsage();
        ASSERT_EQ(round.run(soak, round.cycles), round.cycles);
        test::ProcessUsage end = SettledUsage();
        ASSERT_NE(start.handles, 0u) << "the handle table cannot be read";

        auto grown = [](SIZE_T from, SIZE_T to) {
            return static_cast<long long>(to) - static_cast<long long>(from);
        };
        EXPECT_LE(grown(start.privateBytes, middle.privateBytes), kMaxFirstRunGrowthBytes);
        EXPECT_LE(grown(middle.privateBytes, end.privateBytes),
                  static_cast<long long>(round.maxBytesPerCycle) * round.cycles)
            << "per cycle: " << grown(middle.privateBytes, end.privateBytes) / round.cycles << " bytes";
        EXPECT_LE(grown(start.menus, middle.menus), 0) << "menus left behind";
        EXPECT_LE(grown(middle.menus, end.menus), 0) << "menus left behind";
        EXPECT_LE(grown(start.handles, middle.handles), kMaxExtraHandles);
        EXPECT_LE(grown(middle.handles, end.handles), kMaxExtraHandles);
        EXPECT_LE(
            std::min(grown(start.gdiObjects, middle.gdiObjects), grown(middle.gdiObjects, end.gdiObjects)),
            round.opensWindows ? kMaxExtraWindowGdiObjects : kMaxExtraGdiObjects)
            << grown(start.gdiObjects, middle.gdiObjects) << " then "
            << grown(middle.gdiObjects, end.gdiObjects);
    }
}

} // namespace
