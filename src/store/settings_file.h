// The docklet's settings in the INI section the host names.
#pragma once
#include <windows.h>

struct _DOCKLET_DATA;

// Fills the docklet's settings and accounts from the file. With a null path
// or section (the host has no file yet) it takes the first-run values.
void LoadSettings(_DOCKLET_DATA* docklet, const char* path, const char* section);
void WriteIntSetting(const wchar_t* section, const wchar_t* key, int value, const wchar_t* file);
