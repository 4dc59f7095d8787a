#include "ground/monitors.h"
#include "ground/seams.h"
#include "ground/text.h"

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MonitorList& list = *reinterpret_cast<MonitorList*>(data);
    if (list.count >= kMaxMonitors)
        return FALSE;
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        return TRUE;
    MonitorEntry& entry = list.items[list.count++];
    CopyText(entry.device, info.szDevice);
    entry.rect = info.rcMonitor;
    entry.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    return TRUE;
}

long long SharedArea(const RECT& a, const RECT& b) {
    long long width =
        static_cast<long long>(a.right < b.right ? a.right : b.right) - (a.left > b.left ? a.left : b.left);
    long long height =
        static_cast<long long>(a.bottom < b.bottom ? a.bottom : b.bottom) - (a.top > b.top ? a.top : b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

} // namespace

void ListMonitors(MonitorList& list) {
    if (const MonitorList* fed = CurrentSeams().monitors) {
        list = *fed;
        return;
    }
    list.count = 0;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
}

RECT VirtualScreen() {
    const MonitorList* fed = CurrentSeams().monitors;
    if (!fed || fed->count == 0) {
        int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    }
    RECT screen = fed->items[0].rect;
    for (size_t i = 1; i < fed->count; ++i)
        UnionRect(&screen, &screen, &fed->items[i].rect);
    return screen;
}

bool MonitorForRect(const MonitorList& list, const RECT& rect, MonitorEntry& monitor) {
    if (list.count == 0)
        return false;
    size_t best = 0;
    long long bestArea = 0;
    for (size_t i = 0; i < list.count; ++i) {
        long long area = SharedArea(list.items[i].rect, rect);
        if (area > bestArea ||
            (bestArea == 0 && area == 0 && list.items[i].primary && !list.items[best].primary)) {
            best = i;
            bestArea = area;
        }
    }
    monitor = list.items[best];
    return true;
}
