// The docklet's settings in the INI section the host names (or, for a backup,
// in the section "Pelorin" of a file the user picks), read and written only
// through the Windows profile functions (store/profile_section.h).
//
// Keys come in a fixed order: the docklet keys, then one group "A<i>-<field>"
// per account, as ground/settings_list.h places them. A key that is not
// kAlwaysWritten is written only once it differs from its UnsetAs value or
// the file held it, so a file stays byte for byte what it is until the user
// turns such an option on. A save deletes the keys of every account group
// from the count on (a deleted account's password included), so that no
// account taking such a place finds them (StaleGroupsFrom, ground/docklet.h).
// A settings or backup file is outside input: loading makes it safe once
// (LoadSettings).
#pragma once
#include "store/profile_section.h"

#include <windows.h>

struct _DOCKLET_DATA;

// The most accounts a file may count. Far beyond what a dock menu can show;
// loading that many stays quick.
constexpr UINT kMaxAccounts = 10000;
// The accounts a count may name beyond the last account group the file
// holds keys of and still be taken as it is.
constexpr UINT kKeylessAccounts = 100;

// What the dock shows under a docklet's first instance before its icon is
// refreshed.
extern const char kFirstRunLabel[];

// Fills every docklet setting and builds one new record per account that the
// file counts, replacing (and releasing) the records the list held. With a
// null path or section (the host has no file yet) it takes the first-run
// values instead and touches no file. Does nothing for a null docklet.
// If a record cannot be allocated, loading stops at the accounts made so
// far, and AccountCount always equals the list's count. Returns the label the
// docklet shows until its icon is refreshed: kFirstRunLabel on a first run,
// else null.
//
// What the file holds is made safe as it is read:
//  - path and section are cut to fit kNameChars (settings_file.cpp);
//  - numbers are read as signed decimal text the way _wtoi reads them; a key
//    present with an empty value reads as empty text or 0, and only a missing
//    key gives the default; texts are cut at their fields;
//  - "Accounts" below 0 becomes 0; a count that names more than
//    kKeylessAccounts accounts beyond the last account group the section
//    holds keys of, or more than kMaxAccounts, is damaged, and the groups the
//    section holds give the count instead (at most kMaxAccounts), so that no
//    save writes records of nothing but defaults; a count up to
//    kKeylessAccounts past the groups stands, as a hand-written file may
//    count accounts it gives no keys;
//  - "CurrentAccount" outside -1 .. AccountCount - 1 becomes -1, no account
//    selected;
//  - index fields outside their tables are kept as they are (option_tables.h
//    says what each reader makes of them); options that hold what no choice
//    gives take their defaults (connection_options.h);
//  - the groups past the count that a save kept are loaded without their
//    keys, and the next save writes every key of such a place an account
//    takes.
const char* LoadSettings(_DOCKLET_DATA* docklet, const char* path, const char* section);

// The same with the wide names the profile functions take (a backup file the
// user chose may have a name the ANSI code page cannot spell). Both must be
// given; they are used as they are.
void LoadSettingsFile(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section);

// Moves what LoadSettingsFile read into from over to: every setting the file
// holds keys of, the accounts (the references to's list held are dropped,
// from's list passes to to's), the marks of late keys and StaleGroupsFrom, leaving to as
// LoadSettingsFile would have on the same file. The window, the module, the
// menu bitmap and the run-time parts stay each record's own; from keeps no
// account.
void MoveLoadedSettings(_DOCKLET_DATA* to, _DOCKLET_DATA* from);

// Writes one number key as signed decimal text.
void WriteIntSetting(const wchar_t* section, const wchar_t* key, int value, const wchar_t* file);

// Writes every key of the docklet and its accounts, as OnSave does; nothing
// for a null docklet, path or section. It merges them into the section and
// writes that once, leaving the very file that one profile write per key
// would leave. SaveSettingsKeyByKey is that plain way; OnSave falls back to
// it for a file it cannot merge exactly (a hand-edited one with comments in
// the section, say), as long as the save holds at most kKeyByKeyMaxAccounts
// accounts (settings_file.cpp).
void SaveSettings(_DOCKLET_DATA* docklet, const char* path, const char* section);
// The same with wide names, as LoadSettingsFile.
void SaveSettingsFile(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section);
void SaveSettingsKeyByKey(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section);

// Adds to the instance's marks of late keys (LateKeysInFile,
// LateAccountKeysInFile) the keys of which the section holds a value, and
// takes the section's StaleGroupsFrom, so that a save over it writes them:
// for a backup written over another.
void MarkLateKeysHeld(_DOCKLET_DATA* docklet, const wchar_t* file, const wchar_t* section);

// Frees the memory kept between loads and saves (see profile_section.h) and
// that of released records (ground/account.h), as the library is freed.
void ReleaseSettingsMemory();

// For tests, the seams' profileCalls (ground/seams.h) counts the profile
// function calls that loading and saving make.
