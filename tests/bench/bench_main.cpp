#include "bench.h"

#include <gdiplus.h>

#include <cstdio>

int main() {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    bench::SettingsFile();
    bench::IconRefresh();
    bench::SettingsSheet();
    bench::FontSample();
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
