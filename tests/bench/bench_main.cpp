#include "bench.h"

#include <gdiplus.h>

#include <cstdio>
#include <cstring>

// Without arguments the parts that take a few minutes together: settings
// (20 and 200 accounts), render, clicks, wake, signing, menu, groups, rdg, mremoteng, font and a short
// soak. With arguments only the parts named, which may also be the long
// ones: settings2000 (minutes under Wine), settings10000 (most of an hour),
// soaklong (the soak's thorough rounds). Each line goes out as it is printed,
// so a long part shows its progress.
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
    if (named("settings2000"))
        bench::SettingsFileLarge(2000);
    if (named("settings10000"))
        bench::SettingsFileLarge(10000);
    if (wanted("render"))
        bench::IconRefresh();
    if (wanted("clicks"))
        bench::Clicks();
    if (wanted("wake"))
        bench::WakeAnswer();
    if (wanted("signing"))
        bench::Signing();
    if (wanted("menu"))
        bench::Menu();
    if (wanted("groups"))
        bench::Groups();
    if (wanted("rdg"))
        bench::RdgImport();
    if (wanted("mremoteng"))
        bench::Mremoteng();
    if (wanted("font"))
        bench::FontSample();
    if (wanted("soak") || named("soaklong"))
        bench::Soak(named("soaklong"));
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
