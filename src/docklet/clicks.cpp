// Clicks on the dock icon and the popup menu of accounts.
#include "docklet/clicks.h"
#include "checks/answer_checks.h"
#include "docklet/connect_to.h"
#include "docklet/exports.h"
#include "docklet/signed_launch.h"
#include "ground/docklet.h"
#include "ground/dpi_awareness.h"
#include "ground/handles.h"
#include "ground/host_calls.h"
#include "ground/text.h"
#include "ground/visual_styles.h"
#include "launch/launch_worker.h"
#include "render/icon_refresh.h"
#include "render/image_thumbnails.h"
#include "store/account_groups.h"

#include <string_view>
#include <vector>

namespace {

// The account entries' commands: kFirstAccountCommand plus the account's
// place in the list. The entries after the accounts (kMenuCommands) take ids
// below it.
constexpr UINT kFirstAccountCommand = 100;

// An account's entry: every character of its name ("&" doubled, so that
// none becomes a mnemonic), then, in the entry's right-hand column after a
// tab, what is known of it: "connected" while the client its last launch
// started runs, and with "Show which computers answer" on "answers", "does
// not answer", "not known yet" or, for an account that goes through a
// gateway and is therefore never checked, "through a gateway". Words rather than a second check mark: the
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
        case Answer::kAnswers:
            marks[count++] = L"answers";
            break;
        case Answer::kNoAnswer:
            marks[count++] = L"does not answer";
            break;
        case Answer::kNotKnown:
            marks[count++] = L"not known yet";
            break;
        case Answer::kThroughGateway:
            marks[count++] = L"through a gateway";
            break;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        AppendText(text, kEntryTextChars, i == 0 ? L"\t" : L", ");
        AppendText(text, kEntryTextChars, marks[i]);
    }
}

// A group's entry: the name of its level with every "&" doubled, as account
// names show.
constexpr size_t kGroupTextChars = 2 * (sizeof(_ACCOUNT_DATA::Group) / sizeof(wchar_t));

void GroupText(wchar_t (&text)[kGroupTextChars], std::wstring_view name) {
    size_t at = 0;
    for (size_t i = 0; i < name.size() && at + 2 < kGroupTextChars; ++i) {
        if (name[i] == L'&')
            text[at++] = L'&';
        text[at++] = name[i];
    }
    text[at] = 0;
}

// The account's entry in menu, checked when it is the current account; its
// command is kFirstAccountCommand plus its place in the list, inside a
// group's submenu too.
void AppendAccount(HMENU menu, _DOCKLET_DATA* docklet, unsigned index) {
    wchar_t text[kEntryTextChars];
    EntryText(text, docklet, docklet->AccountList[index]);
    UINT flags = MF_STRING;
    if (static_cast<int>(index) == docklet->CurrentAccount)
        flags |= MF_CHECKED;
    AppendMenuW(menu, flags, kFirstAccountCommand + index, text);
    SetMenuItemBitmaps(menu, kFirstAccountCommand + index, MF_BYCOMMAND, docklet->hMenuBitmap.get(),
                       docklet->hMenuBitmap.get());
}

bool AppendLevel(HMENU menu, _DOCKLET_DATA* docklet, const AccountGroups& grouped,
                 const std::vector<unsigned>& accounts, const std::vector<unsigned>& groups);

// The group's entry in menu, opening its submenu; checked when the group, or
// a group inside it, holds the current account. Returns whether it does.
bool AppendGroup(HMENU menu, _DOCKLET_DATA* docklet, const AccountGroups& grouped, unsigned group) {
    UniqueMenu submenu(CreatePopupMenu());
    if (!submenu)
        return false;
    const AccountGroup& shown = grouped.groups[group];
    bool holdsCurrent = AppendLevel(submenu.get(), docklet, grouped, shown.accounts, shown.groups);
    wchar_t text[kGroupTextChars];
    GroupText(text, shown.name);
    UINT flags = MF_POPUP | MF_STRING | (holdsCurrent ? MF_CHECKED : 0);
    // The menu owns the submenu once it is appended.
    if (AppendMenuW(menu, flags, reinterpret_cast<UINT_PTR>(submenu.get()), text))
        submenu.release();
    return holdsCurrent;
}

// One level of the menu: its own accounts in list order, then one submenu
// per group it holds in the order they first appear
// (store/account_groups.h). Without groups the entries are those of a plain
// list. Returns whether the level holds the current account.
bool AppendLevel(HMENU menu, _DOCKLET_DATA* docklet, const AccountGroups& grouped,
                 const std::vector<unsigned>& accounts, const std::vector<unsigned>& groups) {
    bool holdsCurrent = false;
    for (unsigned index : accounts) {
        AppendAccount(menu, docklet, index);
        holdsCurrent = holdsCurrent || static_cast<int>(index) == docklet->CurrentAccount;
    }
    for (unsigned group : groups)
        holdsCurrent = AppendGroup(menu, docklet, grouped, group) || holdsCurrent;
    return holdsCurrent;
}

