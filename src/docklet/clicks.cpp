// Clicks on the dock icon and the popup menu of accounts.
#include "ground/docklet.h"
#include "docklet/exports.h"
#include "ground/handles.h"
#include "ground/host_calls.h"
#include "ground/text.h"
#include "ground/dpi_awareness.h"
#include "ground/visual_styles.h"
#include "launch/answer_checks.h"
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

// An account's entry: every character of its name ("&" doubled, so that
// none becomes a mnemonic), then, in the entry's right-hand column after a
// tab, what is known of it: "connected" while the client its last launch
// started runs, and with "Show which computers answer" on "answers", "does
// not answer" or "not known yet". Words rather than a second check mark: the
// check column already shows the current account, and a screen reader reads
// the words with the entry.
constexpr size_t kEntryTextChars = 2 * (sizeof(_ACCOUNT_DATA::AccountName) / sizeof(wchar_t)) + 64;

void EntryText(wchar_t (&text)[kEntryTextChars], _DOCKLET_DATA* docklet, _ACCOUNT_DATA* account) {
    size_t at = 0;
    for (const wchar_t* c = account->AccountName; *c && at + 2 < kEntryTextChars; ++c) {
        if (*c == L'&')
            text[at++] = L'&';
        text[at++] = *c;
    }
    text[at] = 0;
    const wchar_t* marks[2] = {};
    size_t count = 0;
    if (IsAccountConnected(account))
        marks[count++] = L"connected";
    if (docklet->ShowAnswering > 0) {
        switch (AnswerOf(docklet, account)) {
        case Reach::kAnswers:
            marks[count++] = L"answers";
            break;
        case Reach::kNoAnswer:
            marks[count++] = L"does not answer";
            break;
        case Reach::kNotKnown:
            marks[count++] = L"not known yet";
            break;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        AppendText(text, kEntryTextChars, i == 0 ? L"\t" : L", ");
        AppendText(text, kEntryTextChars, marks[i]);
    }
}

UINT BuildAndTrackMenu(_DOCKLET_DATA* docklet) {
    WindowDpiScope dpi;
    VisualStylesScope styles(docklet->hInstance);
    // Checks of computers that are due start now, in the background: the
    // menu shows what is known already.
    UpdateAnswerChecks(docklet);
    UniqueMenu menu(CreatePopupMenu());
    if (!menu)
        return 0;
    unsigned accounts = MenuAccountCount(docklet);
    for (unsigned i = 0; i < accounts; ++i) {
        _ACCOUNT_DATA* account = docklet->AccountList[i];
        wchar_t text[kEntryTextChars];
        EntryText(text, docklet, account);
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
