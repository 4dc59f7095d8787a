/*
 * Decides whether a chosen key may be kept and words the refusal when it may not. CheckHotkeyBox
 * takes the key from the control through HotkeyBoxValue and passes it to CheckHotkey, which
 * searches the list first and asks WhoHoldsHotkey only when the list shows no conflict. The holder
 * found there picks the sentence that RefusedHotkeyText builds. A key travels as the hotkey
 * control's own number: virtual key in the low byte, HOTKEYF_ modifiers in the high byte.
 */
#include "ui/hotkey_check.h"
#include "ground/docklet.h"
#include "ground/text.h"

#include <commctrl.h>

namespace {

// The same key as the system registers it: modifiers and virtual key.
bool SameKey(int a, int b) {
    // The mask keeps the virtual key (0x00FF) and Shift, Ctrl and Alt (0x0700): 0x0652,
    // Ctrl+Alt+R, and 0x0E52, the same with HOTKEYF_EXT, both reduce to 0x0652.
    const int kKeyAndModifiers = 0x07FF; // HOTKEYF_EXT only tells two keys' names apart
    return IsHotkey(a) && IsHotkey(b) && (a & kKeyAndModifiers) == (b & kKeyAndModifiers);
}

void AppendAccount(wchar_t (&text)[kHotkeyMessageChars], const wchar_t* name) {
    AppendText(text, kHotkeyMessageChars, L"the account \"");
    AppendText(text, kHotkeyMessageChars, name);
    AppendText(text, kHotkeyMessageChars, L"\"");
}

} // namespace

void RefusedHotkeyText(wchar_t (&text)[kHotkeyMessageChars], int value, const wchar_t* accountName,
                       HotkeyHolder holder, const wchar_t* otherAccount) {
    wchar_t key[kHotkeyTextChars];
    HotkeyText(key, value);
    CopyText(text, kHotkeyMessageChars, key);
    AppendText(text, kHotkeyMessageChars, L" cannot be the hotkey of ");
    if (accountName)
        AppendAccount(text, accountName);
    else
        AppendText(text, kHotkeyMessageChars, L"the menu");
    AppendText(text, kHotkeyMessageChars, L": ");
    if (holder == HotkeyHolder::kThisInstance) {
        if (otherAccount)
            AppendAccount(text, otherAccount);
        else
            AppendText(text, kHotkeyMessageChars, L"the menu");
        AppendText(text, kHotkeyMessageChars, L" has it.");
    } else if (holder == HotkeyHolder::kOtherInstance) {
        AppendText(text, kHotkeyMessageChars, L"another Pelorin icon has it.");
    } else {
        AppendText(text, kHotkeyMessageChars, L"Windows or another program has it.");
    }
}

bool CheckHotkey(HWND window, int value, const wchar_t* accountName, const _DOCKLET_DATA* list,
                 const _ACCOUNT_DATA* skip) {
    if (!IsHotkey(value))
        return true;
    HotkeyHolder holder = HotkeyHolder::kNone;
    const wchar_t* other = nullptr;
    if (list) {
        // With accountName null the key is meant for the menu itself, so the menu's present key is
        // no conflict. When the menu does hold it, other stays null, and the message then says
        // "the menu".
        if (accountName && SameKey(list->MenuHotkey, value))
            holder = HotkeyHolder::kThisInstance;
        unsigned count = list->AccountList.GetCount();
        if (list->AccountCount < count)
            count = list->AccountCount;
        for (unsigned i = 0; i < count && holder == HotkeyHolder::kNone; ++i) {
            const _ACCOUNT_DATA* account = list->AccountList[i];
            // skip is matched by address, so it must be the record in this list; a copy of it
            // would conflict with its own original.
            if (account && account != skip && SameKey(account->Hotkey, value)) {
                holder = HotkeyHolder::kThisInstance;
                other = account->AccountName;
            }
        }
    }
    if (holder == HotkeyHolder::kNone) {
        holder = WhoHoldsHotkey(value, list ? list->hwndDocklet : nullptr);
        if (holder == HotkeyHolder::kThisInstance)
            return true; // the instance's own key, which the list gives no one else
    }
    if (holder == HotkeyHolder::kNone)
        return true;
    wchar_t text[kHotkeyMessageChars];
    RefusedHotkeyText(text, value, accountName, holder, other);
    MessageBoxW(window, text, L"Pelorin", MB_OK | MB_ICONWARNING);
    return false;
}

void LoadHotkeyBox(HWND page, int id, int value) {
    // The control adds Ctrl+Alt to a refused combination: R alone turns into Ctrl+Alt+R, Shift+R
    // into Ctrl+Shift+Alt+R.
    SendDlgItemMessageW(page, id, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S,
                        MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
    SendDlgItemMessageW(page, id, HKM_SETHOTKEY, IsHotkey(value) ? static_cast<WPARAM>(value) : 0, 0);
}

int HotkeyBoxValue(HWND page, int id) {
    int value = static_cast<int>(SendDlgItemMessageW(page, id, HKM_GETHOTKEY, 0, 0) & 0xFFFF);
    return IsHotkey(value) ? value : 0;
}

bool CheckHotkeyBox(HWND page, int id, const wchar_t* accountName, const _DOCKLET_DATA* list,
                    const _ACCOUNT_DATA* skip) {
    if (CheckHotkey(page, HotkeyBoxValue(page, id), accountName, list, skip))
        return true;
    // The message box is modal, so the focus moves only after the user has closed it.
    SetFocus(GetDlgItem(page, id));
    return false;
}
