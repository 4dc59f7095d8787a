// The folders the dock host gives its docklet, built here and nowhere else.
//
// The host names the docklet's folder relative to its own folder
// (".\Docklets\Pelorin\"); paths that begin with ".\" stand below the host's
// folder. The images folder is the docklet's folder and the ImagesFolder
// setting ("icons"). Texts from the host are 8-bit and come back wide here;
// whoever hands one to the host turns it back (WideToAnsi).
#pragma once
#include <windows.h>

#include <string>

// The host's folder: that of the host's program, with its last backslash (the
// whole path when it has none). It is read wide, so no character of it is
// lost to the code page.
std::wstring HostFolder();

// The docklet's folder as a whole path: the host's folder and the docklet's
// folder below it, with its last backslash.
std::wstring DockletFolder(HWND hwndDocklet);

// The docklet's folder below the host's root folder (DockletGetRootFolder),
// where backups are offered; only the part below the root when the host lacks
// that service.
std::wstring DockletFolderUnderRoot(HWND hwndDocklet);

// The images folder as the host names folders, relative to its own, without a
// last backslash (".\Docklets\Pelorin\icons"). imagesFolder is the setting
// (null is none).
std::wstring ImagesFolderPath(HWND hwndDocklet, const wchar_t* imagesFolder);
