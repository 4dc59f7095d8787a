// The lists the import reads, one row each: the kind of list, how a path
// is told to be one, and its reader. The import reaches a reader only
// through this table.
#pragma once
#include <windows.h>

#include "readers/imported_list.h"

enum class ListKind {
    RdpFile,         // one connection file (.rdp)
    RdpFolder,       // a folder of connection files and its subfolders
    RdgFile,         // a file of Remote Desktop Connection Manager (.rdg)
    MremotengFile,   // an mRemoteNG list (confCons.xml)
    RecentComputers, // the system client's recent computers (no path)
};

// How many accounts one import brings at most, from all its sources
// together (the settings file's own bound).
constexpr unsigned kMaxImportedAccounts = 10000;

struct ListReader {
    ListKind kind;
    // Whether path, which exists, is a list of this kind; null for a kind
    // no path stands for.
    bool (*recognises)(const wchar_t* path);
    // Reads path (null for a kind without one) into list: true when read,
    // false with list.refused saying why, and no account.
    bool (*read)(const wchar_t* path, ImportedList& list, ImportContext& context);
};

// The row of kind, or null when this build reads no list of that kind.
const ListReader* ReaderOf(ListKind kind);
// The first row that recognises path, or null when none does.
const ListReader* ReaderFor(const wchar_t* path);

// Whether path names a folder; a file of that extension (".rdp", ".rdg",
// compared without regard to case); and a file whose root element is
// mRemoteNG's list ("Connections" or "mrng:Connections", after an optional
// declaration, comments and white space, in UTF-8 or UTF-16 with its
// byte-order mark).
bool IsFolder(const wchar_t* path);
bool HasExtension(const wchar_t* path, const wchar_t* extension);
bool IsMremotengList(const wchar_t* path);
