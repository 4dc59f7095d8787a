#include "docklet/hotkeys.h"
#include "docklet/clicks.h"
#include "docklet/signed_launch.h"
#include "ground/contained.h"
#include "ground/docklet.h"
#include "ground/dpi_awareness.h"
#include "ground/handles.h"
#include "ground/hotkey_registry.h"
#include "ground/modal_state.h"
#include "launch/launch_worker.h"
#include "render/icon_refresh.h"

#include <memory>
#include <new>
#include <string>

namespace {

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
    if (index >= AccountsInUse(*docklet) || !docklet->AccountList[index])
        return;
    docklet->CurrentAccount = static_cast<INT>(index);
    RefreshDockIcon(docklet);
    ConnectReviewed(docklet, docklet->AccountList[index]);
}

// While the dock's thread shows something modal (a dialog or menu of
// Pelorin's or of the dock's own), the icon takes no click: a key then does
// nothing either.
void Pressed(void* context, int id) {
    auto* docklet = static_cast<_DOCKLET_DATA*>(context);
    if (ThreadShowsModal(docklet->hwndDocklet))
        return;
    Contained([&] {
        if (id == HotkeyRegistry::kMenuId)
            OpenMenu(docklet);
        else if (id >= HotkeyRegistry::kFirstAccountId)
            ConnectByKey(docklet, static_cast<unsigned>(id - HotkeyRegistry::kFirstAccountId));
    });
}

} // namespace

void StartHotkeys(_DOCKLET_DATA* docklet) {
    if (!docklet || docklet->Hotkeys)
        return;
    std::unique_ptr<HotkeyRegistry> made(
        new (std::nothrow) HotkeyRegistry(docklet->hInstance, docklet->hwndDocklet, Pressed, docklet));
    if (!made)
        return;
    docklet->Hotkeys.reset(std::move(made));
    std::wstring refused;
    docklet->Hotkeys->Apply(*docklet, false, refused);
}

void RegisterHotkeys(_DOCKLET_DATA* docklet, HWND owner) {
    if (!docklet)
        return;
    if (!docklet->Hotkeys)
        StartHotkeys(docklet);
    if (!docklet->Hotkeys)
        return;
    std::wstring refused;
    docklet->Hotkeys->Apply(*docklet, true, refused);
    if (!refused.empty()) {
        WindowDpiScope dpi;
        MessageBoxW(owner, refused.c_str(), L"Pelorin", MB_OK | MB_ICONWARNING);
    }
}
