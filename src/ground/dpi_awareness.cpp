#include "ground/dpi_awareness.h"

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

// Looked up in user32 once: the functions exist from Windows 10 on only.
struct ThreadAwareness {
    SetContextFunction set = nullptr;
    IsValidContextFunction isValid = nullptr;

    ThreadAwareness() {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        if (!user32)
            return;
        set = reinterpret_cast<SetContextFunction>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
        isValid = reinterpret_cast<IsValidContextFunction>(
            reinterpret_cast<void*>(GetProcAddress(user32, "IsValidDpiAwarenessContext")));
    }
};

const ThreadAwareness& Awareness() {
    static const ThreadAwareness awareness;
    return awareness;
}

} // namespace

DpiAwarenessScope::DpiAwarenessScope(HANDLE context) {
    const ThreadAwareness& awareness = Awareness();
    if (!awareness.set || !awareness.isValid || !awareness.isValid(context))
        return;
    previous_ = awareness.set(context);
}

DpiAwarenessScope::~DpiAwarenessScope() {
    if (previous_)
        Awareness().set(previous_);
}

WindowDpiScope::WindowDpiScope() : DpiAwarenessScope(ContextValue(kPerMonitorAwareV2)) {}

SystemDialogDpiScope::SystemDialogDpiScope() : DpiAwarenessScope(ContextValue(kSystemAware)) {}
