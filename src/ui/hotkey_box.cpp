#include "ui/hotkey_box.h"

#include <commctrl.h>

void LoadHotkeyBox(HWND page, int box, int note, Hotkey key) {
    SendDlgItemMessageW(page, box, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S,
                        MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
    SendDlgItemMessageW(page, box, HKM_SETHOTKEY, static_cast<WPARAM>(key.Value()), 0);
    ShowHotkeyNote(page, box, note);
}

void ShowHotkeyNote(HWND page, int box, int note) {
    wchar_t text[kHotkeyMessageChars];
    RuleNoteText(text, HotkeyBoxKey(page, box));
    SetDlgItemTextW(page, note, text);
}

Hotkey HotkeyBoxKey(HWND page, int box) {
    return Hotkey::FromValue(static_cast<int>(SendDlgItemMessageW(page, box, HKM_GETHOTKEY, 0, 0) & 0xFFFF));
}

bool CheckHotkeyBox(HWND page, int box, const HotkeyOwner& owner, const _DOCKLET_DATA* list) {
    Hotkey key = HotkeyBoxKey(page, box);
    HotkeyVerdict verdict = CheckHotkey(key, owner, list);
    if (verdict.Free())
        return true;
    wchar_t text[kHotkeyMessageChars];
    RefusalText(text, key, owner, verdict);
    MessageBoxW(page, text, L"Pelorin", MB_OK | MB_ICONWARNING);
    SetFocus(GetDlgItem(page, box));
    return false;
}
