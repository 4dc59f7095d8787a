// The soak's short run: everyday work repeated (launches among it) leaves the
// process's memory, handles and GDI objects where they were. Each round runs
// its cycles twice over: the first run may still fill Wine's caches and
// heaps, the second must add next to nothing, so a leak shows as growth per
// cycle in the second run. The bounds are about leaks, not speed: a leaked
// handle, GDI object or menu per cycle, or a sample bitmap's 35 KB per cycle,
// goes past them. Private memory grows in steps of 64 KB under Wine: each
// memory bound leaves room for about one step a run. A leaked menu's memory
// does not show there at all under Wine, so the menus are counted. GDI
// objects are judged by their trend over both runs' cycles (test::GdiTrendOf):
// Wine makes the fonts and caches of the sheet's pages in steps that a busy
// machine moves into either run, while an object leaked per cycle raises the
// count in every cycle. The long run and its figures are in the benchmark.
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
    bool opensWindows;     // the sheets and editors, whose caches Wine fills in steps
    std::function<int(test::Soak&, int)> run;
};

TEST(Soak, EverydayWorkLeavesMemoryHandlesAndGdiObjectsFlat) {
    const long kMaxFirstRunGrowthBytes = 1024 * 1024; // caches made once
    const long kMaxExtraHandles = 5;                  // below the cycles of every round
    // The rounds without windows of their own make no caches in steps: there
    // the run that grew less also stays within a few objects, which a leak
    // in some cycles only goes past.
    const long kMaxExtraGdiObjects = 4;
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
        soak.NoteGdiObjects(true);
        ASSERT_EQ(round.run(soak, round.cycles), round.cycles);
        soak.NoteGdiObjects(false);
        test::ProcessUsage middle = SettledUsage();
        soak.NoteGdiObjects(true);
        ASSERT_EQ(round.run(soak, round.cycles), round.cycles);
        soak.NoteGdiObjects(false);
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

        std::vector<DWORD> readings = soak.TakeGdiReadings();
        ASSERT_EQ(readings.size(), static_cast<size_t>(2 * round.cycles));
        test::GdiTrend trend = test::GdiTrendOf(start.gdiObjects, readings);
        EXPECT_LT(trend.medianPerCycle, test::kLeakPerCycle) << trend.Describe();
        if (!round.opensWindows) {
            EXPECT_LE(std::min(grown(start.gdiObjects, middle.gdiObjects),
                               grown(middle.gdiObjects, end.gdiObjects)),
                      kMaxExtraGdiObjects)
                << grown(start.gdiObjects, middle.gdiObjects) << " then "
                << grown(middle.gdiObjects, end.gdiObjects);
        }
    }
}

// A brush leaked in each cycle of a round with windows of its own (the popup
// menu, dismissed) shows in the trend as it would in any round.
TEST(Soak, AnObjectLeakedEachCycleShowsInTheTrend) {
    test::Soak soak;
    ASSERT_EQ(soak.MenuOpens(3), 3) << "warm-up";
    DWORD before = SettledUsage().gdiObjects;
    ASSERT_NE(before, 0u) << "the GDI objects cannot be counted";
    std::vector<HBRUSH> leaked;
    soak.NoteGdiObjects(true);
    for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(soak.MenuOpens(1), 1);
        leaked.push_back(CreateSolidBrush(RGB(i, 0x40, 0x80)));
    }
    soak.NoteGdiObjects(false);
    test::GdiTrend trend = test::GdiTrendOf(before, soak.TakeGdiReadings());
    for (HBRUSH brush : leaked)
        DeleteObject(brush);
    EXPECT_GE(trend.medianPerCycle, test::kLeakPerCycle) << trend.Describe();
    EXPECT_GE(trend.growth, 15) << trend.Describe();
}

// The trend of readings a busy machine gives (Wine's steps anywhere in the
// runs, a window's objects going late) against those of leaks.
TEST(SoakTrend, TellsALeakFromCachesFilledInSteps) {
    struct Case {
        const char* what;
        std::vector<DWORD> counts; // before, then after each cycle
        double median;
    } cases[] = {
        {"flat", {261, 261, 261, 261, 261, 261, 261, 261, 261}, 0},
        {"one step of the sheet's fonts", {219, 261, 261, 261, 261, 261, 261, 261, 261}, 0},
        {"steps of 12 then 15 across both runs",
         {250, 250, 255, 255, 262, 262, 262, 262, 262, 262, 270, 270, 270, 277, 277, 277, 277},
         0},
        {"a window's objects going late", {261, 290, 261, 261, 261, 300, 261, 261, 261}, 0},
        {"one object each cycle", {100, 101, 102, 103, 104, 105, 106, 107, 108}, 1},
        {"one object each cycle, with steps and late objects",
         {100, 101, 144, 103, 104, 105, 106, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157},
         1},
        {"one object every second cycle", {100, 101, 101, 102, 102, 103, 103, 104, 104}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DWORD> after(c.counts.begin() + 1, c.counts.end());
        test::GdiTrend trend = test::GdiTrendOf(c.counts.front(), after);
        EXPECT_DOUBLE_EQ(trend.medianPerCycle, c.median) << trend.Describe();
        EXPECT_EQ(trend.growth, static_cast<long>(c.counts.back()) - static_cast<long>(c.counts.front()));
        EXPECT_EQ(trend.medianPerCycle >= test::kLeakPerCycle, c.median > 0);
    }
}

} // namespace
