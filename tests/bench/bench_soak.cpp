// The soak: the docklet's everyday work repeated many times (see soak.h),
// with the process's private bytes, handles and GDI objects before and after
// each round. Each round starts after a few warm-up cycles, which make the
// window classes, fonts and caches that are made once.
#include "bench.h"
#include "process_usage.h"
#include "soak.h"

#include <cstdio>
#include <functional>

namespace {

void Round(const char* what, int cycles, const std::function<int(int)>& run) {
    run(3);
    test::ProcessUsage before = test::MeasureProcessUsage();
    int done = run(cycles);
    test::ProcessUsage after = test::MeasureProcessUsage();
    printf("  %-34s %6d  private KB %8lu -> %8lu (%+6ld)  handles %5lu -> %5lu (%+4ld)  GDI %4lu -> %4lu%s\n",
           what, done, static_cast<unsigned long>(before.privateBytes / 1024),
           static_cast<unsigned long>(after.privateBytes / 1024),
           static_cast<long>((static_cast<long long>(after.privateBytes) - before.privateBytes) / 1024),
           before.handles, after.handles,
           static_cast<long>(after.handles) - static_cast<long>(before.handles), before.gdiObjects,
           after.gdiObjects, done < cycles ? "  SHORT: the round stopped early" : "");
    fflush(stdout);
}

} // namespace

void bench::Soak(bool long_) {
    printf("Soak (cycles completed; GDI objects 0 where they cannot be counted):\n");
    test::Soak soak;
    const int scale = long_ ? 5 : 1;
    Round("icon refreshes", 2000 * scale, [&](int n) { return soak.IconRefreshes(n); });
    Round("menu opens and dismissals", 200 * scale, [&](int n) { return soak.MenuOpens(n); });
    Round("settings sheet opened and cancelled", 40 * scale, [&](int n) { return soak.SettingsSheets(n); });
    Round("account editor opened and cancelled", 40 * scale, [&](int n) { return soak.AccountEditors(n); });
    Round("launches of the stand-in client", 20 * scale, [&](int n) { return soak.Launches(n); });
}
