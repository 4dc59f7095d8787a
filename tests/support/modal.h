// Driving modal loops (menus, dialogs) from a second thread while the test's
// thread sits inside them, as a user would with mouse and keyboard.
#pragma once
#include <windows.h>

#include <functional>
#include <thread>

namespace test {

// Waits up to ms for a visible top-level window of this class and/or title.
inline HWND WaitForWindow(const wchar_t* className, const wchar_t* title, DWORD ms = 10000) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        HWND window = FindWindowW(className, title);
        if (window && IsWindowVisible(window))
            return window;
        Sleep(20);
    }
    return nullptr;
}

inline void PostKey(HWND window, WPARAM key) {
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// Runs modal() here while driver() runs on its own thread; returns modal()'s result.
template <typename R> R WhileModal(std::function<R()> modal, std::function<void()> driver) {
    std::thread thread(driver);
    R result = modal();
    thread.join();
    return result;
}

} // namespace test
