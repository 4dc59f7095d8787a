// The dock host's services, as the host program exports them by name.
// Texts and paths are 8-bit; output buffers hold at least MAX_PATH bytes.
#pragma once
#include <windows.h>

namespace Gdiplus {
class Image;
}

extern "C" {
typedef void(__stdcall* DockletSetLabelProc)(HWND hwndDocklet, char* label);
typedef void(__stdcall* DockletSetImageFileProc)(HWND hwndDocklet, char* path);
typedef void(__stdcall* DockletSetImageOverlayProc)(HWND hwndDocklet, Gdiplus::Image* overlay, BOOL takeOver);
typedef Gdiplus::Image*(__stdcall* DockletLoadGDIPlusImageProc)(char* path);
typedef BOOL(__stdcall* DockletBrowseForImageProc)(HWND parent, char* image, char* imagesFolder);
typedef void(__stdcall* DockletLockMouseEffectProc)(HWND hwndDocklet, BOOL lock);
typedef void(__stdcall* DockletDoAttentionAnimationProc)(HWND hwndDocklet);
typedef void(__stdcall* DockletGetRootFolderProc)(HWND hwndDocklet, char* folder);
typedef void(__stdcall* DockletGetRelativeFolderProc)(HWND hwndDocklet, char* folder);
typedef void(__stdcall* DockletRemoveSelfProc)(HWND hwndDocklet, WPARAM flag);
}
