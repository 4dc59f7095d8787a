// What a reader of another manager's list gives: the accounts, the shared
// sign-ins they use, and what could not come, for one report. A reader
// fills one ImportedList per source (a file, a folder, the client's recent
// computers); the import (ui/) shows what it brings and adds it to the list.
#pragma once
#include <windows.h>

#include "ground/account.h"

#include <string>
#include <vector>

// Why something of a source did not come.
enum class SkipReason {
    OtherProtocol,   // a connection of another protocol than Remote Desktop
    PasswordNotRead, // a password that does not decrypt for this user (or fails its tag)
    SettingNotKept,  // a setting that accounts do not keep
    Command,         // a program the other manager runs (never carried over)
    FileNotRead,     // one file of a folder that gave no account
    EntryNotRead,    // an entry that names no computer Pelorin can keep (a recent computer)
};

// One thing left out: why, and the entry it belongs to ("Servers\web01:
// Telnet", a file's name), one line.
struct ImportSkip {
    SkipReason reason;
    std::wstring entry;
};

struct ImportedList {
    // The source as the report names it (the file's name, the folder, "Recent
    // computers of Remote Desktop Connection").
    std::wstring source;
    // Each with the values of a new account for what the source does not
    // say; Group holds the group's path, levels joined by '\' (empty: none);
    // SignIn names one of signIns, or is empty.
    std::vector<AccountReference> accounts;
    // The named sign-ins that accounts use, each Name unique in the list.
    std::vector<SignInSettings> signIns;
    std::vector<ImportSkip> skipped;
    // Why the source gave nothing: it is refused whole (a damaged or hostile
    // file, a value that cannot be stored as given, naming the entry and the
    // field); empty when it was read.
    std::wstring refused;
};

// What a reader asks of the import as it goes, on the thread it reads on.
class ImportContext {
  public:
    // Told the work done; false asks the reader to stop, and the source then
    // gives nothing (refused says it was cancelled).
    virtual bool Continue(unsigned done, unsigned total) = 0;
    // Asks the user for the password that a file's passwords are kept
    // under (file: its name as the report names it; again: a password given
    // before was wrong). false: the user gives none, and the file comes
    // without its passwords (each noted as PasswordNotRead). The caller wipes
    // password after use.
    virtual bool AskFilePassword(const wchar_t* file, bool again, std::wstring& password) = 0;

  protected:
    ~ImportContext() = default;
};
