// What the dock icon shows: label, image file and label overlay.
#pragma once
#include <windows.h>

struct _DOCKLET_DATA;

// path: an image field of 270 characters, changed in place.
void ResolveImagePath(wchar_t* path, const wchar_t* defaultName, const wchar_t* imagesFolder,
                      HWND hwndDocklet);
void LoadDockletImages(_DOCKLET_DATA* docklet);
void RefreshDockIcon(_DOCKLET_DATA* docklet);
