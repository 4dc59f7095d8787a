// Speed figures of the docklet, printed by `make bench`.
#pragma once
#include <windows.h>

#include <algorithm>
#include <vector>

namespace bench {

// Median wall time, in microseconds, of `runs` calls of body().
template <typename F> double MedianMicroseconds(int runs, F body) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QueryPerformanceCounter(&start);
        body();
        QueryPerformanceCounter(&end);
        times.push_back((end.QuadPart - start.QuadPart) * 1e6 / frequency.QuadPart);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The fastest of `runs` calls of body(), in microseconds: on a shared machine
// the least disturbed run comes closest to the cost itself. untimed() runs
// after each call, outside the time.
template <typename F, typename G> double FastestMicroseconds(int runs, F body, G untimed) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        QueryPerformanceCounter(&start);
        body();
        QueryPerformanceCounter(&end);
        untimed();
        double time = (end.QuadPart - start.QuadPart) * 1e6 / frequency.QuadPart;
        if (i == 0 || time < best)
            best = time;
    }
    return best;
}

template <typename F> double FastestMicroseconds(int runs, F body) {
    return FastestMicroseconds(runs, body, [] {});
}

void SettingsFile(); // OnSave and OnCreate against whole-section reads and writes, 20 and 200 accounts
// The same for 2000 accounts (minutes under Wine) or 10000 (most of an hour).
void SettingsFileLarge(unsigned count);
void IconRefresh(); // RefreshDockIcon against a bare 256 x 256 bitmap
void Clicks();      // OnLeftButtonClick's return to the host against a bare thread
// Memory and handles over cycles of everyday work: short rounds, or with
// long set the rounds of a thorough run (about ten minutes under Wine).
void Soak(bool long_);
void Signing();    // what signing adds to the worker's file, next to one RSA signature
void FontSample(); // memory and handles over many redraws of the Font page's sample
void Menu();       // the popup menu's opening with the checks of computers pending and not
void WakeAnswer(); // from a woken computer's first answer to its client's start
void RdgImport();  // an .rdg file of 2000 servers in 100 groups into accounts, beside one XmlLite pass
void Groups();     // the menu of 500 accounts in 40 groups beside 50 flat, and Find's narrowing of 500
// An mRemoteNG file of 2,000 connections read, beside one XmlLite pass and its key derivations.
void Mremoteng();

} // namespace bench
