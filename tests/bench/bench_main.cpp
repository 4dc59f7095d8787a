#include "bench.h"

#include <gdiplus.h>

#include <cstdio>
#include <cstring>

// Without arguments every part but settings10000, whose section writes take
// most of an hour under Wine; with arguments only the parts named: settings,
// settings10000, render, clicks, font, soak. Each line goes out as it is
// printed, so a long part shows its progress.
int main(int argc, char** argv) {
    auto named = [&](const char* part) {
        for (int i = 1; i < argc; ++i)
            if (!strcmp(argv[i], part))
                return true;
        return false;
    };
    auto wanted = [&](const char* part) { return argc < 2 || named(part); };
    setvbuf(stdout, nullptr, _IONBF, 0);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    if (wanted("settings"))
        bench::SettingsFile();
    if (named("settings10000"))
        bench::SettingsFileLarge();
    if (wanted("render"))
        bench::IconRefresh();
    if (wanted("clicks"))
        bench::Clicks();
    if (wanted("font"))
        bench::FontSample();
    if (wanted("soak"))
        bench::Soak();
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
