#include "ground/hotkeys.h"
#include "ground/text.h"

#include <commctrl.h>

#include <iterator>

namespace {

constexpr BYTE kCtrl = HOTKEYF_CONTROL;
constexpr BYTE kAlt = HOTKEYF_ALT;
constexpr BYTE kShift = HOTKEYF_SHIFT;

BYTE Flags(Hotkey key) {
    return static_cast<BYTE>((key.Value() >> 8) & (kCtrl | kAlt | kShift));
}

// Shortcuts that programs or Windows give every user: editing, moving the
// caret by words, switching and closing windows and tabs. withShift: the
// same with Shift too (selecting, going backwards).
struct CommonShortcut {
    BYTE flags;
    BYTE key;
    bool withShift;
};
constexpr CommonShortcut kCommonShortcuts[] = {
    {kCtrl, 'A', false},        {kCtrl, 'C', false},
    {kCtrl, 'F', false},        {kCtrl, 'N', false},
    {kCtrl, 'O', false},        {kCtrl, 'P', false},
    {kCtrl, 'S', false},        {kCtrl, 'V', false},
    {kCtrl, 'W', false},        {kCtrl, 'X', false},
    {kCtrl, 'Y', false},        {kCtrl, 'Z', true},
    {kCtrl, VK_INSERT, true},   {kCtrl, VK_DELETE, false},
    {kCtrl, VK_BACK, false},    {kCtrl, VK_LEFT, true},
    {kCtrl, VK_RIGHT, true},    {kCtrl, VK_UP, true},
    {kCtrl, VK_DOWN, true},     {kCtrl, VK_HOME, true},
    {kCtrl, VK_END, true},      {kCtrl, VK_TAB, true},
    {kCtrl, VK_F4, false},      {kCtrl, VK_ESCAPE, true},
    {kCtrl, VK_SPACE, false},   {kAlt, VK_F4, false},
    {kAlt, VK_TAB, true},       {kAlt, VK_ESCAPE, true},
    {kAlt, VK_SPACE, false},    {kAlt, VK_BACK, false},
    {kAlt, VK_LEFT, false},     {kAlt, VK_RIGHT, false},
    {kAlt, VK_SNAPSHOT, false}, {kCtrl | kAlt, VK_DELETE, false},
};

bool IsCommonShortcut(Hotkey key) {
    BYTE flags = Flags(key);
    UINT vk = key.VirtualKey();
    // Alt with the keypad's digits types a character by its code.
    if ((flags & ~kShift) == kAlt && vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return true;
    for (const CommonShortcut& shortcut : kCommonShortcuts)
        if (shortcut.key == vk &&
            (flags == shortcut.flags || (shortcut.withShift && flags == (shortcut.flags | kShift))))
            return true;
    return false;
}

} // namespace

UINT Hotkey::Modifiers() const {
    BYTE flags = Flags(*this);
    UINT modifiers = 0;
    if (flags & kAlt)
        modifiers |= MOD_ALT;
    if (flags & kCtrl)
        modifiers |= MOD_CONTROL;
    if (flags & kShift)
        modifiers |= MOD_SHIFT;
    return modifiers;
}

void HotkeyText(wchar_t (&text)[kHotkeyTextChars], Hotkey key) {
    text[0] = 0;
    if (!key.IsSet())
        return;
    BYTE flags = Flags(key);
    if (flags & kCtrl)
        AppendText(text, kHotkeyTextChars, L"Ctrl+");
    if (flags & kAlt)
        AppendText(text, kHotkeyTextChars, L"Alt+");
    if (flags & kShift)
        AppendText(text, kHotkeyTextChars, L"Shift+");
    UINT vk = key.VirtualKey();
    wchar_t name[32] = L"";
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        name[0] = static_cast<wchar_t>(vk);
        name[1] = 0;
    } else if (vk >= VK_F1 && vk <= VK_F24) {
        FormatText(name, std::size(name), L"F%u", vk - VK_F1 + 1);
    } else {
        LONG scan = static_cast<LONG>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
        if ((key.Value() >> 8) & HOTKEYF_EXT)
            scan |= 1 << 24;
        if (scan == 0 || GetKeyNameTextW(scan, name, static_cast<int>(std::size(name))) <= 0)
            FormatText(name, std::size(name), L"Key %u", vk);
    }
    AppendText(text, kHotkeyTextChars, name);
}

bool LayoutTypesCharacter(Hotkey key, HKL layout) {
    BYTE flags = Flags(key);
    if ((flags & (kCtrl | kAlt)) != (kCtrl | kAlt))
        return false;
    // AltGr, as the system sees it: left Ctrl with right Alt.
    BYTE state[256] = {};
    state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
    state[VK_MENU] = state[VK_RMENU] = 0x80;
    if (flags & kShift)
        state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    UINT vk = key.VirtualKey();
    UINT scan = MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, layout);
    wchar_t typed[8] = {};
    // Flag 4: the keyboard's state (a pending dead key) stays as it is.
    int count = ToUnicodeEx(vk, scan, state, typed, static_cast<int>(std::size(typed)), 4, layout);
    if (count < 0) {
        // A dead key types the next key's accent. Where the flag is not
        // known, the key pressed again clears what the first call left.
        ToUnicodeEx(vk, scan, state, typed, static_cast<int>(std::size(typed)), 4, layout);
        return true;
    }
    for (int i = 0; i < count && i < static_cast<int>(std::size(typed)); ++i)
        if (typed[i] >= 0x20 && typed[i] != 0x7F)
            return true;
    return false;
}

HotkeyRule RuleOf(Hotkey key) {
    if (!key.IsSet())
        return HotkeyRule::kFits;
    if (!(Flags(key) & (kCtrl | kAlt)))
        return HotkeyRule::kNeedsCtrlOrAlt;
    if (IsCommonShortcut(key))
        return HotkeyRule::kCommonShortcut;
    HKL layouts[32];
    int count = GetKeyboardLayoutList(static_cast<int>(std::size(layouts)), layouts);
    if (count <= 0) {
        layouts[0] = GetKeyboardLayout(0);
        count = 1;
    }
    for (int i = 0; i < count; ++i)
        if (LayoutTypesCharacter(key, layouts[i]))
            return HotkeyRule::kTypesCharacter;
    return HotkeyRule::kFits;
}
