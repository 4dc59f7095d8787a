// Groups of accounts, and finding an account by what the user types.
//
// An account's Group is a path the user writes: its levels joined by '\', as
// folder paths are; empty, the account belongs to no group. A group holds
// accounts and groups. Two paths name the same group when they have as many
// levels and each level equals the other's, case ignored (ordinal, as
// Windows compares names); a path without '\' is a group of one level. Each
// group is named as the first account in the list that passes through it
// writes its level.
//
// The menu shows, at every level, the accounts directly in it first, in list
// order, then its groups, each a submenu, in the order they first appear in
// the list: at the top, the accounts without a group, then the groups of the
// first level.
//
// Finding compares case ignored, in the account's name, computer and group
// path, so that any level of a path finds its accounts.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

struct _ACCOUNT_DATA;
struct _DOCKLET_DATA;

// The most levels a group path holds. Settling drops the levels past it,
// and the grouping reads no further; readers of other managers' lists bound
// their folders' depth by it.
constexpr unsigned kMaxGroupDepth = 16;

// Settles the group path in text (a buffer of chars characters, the
// terminator among them): cut at its first character that cannot stand
// inside a line (ground/text.h), the spaces around each level trimmed, empty
// levels dropped (so that no '\' leads, trails or follows another), and the
// levels past kMaxGroupDepth dropped. A settled path stays as it is, and so
// does a one-level group without spaces around it.
void SettleGroupPath(wchar_t* text, size_t chars);

// An account's Group read from a file is outside input: settled as above.
void SettleGroup(_ACCOUNT_DATA& account);

// Whether two group paths name the same group, each read as settling would
// leave it.
bool SameGroup(const wchar_t* a, const wchar_t* b);

// Whether two texts are equal, case ignored.
bool SameTextNoCase(const wchar_t* a, const wchar_t* b);

// Not a group: the menu itself, above every group.
constexpr unsigned kNoGroup = ~0u;

struct AccountGroup {
    std::wstring_view name;         // its level, as its first account writes it
    unsigned parent;                // the group that holds it (in groups), or kNoGroup
    std::vector<unsigned> groups;   // the groups it holds (in groups), in order of first appearance
    std::vector<unsigned> accounts; // its own accounts, indexes into the list, in list order
};

struct AccountGroups {
    std::vector<unsigned> ungrouped;  // accounts without a group, in list order
    std::vector<unsigned> top;        // the groups of the first level (in groups), in order
    std::vector<AccountGroup> groups; // every group, each after the group that holds it
};

// Groups the first `count` accounts of the list. The names point into the
// accounts' Group fields: they hold while the list and its groups stay as
// they are. May throw std::bad_alloc.
void GroupAccounts(const _DOCKLET_DATA& docklet, unsigned count, AccountGroups& grouped);

// The path of grouped.groups[group]: the names of its levels from the first,
// joined by '\'. May throw std::bad_alloc.
std::wstring GroupPath(const AccountGroups& grouped, unsigned group);

// Every group's path, each group before the groups it holds and those in the
// menu's order (a group's groups follow it before the next group of its
// level). May throw std::bad_alloc.
std::vector<std::wstring> GroupPaths(const AccountGroups& grouped);

// Whether text occurs in the account's name, computer or group, case
// ignored. Empty text matches every account.
bool AccountMatches(const _ACCOUNT_DATA& account, const wchar_t* text);

// Whether text begins with prefix, case ignored.
bool BeginsWithNoCase(const wchar_t* text, const wchar_t* prefix);
