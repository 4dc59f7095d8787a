// Connection files (.rdp) as lists: one file, or a folder of them with its
// subfolders, each file read exactly as a single imported file is
// (rdp/rdp_import.h).
#pragma once
#include <windows.h>

#include "readers/imported_list.h"

// How deep below the chosen folder files are looked for, and how many a
// folder may hold; one with more is refused whole.
constexpr unsigned kMaxFolderDepth = 16;
constexpr unsigned kMaxFolderFiles = 10000;

// One .rdp file as a list of one account named after the file, with the
// values of a new account for what the file does not say; what it could not
// carry is noted as SettingNotKept, each entry "<file's name>: <note>". A
// file that gives no account is refused (refused says why). True when read.
bool ReadRdpFile(const wchar_t* path, ImportedList& list, ImportContext& context);

// Every .rdp file in folder and its subfolders down to kMaxFolderDepth
// (reparse points are not followed), in name order, each subfolder a group:
// an account's Group is its folder's path below folder, levels joined by
// '\' (cut to the field). A file that gives no account is one FileNotRead
// skip, "<path below folder>: <why>". Refused whole: a folder that cannot be
// opened, one with more than kMaxFolderFiles files, or a cancel. True when
// read.
bool ReadRdpFolder(const wchar_t* folder, ImportedList& list, ImportContext& context);
