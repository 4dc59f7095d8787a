// Backup files of all accounts and settings: an INI file the user picks,
// section "Pelorin", the keys of the settings file.
#pragma once
#include <windows.h>

struct _DOCKLET_DATA;

// Writes the docklet's settings and accounts into the file. False when the
// file cannot be written (a missing folder, a read-only file); nothing is
// written then.
bool WriteBackup(_DOCKLET_DATA* docklet, const wchar_t* path);

// Replaces the docklet's settings and accounts by the ones the file holds;
// the list's references to the records it held are dropped.
void ReadBackup(_DOCKLET_DATA* docklet, const wchar_t* path);
