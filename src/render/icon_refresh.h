// What the dock icon shows: label, image file and label overlay.
//
// Stored image names are paths or one of the default names "background.png"
// and "menu.png" (any letter case), which stand for that file in the images
// folder (ImagesFolder, under the docklet's folder). Texts for the host are
// converted to the ANSI code page ('?' for characters it lacks). A path that
// would not fit its field is never cut: the field keeps what it held.
#pragma once
#include <windows.h>

struct _DOCKLET_DATA;

// path: an image field (BackgroundImage's size), changed in place. The default name
// becomes <host folder><relative folder without ".\"><imagesFolder>\<name>; a
// path beginning with '.' gets the host folder in place of its first two
// characters; anything else is left as it is.
void ResolveImagePath(wchar_t* path, const wchar_t* defaultName, const wchar_t* imagesFolder,
                      HWND hwndDocklet);
// Resolves the docklet's image names (and the selected account's) in place;
// hands the host nothing, so a settings sheet's working copy takes this step.
void ResolveDockletImages(_DOCKLET_DATA* docklet);
// Hands the host the icon image (the selected account's, else the docklet's)
// and rebuilds hMenuBitmap from IconMenu.
void ShowDockletImages(_DOCKLET_DATA* docklet);
// Both, as an instance starts.
void LoadDockletImages(_DOCKLET_DATA* docklet);
// Sets the dock label, image file and a fresh label overlay; null does nothing.
void RefreshDockIcon(_DOCKLET_DATA* docklet);
