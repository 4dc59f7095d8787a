// The lists of other managers found in their usual places, without asking
// and without writing anything: mRemoteNG's list in the user's roaming
// application data ("mRemoteNG\confCons.xml"), the files Remote Desktop
// Connection Manager opens according to its settings file in the local
// application data (RDCMan.settings in "Microsoft\Remote Desktop
// Connection Manager", the texts of the elements under FilesToOpen), and the
// system client's recent computers. The folders come from Seams
// (roamingAppData, localAppData) in tests.
#pragma once
#include <windows.h>

#include "readers/imported_list.h"
#include "readers/list_readers.h"

#include <string>
#include <vector>

struct FoundSource {
    ListKind kind;
    std::wstring path;  // the file; empty for the recent computers
    std::wstring label; // as the found-sources dialog names it, one line
    unsigned count = 0; // the connections it holds
};

// Every source found that this build reads and that holds at least one
// connection, counted by reading it through its reader (no password is
// asked for), in the order above; a source refused is left out. Empty
// after a cancel of context.
std::vector<FoundSource> FindSources(ImportContext& context);

// The files settingsFile (RDCMan.settings) lists under FilesToOpen, as
// written there; empty for a file that cannot be read.
std::vector<std::wstring> FilesRdcmanOpens(const wchar_t* settingsFile);
