// Connection files left behind. A launch deletes its file a short while after
// the client's start, or before it ends when it is cancelled, but a delete can
// fail (the client still holding the file) and a process can end in the
// middle of a launch. Such a file may hold a protected password and a
// signature, so the first instance of the process removes what is left.
//
// A file is left behind when it is a launch's file (its name of the form
// IsLaunchFileName says, rdp/connection_file.h) directly in the connection
// folder, last written more than kStaleFileMs ago, and no running launch of
// this process owns it. Every other file there, the user's own .rdp files
// included, is never touched. A launch of another process (a second dock)
// deletes its file seconds after writing it, so kStaleFileMs leaves its files
// alone.
#pragma once
#include <windows.h>

constexpr DWORD kStaleFileMs = 5 * 60 * 1000;
// The most folder entries one sweep looks at, so that a folder full of
// strangers cannot hold the dock up; what is left goes at a later start.
constexpr unsigned kSweepEntries = 256;

// Removes the files left behind, as above; the number removed.
unsigned RemoveStaleConnectionFiles();
// RemoveStaleConnectionFiles the first time it is called while this module is
// loaded, nothing afterwards. A launch keeps the module loaded until it has
// ended, so no launch of this process runs at that first call.
void SweepConnectionFilesOnce();
