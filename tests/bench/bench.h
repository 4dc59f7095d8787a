// Speed figures of the docklet, printed by `make bench`.
#pragma once
#include <windows.h>
#include <psapi.h>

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

// The process's private bytes, address space in use and handles. Where the
// system leaves private bytes at 0 (Wine), the commit charge stands in for
// them; handle and GDI object counts are 0 where the system does not report
// them.
struct Usage {
    SIZE_T privateBytes = 0;
    ULONGLONG addressSpace = 0;
    DWORD handles = 0;
    DWORD gdiObjects = 0;
};

inline Usage ProcessUsage() {
    Usage usage;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters))
        usage.privateBytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (GlobalMemoryStatusEx(&memory))
        usage.addressSpace = memory.ullTotalVirtual - memory.ullAvailVirtual;
    GetProcessHandleCount(GetCurrentProcess(), &usage.handles);
    usage.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    return usage;
}

void SettingsFile();  // OnSave and OnCreate against whole-section reads and writes
void IconRefresh();   // RefreshDockIcon against a bare 256 x 256 bitmap
void SettingsSheet(); // memory and handles over open-and-cancel cycles of the settings sheet
void FontSample();    // memory and handles over many redraws of the Font page's sample

} // namespace bench
