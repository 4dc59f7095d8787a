#include "launch/connection_sweep.h"
#include "ground/handles.h"
#include "ground/seams.h"
#include "ground/text.h"
#include "launch/launch_worker.h"
#include "rdp/connection_file.h"

#include <iterator>

namespace {

LONG g_swept = 0;

ULONGLONG Ticks(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Written more than kStaleFileMs before the time given as now; a later time
// (a clock set back) tells nothing, and the file stays.
bool IsStale(const FILETIME& written, const FILETIME& now) {
    ULONGLONG then = Ticks(written);
    ULONGLONG current = Ticks(now);
    return then <= current && current - then > static_cast<ULONGLONG>(kStaleFileMs) * 10000;
}

} // namespace

unsigned RemoveStaleConnectionFiles() {
    wchar_t folder[kConnectionPathChars];
    if (!ConnectionFolder(folder))
        return 0;
    wchar_t pattern[kConnectionPathChars + 24];
    if (FormatText(pattern, std::size(pattern), L"%s\\* (Pelorin *).rdp", folder) < 0)
        return 0;
    WIN32_FIND_DATAW found;
    UniqueFind find(FindFirstFileExW(pattern, FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
    if (!find)
        return 0;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    unsigned removed = 0;
    unsigned entries = 0;
    do {
        // The pattern also matches longer extensions through their short
        // names, and more than a launch's number: the name says exactly.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsLaunchFileName(found.cFileName) ||
            !IsStale(found.ftLastWriteTime, now))
            continue;
        wchar_t path[kConnectionPathChars + MAX_PATH];
        if (FormatText(path, std::size(path), L"%s\\%s", folder, found.cFileName) < 0)
            continue;
        if (!IsRunningLaunchFile(path) && DeleteFileW(path))
            ++removed;
    } while (++entries < kSweepEntries && FindNextFileW(find.get(), &found));
    return removed;
}

void SweepConnectionFilesOnce() {
    volatile LONG* swept = CurrentSeams().connectionsSwept;
    if (InterlockedExchange(swept ? swept : &g_swept, 1) == 0)
        RemoveStaleConnectionFiles();
}
