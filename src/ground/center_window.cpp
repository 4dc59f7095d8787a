#include "ground/center_window.h"
#include "ground/monitors.h"

namespace {

// The screen a dialog of window opens on: the monitor holding the window at
// the root of its owners (the dock's window), or the primary screen when the
// window has no owner or that monitor is the primary one.
RECT ScreenFor(HWND window) {
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND root = GetAncestor(window, GA_ROOTOWNER);
    RECT rootRect{};
    if (!root || root == window || !GetWindowRect(root, &rootRect))
        return screen;
    MonitorList monitors;
    ListMonitors(monitors);
    MonitorEntry dock{};
    if (!MonitorForRect(monitors, rootRect, dock) || dock.primary)
        return screen;
    return dock.rect;
}

} // namespace

bool CenterWindow(HWND window, CenterOn on) {
    if (!window)
        return false;
    RECT screen = ScreenFor(window);
    RECT rect{};
    GetWindowRect(window, &rect);
    int w = rect.right - rect.left;
    int h = rect.bottom - rect.top;
    int x, y;
    if (on == CenterOn::kScreen) {
        x = (screen.right - screen.left - w) / 2 + screen.left;
        y = (screen.bottom - screen.top - h) / 2 + screen.top;
    } else {
        RECT parent{};
        GetWindowRect(GetParent(window), &parent);
        x = (parent.right - parent.left - w) / 2 + parent.left;
        y = (parent.bottom - parent.top - h) / 2 + parent.top;
    }
    if (x < screen.left)
        x = screen.left;
    if (y < screen.top)
        y = screen.top;
    if (x + w > screen.right)
        x = screen.right - w;
    if (y + h > screen.bottom)
        y = screen.bottom - h;
    MoveWindow(window, x, y, w, h, FALSE);
    return true;
}
