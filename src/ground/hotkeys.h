// Hotkeys the user sets: "Hotkey for the menu:" and an account's "Hotkey:".
//
// A value is what the system's hotkey control gives (HKM_GETHOTKEY): the
// HOTKEYF_* modifiers in the high byte, the virtual key in the low byte; 0 is
// none. An instance registers its keys with RegisterHotKey on a message-only
// window of its own (HotkeyWindow), made on the host's thread, so that a
// press reaches Pelorin whatever the host does with its own messages.
#pragma once
#include <windows.h>

#include <cstddef>
#include <vector>

// Whether value names a key: a virtual key in the low byte, nothing beyond
// the two bytes of the control's value.
bool IsHotkey(int value);

// The key as the user reads it: "Ctrl+Alt+R", "Shift+F5", cut at chars.
constexpr size_t kHotkeyTextChars = 64;
void HotkeyText(wchar_t (&text)[kHotkeyTextChars], int value);

// Who holds a key now, as asked by the instance whose docklet window is
// instance: none, that very instance, another instance of Pelorin in this
// process, or Windows or another program (a trial registration fails).
enum class HotkeyHolder { kNone, kThisInstance, kOtherInstance, kSystem };
HotkeyHolder WhoHoldsHotkey(int value, HWND instance);

// The message-only window that holds an instance's hotkeys; a press calls
// handler(context, id) on the thread that made it. Every key goes with it.
class HotkeyWindow {
  public:
    using Handler = void (*)(void* context, int id);
    // The window class, as tests find the window.
    static constexpr const wchar_t* kClassName = L"PelorinHotkeys";

    HotkeyWindow(HINSTANCE module, HWND instance, Handler handler, void* context);
    ~HotkeyWindow();
    HotkeyWindow(const HotkeyWindow&) = delete;
    HotkeyWindow& operator=(const HotkeyWindow&) = delete;

    // Whether the window was made; without it no key registers.
    bool Made() const { return window_ != nullptr; }
    // Registers value under id (1 and up), releasing what id held first;
    // false when the system refuses it, id then holding nothing. A value that
    // is no key only releases id.
    bool Set(int id, int value);
    void ReleaseAll();

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    struct Held {
        int id;
        int value;
    };
    HINSTANCE module_;
    HWND instance_;
    Handler handler_;
    void* context_;
    HWND window_ = nullptr;
    std::vector<Held> held_;
    friend HotkeyHolder WhoHoldsHotkey(int value, HWND instance);
};
