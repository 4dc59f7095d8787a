// Clicks on the dock icon and the popup menu of accounts.
#include "ground/docklet.h"
#include "docklet/exports.h"
#include "ground/handles.h"
#include "ground/host_calls.h"
#include "ground/text.h"
#include "ground/visual_styles.h"
#include "launch/launch_worker.h"
#include "render/icon_refresh.h"

namespace {

enum MenuCommand : UINT {
    kSettingsCommand = 1,
    kSeparatorId = 2,
    kAboutCommand = 3,
    kRemoveCommand = 4,
    kFirstAccountCommand = 100,
};

// The accounts the menu may name: never more than the list holds.
unsigned MenuAccountCount(const _DOCKLET_DATA* docklet) {
    unsigned count = docklet->AccountList.GetCount();
    return docklet->AccountCount < count ? docklet->AccountCount : count;
}

UINT BuildAndTrackMenu(_DOCKLET_DATA* docklet) {
    VisualStylesScope styles(docklet->hInstance);
    UniqueMenu menu(CreatePopupMenu());
    if (!menu)
        return 0;
    unsigned accounts = MenuAccountCount(docklet);
    for (unsigned i = 0; i < accounts; ++i) {
        const _ACCOUNT_DATA* account = docklet->AccountList[i];
        wchar_t text[sizeof account->AccountName / sizeof(wchar_t)];
        FormatText(text, sizeof text / sizeof(wchar_t), L"%s", account->AccountName);
        UINT flags = MF_STRING;
        if (static_cast<int>(i) == docklet->CurrentAccount)
            flags |= MF_CHECKED;
        AppendMenuW(menu.get(), flags, kFirstAccountCommand + i, text);
        SetMenuItemBitmaps(menu.get(), kFirstAccountCommand + i, MF_BYCOMMAND, docklet->hMenuBitmap.get(),
                           docklet->hMenuBitmap.get());
    }
    if (accounts > 0)
        AppendMenuW(menu.get(), MF_SEPARATOR, kSeparatorId, nullptr);
    AppendMenuW(menu.get(), MF_STRING, kAboutCommand, L"About Pelorin");
    AppendMenuW(menu.get(), MF_STRING, kRemoveCommand, L"Remove Entry");
    AppendMenuW(menu.get(), MF_STRING, kSettingsCommand, L"Pelorin Settings...");

    POINT cursor{};
    GetCursorPos(&cursor);
    host::DockletLockMouseEffect(docklet->hwndDocklet, TRUE);
    UINT command = static_cast<UINT>(
        TrackPopupMenu(menu.get(), TPM_RETURNCMD, cursor.x, cursor.y, 0, docklet->hwndDocklet, nullptr));
    host::DockletLockMouseEffect(docklet->hwndDocklet, FALSE);
    return command;
}

void SelectAccount(_DOCKLET_DATA* docklet, unsigned index) {
    docklet->CurrentAccount = static_cast<INT>(index);
    RefreshDockIcon(docklet);
    if (docklet->ConnectOnSelect)
        ConnectAccount(docklet, docklet->AccountList[index]);
}

} // namespace

BOOL __stdcall OnLeftButtonClick(_DOCKLET_DATA* docklet, POINT*, SIZE*) {
    Contained([&] {
        if (!docklet)
            return;
        if (docklet->AccountCount == 0) {
            docklet->CurrentAccount = -1;
            return;
        }
        // A CurrentAccount that names no account connects nothing.
        if (_ACCOUNT_DATA* account = CurrentAccountOf(docklet))
            ConnectAccount(docklet, account);
    });
    return TRUE;
}

BOOL __stdcall OnRightButtonClick(_DOCKLET_DATA* docklet, POINT*, SIZE*) {
    Contained([&] {
        if (!docklet)
            return;
        UINT command = BuildAndTrackMenu(docklet);
        if (command == kSettingsCommand)
            OnConfigure(docklet);
        else if (command == kAboutCommand)
            OnAbout(docklet);
        else if (command == kRemoveCommand)
            host::DockletRemoveSelf(docklet->hwndDocklet);
        else if (command >= kFirstAccountCommand &&
                 command - kFirstAccountCommand < MenuAccountCount(docklet))
            SelectAccount(docklet, command - kFirstAccountCommand);
    });
    return TRUE;
}
