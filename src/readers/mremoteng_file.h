// Reading mRemoteNG's connection file (confCons.xml, ConfVersion 2.6 and
// later) into accounts.
//
// Folders, to any depth, become the accounts' groups (levels joined by
// '\'); each connection of the Remote Desktop protocol becomes an account
// with the values of a new account for what the file does not say. An
// Inherit<attribute>="True" takes the attribute from the folder above, and
// so on up; at the top a new account's value stands. Connections of other
// protocols are named in skipped (OtherProtocol), programs the manager runs
// (PreExtApp, PostExtApp) as Command, values that accounts cannot hold as
// SettingNotKept; none of them is carried over.
//
// Passwords: the file's own check value (Protected) tells whether a
// password is the file's: the default one first, then the user's, asked for
// through the context until it is the right one or the user gives none
// (the file then comes without its passwords, each named PasswordNotRead).
// A password that fails its tag is never used. A fully encrypted file
// (FullFileEncryption="True") is read the same way, and refused when its
// password is not given or its connections fail their tag.
//
// A folder's user (with its domain) and password that a connection takes by
// inheritance become one shared sign-in named after the folder's path, and
// the account names it.
//
// The file is outside input, read within the readers' bounds
// (reader_bounds.h: its size, its depth, the count of accounts, each
// value's length): a file beyond them, a file that is no such file, or one
// with a value that cannot be stored as given (a line break or control
// character, a computer or gateway that is no computer name or too long for
// its field, a user too long for its field) is refused whole, naming the
// connection and the attribute. Folders deeper than a group path keeps
// (kMaxGroupDepth) put their connections in the deepest group it keeps.
#pragma once
#include <windows.h>

#include "readers/imported_list.h"

// Fills list (source: the file's name, when empty) from the file at path;
// false, with list.refused saying why, when the file gives nothing, which
// then holds no account and no sign-in.
bool ReadMremotengFile(const wchar_t* path, ImportedList& list, ImportContext& context);
// The same from the file's bytes.
bool ReadMremotengBytes(const BYTE* bytes, size_t count, ImportedList& list, ImportContext& context);
