// Calls into the dock host. Each service is looked up by name in the host's
// program module at every call; a service the host lacks is skipped. Every
// call runs in the host's own awareness of the display's scale, also from
// inside a Pelorin window's scope or messages (HostDpiScope,
// ground/dpi_awareness.h).
#pragma once
#include <windows.h>

namespace Gdiplus {
class Image;
}

namespace host {
void DockletSetLabel(HWND hwndDocklet, const char* label);
void DockletSetImageFile(HWND hwndDocklet, const char* path);
// The host takes the overlay over. Without the service the overlay is deleted here.
void DockletSetImageOverlay(HWND hwndDocklet, Gdiplus::Image* overlay);
// A new image the caller deletes, or null.
Gdiplus::Image* DockletLoadGDIPlusImage(const char* path);
// image: in the current image, out the chosen one (at least MAX_PATH bytes). 0
// when the user chose nothing.
BOOL DockletBrowseForImage(HWND parent, char* image, const char* imagesFolder);
void DockletLockMouseEffect(HWND hwndDocklet, BOOL lock);
void DockletDoAttentionAnimation(HWND hwndDocklet);
// folder: at least MAX_PATH bytes; left untouched when the host lacks the service.
void DockletGetRootFolder(HWND hwndDocklet, char* folder);
void DockletGetRelativeFolder(HWND hwndDocklet, char* folder);
void DockletRemoveSelf(HWND hwndDocklet);

// Not a service of ObjectDock: whether the docklet may send a name query for
// destination (a host name) or traffic to it (a numeric address). A host that
// keeps a program's traffic on the machine (the development host, and the
// test programs, which are one) exports it as DevHostMayReach; true where the
// host lacks it. Called on any thread.
bool MayReach(const wchar_t* destination);
} // namespace host
