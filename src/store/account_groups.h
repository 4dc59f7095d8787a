// Groups of accounts, and finding an account by what the user types.
//
// An account's Group is text the user writes; empty, the account belongs to
// no group. Accounts whose groups are equal, case ignored (ordinal, as
// Windows compares names), share one group, named as its first account in
// the list writes it. The menu shows the accounts without a group first, then
// one submenu per group in the order the groups first appear in the list.
//
// Finding compares case ignored, in the account's name, computer and group.
#pragma once
#include <windows.h>

#include <vector>

struct _ACCOUNT_DATA;
struct _DOCKLET_DATA;

// A group read from a file is outside input: it is cut at its first
// character that cannot stand inside a line (ground/text.h), as the menu and
// the lists show it on one line.
void SettleGroup(_ACCOUNT_DATA& account);

// Whether two group texts name the same group.
bool SameGroup(const wchar_t* a, const wchar_t* b);

struct AccountGroup {
    const wchar_t* name;            // the group as its first account writes it
    std::vector<unsigned> accounts; // indexes into the list, in list order
};

// The first `count` accounts of the list: those without a group, in list
// order, and the groups in the order they first appear. May throw
// std::bad_alloc.
void GroupAccounts(const _DOCKLET_DATA& docklet, unsigned count, std::vector<unsigned>& ungrouped,
                   std::vector<AccountGroup>& groups);

// Whether text occurs in the account's name, computer or group, case
// ignored. Empty text matches every account.
bool AccountMatches(const _ACCOUNT_DATA& account, const wchar_t* text);

// Whether text begins with prefix, case ignored.
bool BeginsWithNoCase(const wchar_t* text, const wchar_t* prefix);
