// A layout of monitors that the docklet's code (the copy linked into the
// test program) sees through its monitor seam while the owner lives; the
// system's monitors again when it goes, whatever way the test ends.
#pragma once
#include "ground/monitors.h"
#include "seams_scope.h"

#include <cwchar>
#include <initializer_list>

namespace test {

struct FedMonitor {
    const wchar_t* device;
    RECT rect;
    bool primary;
};

class FedMonitors {
  public:
    FedMonitors(std::initializer_list<FedMonitor> monitors) {
        for (const FedMonitor& monitor : monitors) {
            if (list_.count == kMaxMonitors)
                break;
            MonitorEntry& entry = list_.items[list_.count++];
            wcsncpy(entry.device, monitor.device, kMonitorDeviceChars - 1);
            entry.rect = monitor.rect;
            entry.primary = monitor.primary;
        }
        seams_.Set([&](Seams& s) { s.monitors = &list_; });
    }
    FedMonitors(const FedMonitors&) = delete;
    FedMonitors& operator=(const FedMonitors&) = delete;

  private:
    MonitorList list_{};
    test::SeamsScope seams_; // declared after the list it points at
};

// The layout most tests use: the primary one (1920 by 1080), one to its
// right and one, smaller, to its left.
inline FedMonitors ThreeMonitors() {
    return {{L"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, true},
            {L"\\\\.\\DISPLAY2", {1920, 0, 3840, 1080}, false},
            {L"\\\\.\\DISPLAY3", {-1280, 0, 0, 1024}, false}};
}

} // namespace test
