// The computers the system's Remote Desktop client lists as typed most
// recently, as a list: values MRU0 to MRU9 of the key "Default" below the
// client's key in HKEY_CURRENT_USER (Seams::clientListsKey in tests), newest
// first, each "host" or "host:port", and the user name the client remembers
// for each (value UsernameHint of "Servers\<computer>").
#pragma once
#include <windows.h>

#include "readers/imported_list.h"

// The group the accounts are put in, and the source as the report names it.
extern const wchar_t kRecentComputersGroup[];
extern const wchar_t kRecentComputersSource[];

// One account per listed computer, in the client's order, each with the
// values of a new account, named after its computer, in
// kRecentComputersGroup, with its remembered user. The values are outside
// input: one that is no text, no computer address (host_port.h), too long
// for the field, or a computer listed before is an EntryNotRead skip
// ("MRU3: ..."); a user name that breaks the line or does not fit is left
// out (SettingNotKept). No key, or no values: read, with no account. path is
// not used (the list has none). True when read; false only for a cancel.
bool ReadRecentComputers(const wchar_t* path, ImportedList& list, ImportContext& context);
