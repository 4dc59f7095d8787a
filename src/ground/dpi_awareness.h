// The scale of the docklet's own windows, whatever the host declares. The
// docklet makes its top-level windows (sheets, dialogs, the popup menu,
// message boxes) aware per monitor (version 2) by switching the calling
// thread's awareness around their creation (WindowDpiScope) and restoring it
// afterwards. The process's awareness never changes, and every call into the
// host runs in the host's own (HostDpiScope). A window procedure runs in its
// window's awareness, so what a Pelorin window opens from its own messages is
// per monitor aware too. Where the system offers no thread awareness, or not
// version 2 (Wine offers version 1 only), the scopes change nothing and the
// windows take the program's awareness.
#pragma once
#include <windows.h>

class DpiAwarenessScope {
  public:
    ~DpiAwarenessScope();
    DpiAwarenessScope(const DpiAwarenessScope&) = delete;
    DpiAwarenessScope& operator=(const DpiAwarenessScope&) = delete;

  protected:
    // context: one of the system's DPI_AWARENESS_CONTEXT values.
    explicit DpiAwarenessScope(HANDLE context);

  private:
    HANDLE previous_ = nullptr; // the thread's context before the scope, or none when unchanged
};

// Per monitor (version 2) for the windows made inside the scope. The
// thread's context before the outermost of a thread's scopes is the host's:
// HostDpiScope gives it back for each call into the host.
class WindowDpiScope : public DpiAwarenessScope {
  public:
    WindowDpiScope();
    ~WindowDpiScope();
};

// The host's own awareness for a call into the host (ground/host_calls.h)
// made while a WindowDpiScope of the thread lives, directly or from the
// messages of a window made in one: the thread's context from before the
// outermost such scope, for the life of this scope. Outside every
// WindowDpiScope the thread is in the host's awareness and nothing changes.
class HostDpiScope : public DpiAwarenessScope {
  public:
    HostDpiScope();
};

// System aware for a system dialog that does not follow a change of scale
// (the colour dialog) opened inside the scope from a per monitor aware
// window: sharp on the main monitor, stretched by the system elsewhere. From
// a window of the dock's awareness (where the system offers no per monitor
// version 2) the scope changes nothing.
class SystemDialogDpiScope : public DpiAwarenessScope {
  public:
    SystemDialogDpiScope();
};

// The scale, in dots per inch, of the monitor at point as a per monitor aware
// window there takes it; the system's scale where the system has no scale
// per monitor, and 96 where it has none at all.
UINT DpiAt(POINT point);
// The scale of window (the monitor's for a per monitor aware window, the
// system's or 96 for others), by the same rules.
UINT DpiOf(HWND window);
// The scale window takes with a WM_DPICHANGED whose wParam is dpiChanged: the
// message carries it (the Y axis in the high word, always the X axis's
// value); window's own should a message carry none.
UINT DpiOfChange(HWND window, WPARAM dpiChanged);

// pixels at 96 dpi, at dpi.
inline int AtDpi(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), 96);
}
