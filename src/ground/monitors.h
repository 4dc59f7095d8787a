// This computer's monitors, as one list that every user of them reads: the
// Choose Monitors dialog, the connection file's monitor numbers, the import
// and the placement of dialogs on the dock's monitor.
//
// Rectangles are in virtual-screen coordinates: a monitor left of or above
// the primary one has negative coordinates. The list holds at most
// kMaxMonitors monitors, in the order the system enumerates them.
#pragma once
#include <windows.h>

#include <cstddef>

constexpr size_t kMaxMonitors = 16;
constexpr size_t kMonitorDeviceChars = CCHDEVICENAME; // with the terminator

struct MonitorEntry {
    WCHAR device[kMonitorDeviceChars]; // "\\.\DISPLAY1"
    RECT rect;
    bool primary;
};

struct MonitorList {
    MonitorEntry items[kMaxMonitors];
    size_t count;
};

// The monitors present: the system's, or the list a test set.
void ListMonitors(MonitorList& list);

// The virtual screen, the rectangle around every monitor: the system's
// (SM_XVIRTUALSCREEN and its kin), or the one around the list a test set.
RECT VirtualScreen();

// The monitor of list that shares the most of rect; the primary one (or the
// first) when rect meets none. False for an empty list.
bool MonitorForRect(const MonitorList& list, const RECT& rect, MonitorEntry& monitor);
