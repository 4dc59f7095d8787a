#include "ground/center_window.h"

int CenterWindow(HWND window, int onScreen) {
    if (!window)
        return 0;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT rect{};
    GetWindowRect(window, &rect);
    int w = rect.right - rect.left;
    int h = rect.bottom - rect.top;
    int x, y;
    if (onScreen) {
        x = (screenWidth - w) / 2;
        y = (screenHeight - h) / 2;
    } else {
        RECT parent{};
        GetWindowRect(GetParent(window), &parent);
        x = (parent.right - parent.left - w) / 2 + parent.left;
        y = (parent.bottom - parent.top - h) / 2 + parent.top;
    }
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (x + w > screenWidth)
        x = screenWidth - w;
    if (y + h > screenHeight)
        y = screenHeight - h;
    MoveWindow(window, x, y, w, h, FALSE);
    return 1;
}
