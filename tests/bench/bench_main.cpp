#include "bench.h"

#include <gdiplus.h>

#include <cstdio>
#include <cstring>

// With arguments, only the parts named: settings, settings10000, render, clicks, signing, menu, font, soak.
int main(int argc, char** argv) {
    auto wanted = [&](const char* part) {
        if (argc < 2)
            return true;
        for (int i = 1; i < argc; ++i)
            if (!strcmp(argv[i], part))
                return true;
        return false;
    };
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    if (wanted("settings"))
        bench::SettingsFile();
    if (wanted("settings10000"))
        bench::SettingsFileLarge();
    if (wanted("render"))
        bench::IconRefresh();
    if (wanted("clicks"))
        bench::Clicks();
    if (wanted("signing"))
        bench::Signing();
    if (wanted("menu"))
        bench::Menu();
    if (wanted("font"))
        bench::FontSample();
    if (wanted("soak"))
        bench::Soak();
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
