#include "ground/hotkeys.h"
#include "ground/text.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>

namespace {

// The windows of every instance in the process; instances live on the
// host's thread, tests may make theirs on others.
SRWLOCK windowsLock = SRWLOCK_INIT;
std::vector<HotkeyWindow*>* windows = nullptr;

UINT Modifiers(int value) {
    UINT flags = static_cast<UINT>(value >> 8) & 0xFF;
    UINT modifiers = 0;
    if (flags & HOTKEYF_ALT)
        modifiers |= MOD_ALT;
    if (flags & HOTKEYF_CONTROL)
        modifiers |= MOD_CONTROL;
    if (flags & HOTKEYF_SHIFT)
        modifiers |= MOD_SHIFT;
    return modifiers;
}

UINT VirtualKey(int value) {
    return static_cast<UINT>(value) & 0xFF;
}

// The same key: the same modifiers and virtual key (HOTKEYF_EXT only tells
// the control which of two keys it showed).
bool SameKey(int a, int b) {
    return Modifiers(a) == Modifiers(b) && VirtualKey(a) == VirtualKey(b);
}

// A trial id on the window of nobody: the thread's own, released at once.
constexpr int kTrialId = 0xBFFF;

} // namespace

bool IsHotkey(int value) {
    return value > 0 && value <= 0xFFFF && VirtualKey(value) != 0;
}

void HotkeyText(wchar_t (&text)[kHotkeyTextChars], int value) {
    text[0] = 0;
    if (!IsHotkey(value))
        return;
    UINT flags = static_cast<UINT>(value >> 8) & 0xFF;
    if (flags & HOTKEYF_CONTROL)
        AppendText(text, kHotkeyTextChars, L"Ctrl+");
    if (flags & HOTKEYF_ALT)
        AppendText(text, kHotkeyTextChars, L"Alt+");
    if (flags & HOTKEYF_SHIFT)
        AppendText(text, kHotkeyTextChars, L"Shift+");
    UINT key = VirtualKey(value);
    wchar_t name[32] = L"";
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        name[0] = static_cast<wchar_t>(key);
        name[1] = 0;
    } else if (key >= VK_F1 && key <= VK_F24) {
        FormatText(name, std::size(name), L"F%u", key - VK_F1 + 1);
    } else {
        LONG scan = static_cast<LONG>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
        if (flags & HOTKEYF_EXT)
            scan |= 1 << 24;
        if (scan == 0 || GetKeyNameTextW(scan, name, static_cast<int>(std::size(name))) <= 0)
            FormatText(name, std::size(name), L"Key %u", key);
    }
    AppendText(text, kHotkeyTextChars, name);
}

HotkeyHolder WhoHoldsHotkey(int value, HWND instance) {
    if (!IsHotkey(value))
        return HotkeyHolder::kNone;
    {
        AcquireSRWLockShared(&windowsLock);
        HotkeyHolder holder = HotkeyHolder::kNone;
        if (windows)
            for (const HotkeyWindow* each : *windows)
                for (const HotkeyWindow::Held& held : each->held_)
                    if (SameKey(held.value, value) && holder != HotkeyHolder::kThisInstance)
                        holder = each->instance_ == instance ? HotkeyHolder::kThisInstance
                                                             : HotkeyHolder::kOtherInstance;
        ReleaseSRWLockShared(&windowsLock);
        if (holder != HotkeyHolder::kNone)
            return holder;
    }
    if (!RegisterHotKey(nullptr, kTrialId, Modifiers(value), VirtualKey(value)))
        return HotkeyHolder::kSystem;
    UnregisterHotKey(nullptr, kTrialId);
    return HotkeyHolder::kNone;
}

HotkeyWindow::HotkeyWindow(HINSTANCE module, HWND instance, Handler handler, void* context)
    : module_(module), instance_(instance), handler_(handler), context_(context) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass); // fails harmlessly while another instance's window has it
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
    if (!window_)
        return;
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    AcquireSRWLockExclusive(&windowsLock);
    if (!windows)
        windows = new (std::nothrow) std::vector<HotkeyWindow*>();
    bool listed = false;
    if (windows) {
        try {
            windows->push_back(this);
            listed = true;
        } catch (...) {
        }
    }
    ReleaseSRWLockExclusive(&windowsLock);
    if (!listed) {
        DestroyWindow(window_);
        window_ = nullptr;
    }
}

HotkeyWindow::~HotkeyWindow() {
    if (!window_)
        return;
    ReleaseAll();
    DestroyWindow(window_);
    window_ = nullptr;
    AcquireSRWLockExclusive(&windowsLock);
    bool last = false;
    if (windows) {
        windows->erase(std::remove(windows->begin(), windows->end(), this), windows->end());
        if (windows->empty()) {
            delete windows;
            windows = nullptr;
            last = true;
        }
    }
    ReleaseSRWLockExclusive(&windowsLock);
    // The class names this library's procedure: it goes with the last window,
    // so that a library loaded again registers its own.
    if (last)
        UnregisterClassW(kClassName, module_);
}

bool HotkeyWindow::Set(int id, int value) {
    if (!window_)
        return false;
    AcquireSRWLockExclusive(&windowsLock);
    for (size_t i = 0; i < held_.size(); ++i)
        if (held_[i].id == id) {
            UnregisterHotKey(window_, id);
            held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    bool registered = false;
    if (IsHotkey(value) && RegisterHotKey(window_, id, Modifiers(value), VirtualKey(value))) {
        try {
            held_.push_back({id, value});
            registered = true;
        } catch (...) {
            UnregisterHotKey(window_, id);
        }
    }
    ReleaseSRWLockExclusive(&windowsLock);
    return registered;
}

void HotkeyWindow::ReleaseAll() {
    AcquireSRWLockExclusive(&windowsLock);
    for (const Held& held : held_)
        UnregisterHotKey(window_, held.id);
    held_.clear();
    ReleaseSRWLockExclusive(&windowsLock);
}

LRESULT CALLBACK HotkeyWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HOTKEY) {
        auto* self = reinterpret_cast<HotkeyWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && self->handler_)
            self->handler_(self->context_, static_cast<int>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
