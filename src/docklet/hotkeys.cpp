#include "docklet/hotkeys.h"
#include "docklet/clicks.h"
#include "docklet/signed_launch.h"
#include "ground/contained.h"
#include "ground/docklet.h"
#include "ground/dpi_awareness.h"
#include "ground/handles.h"
#include "ground/hotkeys.h"
#include "ground/text.h"
#include "launch/launch_worker.h"
#include "render/icon_refresh.h"
#include "ui/hotkey_check.h"

#include <new>
#include <string>

namespace {

unsigned AccountsWithKeys(const _DOCKLET_DATA* docklet) {
    unsigned count = docklet->AccountList.GetCount();
    return docklet->AccountCount < count ? docklet->AccountCount : count;
}

// One menu at a time: a press while the menu is shown (the menu's loop
// dispatches it) opens no second one.
bool menuShown = false;

// The menu at the mouse pointer with the keyboard in it: the system gives a
// popup menu the keyboard only when its owner is the foreground window, so
// the owner is a window of Pelorin's own, hidden, brought to the foreground
// (a process that receives a hotkey may do so). The message after the menu
// lets the owner's queue settle, as the system's description of
// TrackPopupMenu asks.
void OpenMenu(_DOCKLET_DATA* docklet) {
    if (menuShown)
        return;
    menuShown = true;
    // The owner and the menu are Pelorin's windows: made at the display's scale.
    WindowDpiScope dpi;
    POINT cursor{};
    GetCursorPos(&cursor);
    UniqueWindow owner(CreateWindowExW(WS_EX_TOOLWINDOW, L"Static", L"", WS_POPUP, cursor.x, cursor.y, 0, 0,
                                       nullptr, nullptr, docklet->hInstance, nullptr));
    if (owner)
        SetForegroundWindow(owner.get());
    Contained([&] { RunAccountMenu(docklet, owner.get()); });
    if (owner)
        PostMessageW(owner.get(), WM_NULL, 0, 0);
    menuShown = false;
}

// As a click on the icon with the account current.
void ConnectByKey(_DOCKLET_DATA* docklet, unsigned index) {
    if (index >= AccountsWithKeys(docklet) || !docklet->AccountList[index])
        return;
    docklet->CurrentAccount = static_cast<INT>(index);
    RefreshDockIcon(docklet);
    ConnectReviewed(docklet, docklet->AccountList[index]);
}

// While the dock shows a dialog over its icons (Pelorin's settings, say), its
// window is disabled and takes no click: a key then does nothing either.
void Pressed(void* context, int id) {
    auto* docklet = static_cast<_DOCKLET_DATA*>(context);
    if (docklet->hwndDocklet && !IsWindowEnabled(docklet->hwndDocklet))
        return;
    Contained([&] {
        if (id == kMenuHotkeyId)
            OpenMenu(docklet);
        else if (id >= kFirstAccountHotkeyId)
            ConnectByKey(docklet, static_cast<unsigned>(id - kFirstAccountHotkeyId));
    });
}

// Registers every key the settings hold; refused keys are named in refused
// (one line each) and, with drop, taken out of the settings.
void RegisterAll(_DOCKLET_DATA* docklet, bool drop, std::wstring& refused) {
    HotkeyWindow* window = docklet->Hotkeys;
    if (!window || !window->Made())
        return;
    window->ReleaseAll();
    auto refuse = [&](int value, const wchar_t* accountName) {
        wchar_t line[kHotkeyMessageChars];
        RefusedHotkeyText(line, value, accountName, HotkeyHolder::kSystem, nullptr);
        refused += line;
        refused += L"\n";
    };
    if (IsHotkey(docklet->MenuHotkey) && !window->Set(kMenuHotkeyId, docklet->MenuHotkey)) {
        refuse(docklet->MenuHotkey, nullptr);
        if (drop)
            docklet->MenuHotkey = 0;
    }
    unsigned count = AccountsWithKeys(docklet);
    for (unsigned i = 0; i < count; ++i) {
        _ACCOUNT_DATA* account = docklet->AccountList[i];
        if (!account || !IsHotkey(account->Hotkey))
            continue;
        if (!window->Set(kFirstAccountHotkeyId + static_cast<int>(i), account->Hotkey)) {
            refuse(account->Hotkey, account->AccountName);
            if (drop)
                account->Hotkey = 0;
        }
    }
}

} // namespace

void StartHotkeys(_DOCKLET_DATA* docklet) {
    if (!docklet || docklet->Hotkeys)
        return;
    docklet->Hotkeys =
        new (std::nothrow) HotkeyWindow(docklet->hInstance, docklet->hwndDocklet, Pressed, docklet);
    if (!docklet->Hotkeys)
        return;
    std::wstring refused;
    RegisterAll(docklet, false, refused);
}

void RegisterHotkeys(_DOCKLET_DATA* docklet, HWND owner) {
    if (!docklet)
        return;
    if (!docklet->Hotkeys)
        StartHotkeys(docklet);
    std::wstring refused;
    RegisterAll(docklet, true, refused);
    if (!refused.empty()) {
        WindowDpiScope dpi;
        MessageBoxW(owner, refused.c_str(), L"Pelorin", MB_OK | MB_ICONWARNING);
    }
}

void StopHotkeys(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return;
    delete docklet->Hotkeys; // releases every key and ends the window
    docklet->Hotkeys = nullptr;
}
