#include "ground/dpi_awareness.h"
#include "ground/seams.h"

namespace {

// The system's contexts, by their documented values: DPI_AWARENESS_CONTEXT
// is a handle type whose predefined values are small negative numbers.
HANDLE ContextValue(INT_PTR value) {
    return reinterpret_cast<HANDLE>(value);
}
const INT_PTR kSystemAware = -2;
const INT_PTR kPerMonitorAwareV2 = -4;

using SetContextFunction = HANDLE(WINAPI*)(HANDLE);
using IsValidContextFunction = BOOL(WINAPI*)(HANDLE);
using GetContextFunction = HANDLE(WINAPI*)();
using AwarenessOfFunction = int(WINAPI*)(HANDLE);
const int kPerMonitorAwareness = 2; // DPI_AWARENESS_PER_MONITOR_AWARE

// Looked up in user32 once: the functions exist from Windows 10 on only.
struct ThreadAwareness {
    SetContextFunction set = nullptr;
    IsValidContextFunction isValid = nullptr;
    GetContextFunction get = nullptr;
    AwarenessOfFunction awarenessOf = nullptr;

    ThreadAwareness() {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        if (!user32)
            return;
        set = reinterpret_cast<SetContextFunction>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
        isValid = reinterpret_cast<IsValidContextFunction>(
            reinterpret_cast<void*>(GetProcAddress(user32, "IsValidDpiAwarenessContext")));
        get = reinterpret_cast<GetContextFunction>(
            reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
        awarenessOf = reinterpret_cast<AwarenessOfFunction>(
            reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    }
};

const ThreadAwareness& Awareness() {
    static const ThreadAwareness awareness;
    return awareness;
}

// The system's context for a system dialog opened from a per monitor aware
// window; none (no change) from a window of the dock's own awareness.
HANDLE SystemDialogContext() {
    const ThreadAwareness& awareness = Awareness();
    if (!awareness.get || !awareness.awarenessOf ||
        awareness.awarenessOf(awareness.get()) != kPerMonitorAwareness)
        return nullptr;
    return ContextValue(kSystemAware);
}

// The thread's WindowDpiScopes: how many live, and the thread's context
// before the outermost (null where the system has no thread awareness).
struct WindowScopes {
    int depth = 0;
    HANDLE hostContext = nullptr;
};
thread_local WindowScopes windowScopes;

// The context a WindowDpiScope asks for, once the host's is noted.
HANDLE EnterWindowScope() {
    if (windowScopes.depth++ == 0) {
        const ThreadAwareness& awareness = Awareness();
        windowScopes.hostContext = awareness.get ? awareness.get() : nullptr;
    }
    HANDLE chosen = CurrentSeams().windowDpiContext;
    return chosen ? chosen : ContextValue(kPerMonitorAwareV2);
}

HANDLE HostContext() {
    return windowScopes.depth > 0 ? windowScopes.hostContext : nullptr;
}

} // namespace

DpiAwarenessScope::DpiAwarenessScope(HANDLE context) {
    const ThreadAwareness& awareness = Awareness();
    if (!context || !awareness.set || !awareness.isValid || !awareness.isValid(context))
        return;
    previous_ = awareness.set(context);
}

DpiAwarenessScope::~DpiAwarenessScope() {
    if (previous_)
        Awareness().set(previous_);
}

namespace {
UINT ScreenDpi() {
    UINT dpi = 0;
    if (HDC screen = GetDC(nullptr)) {
        dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : 96;
}
} // namespace

UINT DpiOf(HWND window) {
    using DpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto dpiForWindow = reinterpret_cast<DpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (dpiForWindow)
        if (UINT dpi = dpiForWindow(window))
            return dpi;
    return ScreenDpi();
}

UINT DpiOfChange(HWND window, WPARAM dpiChanged) {
    UINT dpi = HIWORD(dpiChanged);
    return dpi ? dpi : DpiOf(window);
}

UINT DpiAt(POINT point) {
    using DpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    // shcore's GetDpiForMonitor (Windows 8.1 on), looked up once; the module
    // stays loaded with the process.
    static const DpiForMonitorFunction dpiForMonitor = [] {
        HMODULE shcore = LoadLibraryW(L"shcore.dll");
        return shcore ? reinterpret_cast<DpiForMonitorFunction>(
                            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                      : nullptr;
    }();
    const int kEffectiveDpi = 0; // MDT_EFFECTIVE_DPI
    UINT x = 0, y = 0;
    if (dpiForMonitor &&
        SUCCEEDED(dpiForMonitor(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y)) &&
        y > 0)
        return y;
    return ScreenDpi();
}

WindowDpiScope::WindowDpiScope() : DpiAwarenessScope(EnterWindowScope()) {}

WindowDpiScope::~WindowDpiScope() {
    if (--windowScopes.depth == 0)
        windowScopes.hostContext = nullptr;
}

HostDpiScope::HostDpiScope() : DpiAwarenessScope(HostContext()) {}

SystemDialogDpiScope::SystemDialogDpiScope() : DpiAwarenessScope(SystemDialogContext()) {}