void AppendAccounts(HMENU menu, _DOCKLET_DATA* docklet, unsigned accounts) {
    AccountGroups grouped;
    GroupAccounts(*docklet, accounts, grouped);
    AppendLevel(menu, docklet, grouped, grouped.ungrouped, grouped.top);
}

// The accounts' menu bitmap drawn for a menu at dpi: made anew when the one
// kept is of another size (the first menu at another scale).
void MenuBitmapAt(_DOCKLET_DATA* docklet, UINT dpi) {
    const int size = AtDpi(16, dpi);
    BITMAP kept{};
    if (docklet->hMenuBitmap && GetObjectW(docklet->hMenuBitmap.get(), sizeof kept, &kept) &&
        kept.bmWidth == size)
        return;
    docklet->hMenuBitmap.reset(); // the old one goes before the new one is made
    docklet->hMenuBitmap.reset(CreateMenuBitmap(docklet->IconMenu, size));
}

// One entry after the accounts: its command id, its text (null for a
// separator), whether it shows (null: always), given the instance and how
// many accounts the menu names, and what choosing it does (null for a
// separator).
struct MenuCommand {
    UINT id;
    const wchar_t* text;
    bool (*shown)(const _DOCKLET_DATA* docklet, unsigned accounts);
    void (*run)(_DOCKLET_DATA* docklet);
};

bool WithAccounts(const _DOCKLET_DATA*, unsigned accounts) {
    return accounts > 0;
}

// The entries after the accounts, in the menu's order.
const MenuCommand kMenuCommands[] = {
    {2, nullptr, WithAccounts, nullptr},
    {5, L"Connect to...", WithAccounts, ConnectToChosen},
    {3, L"About Pelorin", nullptr, [](_DOCKLET_DATA* docklet) { OnAbout(docklet); }},
    {4, L"Remove Entry", nullptr,
     [](_DOCKLET_DATA* docklet) { host::DockletRemoveSelf(docklet->hwndDocklet); }},
    {1, L"Pelorin Settings...", nullptr, [](_DOCKLET_DATA* docklet) { OnConfigure(docklet); }},
};

UINT BuildAndTrackMenu(_DOCKLET_DATA* docklet, HWND owner) {
    WindowDpiScope dpi;
    VisualStylesScope styles(docklet->hInstance);
    // Checks of computers that are due start now, in the background: the
    // menu shows what is known already.
    UpdateAnswerChecks(docklet);
    POINT cursor{};
    GetCursorPos(&cursor);
    MenuBitmapAt(docklet, DpiAt(cursor));
    UniqueMenu menu(CreatePopupMenu());
    if (!menu)
        return 0;
    unsigned accounts = AccountsInUse(*docklet);
    AppendAccounts(menu.get(), docklet, accounts);
    for (const MenuCommand& entry : kMenuCommands)
        if (!entry.shown || entry.shown(docklet, accounts))
            AppendMenuW(menu.get(), entry.text ? MF_STRING : MF_SEPARATOR, entry.id, entry.text);

    host::DockletLockMouseEffect(docklet->hwndDocklet, TRUE);
    UINT command =
        static_cast<UINT>(TrackPopupMenu(menu.get(), TPM_RETURNCMD, cursor.x, cursor.y, 0, owner, nullptr));
    host::DockletLockMouseEffect(docklet->hwndDocklet, FALSE);
    return command;
}

void SelectAccount(_DOCKLET_DATA* docklet, unsigned index) {
    docklet->CurrentAccount = static_cast<INT>(index);
    RefreshDockIcon(docklet);
    if (docklet->ConnectOnSelect)
        ConnectReviewed(docklet, docklet->AccountList[index]);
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
            ConnectReviewed(docklet, account);
    });
    return TRUE;
}

void RunAccountMenu(_DOCKLET_DATA* docklet, HWND owner) {
    UINT command = BuildAndTrackMenu(docklet, owner ? owner : docklet->hwndDocklet);
    for (const MenuCommand& entry : kMenuCommands)
        if (entry.run && command == entry.id) {
            entry.run(docklet);
            return;
        }
    if (command >= kFirstAccountCommand && command - kFirstAccountCommand < AccountsInUse(*docklet))
        SelectAccount(docklet, command - kFirstAccountCommand);
}

BOOL __stdcall OnRightButtonClick(_DOCKLET_DATA* docklet, POINT*, SIZE*) {
    Contained([&] {
        if (docklet)
            RunAccountMenu(docklet, nullptr);
    });
    return TRUE;
}
