// A hotkey the user sets: "Hotkey for the menu:" and an account's "Hotkey:",
// and the one rule every key obeys wherever it comes from (the box, a
// settings file, a restored backup). The instance's registration of its keys
// is ground/hotkey_registry.h.
//
// A key's value is what the system's hotkey control gives (HKM_GETHOTKEY):
// the HOTKEYF_* modifiers in the high byte, the virtual key in the low byte;
// 0 is none. Settings store exactly that value (MenuHotkey, A<i>-Hotkey).
#pragma once
#include <windows.h>

#include <cstddef>

class Hotkey {
  public:
    constexpr Hotkey() = default;
    // From the control's value or a stored one: a value that names no key
    // (no virtual key, or bits beyond the control's two bytes) is none.
    static Hotkey FromValue(int value) {
        return value > 0 && value <= 0xFFFF && (value & 0xFF) != 0 ? Hotkey(value) : Hotkey();
    }
    // The control's value, as stored; 0 for none.
    int Value() const { return value_; }
    bool IsSet() const { return value_ != 0; }
    // RegisterHotKey's MOD_ALT, MOD_CONTROL and MOD_SHIFT, and its virtual key.
    UINT Modifiers() const;
    UINT VirtualKey() const { return static_cast<UINT>(value_) & 0xFF; }
    // The same key as the system registers it: modifiers and virtual key
    // (HOTKEYF_EXT only tells the control which of two keys it showed).
    friend bool operator==(Hotkey a, Hotkey b) { return (a.value_ & 0x07FF) == (b.value_ & 0x07FF); }
    friend bool operator!=(Hotkey a, Hotkey b) { return !(a == b); }

  private:
    explicit constexpr Hotkey(int value) : value_(value) {}
    int value_ = 0;
};

// The key as the user reads it: "Ctrl+Alt+R", "Shift+F5", "Enter"; empty
// for none.
constexpr size_t kHotkeyTextChars = 64;
void HotkeyText(wchar_t (&text)[kHotkeyTextChars], Hotkey key);

// The rule: a key takes its keys from every program, so it needs Ctrl or
// Alt, is none of the shortcuts that programs and Windows share (Ctrl+C,
// Alt+F4, ...), and is no Ctrl+Alt combination that a keyboard layout the
// user has loaded types a character with (Ctrl+Alt is AltGr: Ctrl+Alt+E is
// "€" on a German keyboard). None fits.
enum class HotkeyRule { kFits, kNeedsCtrlOrAlt, kCommonShortcut, kTypesCharacter };
HotkeyRule RuleOf(Hotkey key);
// Whether layout types a character with the key (Ctrl+Alt keys only).
bool LayoutTypesCharacter(Hotkey key, HKL layout);
