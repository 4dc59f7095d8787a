// RefreshDockIcon (label, image file and a freshly drawn overlay handed to the
// host) against the floor of any overlay: creating and clearing a bare
// 256 x 256 ARGB bitmap.
#include "bench.h"
#include "render/icon_refresh.h"
#include "sample_docklet.h"
#include "test_support.h"

#include <gdiplus.h>

#include <cstdio>

void bench::IconRefresh() {
    const int kRuns = 200;
    HWND window = test::MakeDockletWindow();
    devhost::SetRelativeFolder(".\\Docklets\\Pelorin\\");

    test::SampleDocklet docklet(window);
    docklet.AddAccount(L"Office Workstation");
    docklet.CurrentAccount = 0;

    RefreshDockIcon(&docklet); // warm-up: fonts and codecs loaded once
    double refresh = MedianMicroseconds(kRuns, [&] {
        RefreshDockIcon(&docklet);
        devhost::ClearCalls();
    });
    double floor = MedianMicroseconds(kRuns, [] {
        Gdiplus::Bitmap bitmap(256, 256, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    });
    printf("Icon refresh (account selected, Tahoma 16):\n");
    printf("  RefreshDockIcon             %10.0f us   bare 256 x 256 ARGB bitmap %6.0f us   ratio %6.1f\n",
           refresh, floor, floor > 0 ? refresh / floor : 0.0);

    devhost::ResetStates();
    devhost::ClearCalls();
    DestroyWindow(window);
}
