// The outcome codes that the docklet's sheets and dialogs leave in the Result
// of their edit data. A caller sets the entry code, the pages and dialogs set
// the outcome, and only kEditAccepted means the edits are to be kept.
#pragma once
#include <windows.h>

constexpr INT kEditExisting = 1; // entry: the account editor or a dialog opens on existing values
constexpr INT kEditNew = 2;      // entry: the account editor opens on a new account
constexpr INT kEditCancelled = 3;
constexpr INT kEditAccepted = 4;
