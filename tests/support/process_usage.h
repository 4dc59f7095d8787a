// What the process holds: private bytes, handles, GDI objects and threads.
// The benchmark's soak prints them around its cycles and the soak test
// bounds their growth; the threads show what a call left running.
#pragma once
#include <windows.h>

#include <set>

namespace test {

struct ProcessUsage {
    SIZE_T privateBytes = 0; // where the system does not report them (Wine), the
                             // committed private regions of the address space
    DWORD handles = 0;       // 0 when the system's handle table cannot be read
    DWORD gdiObjects = 0;    // see GdiObjectCount
    DWORD menus = 0;         // see MenuCount
};

ProcessUsage MeasureProcessUsage();

// The menus this process holds. A menu is a user object whose memory the
// private bytes do not show under Wine, and neither system counts them for
// a program, so every slot of the user handle table is asked: a handle
// whose high word is 0 names its slot whatever the slot's generation, and
// IsMenu holds for this process's menus only.
DWORD MenuCount();

// The handles this process holds, from the system's handle table (the
// documented GetProcessHandleCount gives 0 under Wine); 0 when the table
// cannot be read or lists no handle of this process.
DWORD ProcessHandleCount();

// The GDI objects this process holds: the system's count, or under Wine,
// which reports none, the live entries of Wine's GDI handle table; 0 when
// neither can be read.
DWORD GdiObjectCount();

// The ids of this process's threads that run at the call; empty when the system's
// snapshot cannot be taken. With startedIn, only the threads whose start
// address lies in that module's image: the threads its own code started,
// never the system's or Wine's.
std::set<DWORD> RunningThreads(HMODULE startedIn = nullptr);

// Those of threads that have not ended yet.
std::set<DWORD> StillRunning(const std::set<DWORD>& threads);

} // namespace test
