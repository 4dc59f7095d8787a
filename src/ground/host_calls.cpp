#include "ground/host_calls.h"
#include "ground/dpi_awareness.h"
#include "ground/host_interface.h"

#include <gdiplus.h>

namespace {
template <typename Proc> Proc Find(const char* name) {
    HMODULE program = GetModuleHandleW(nullptr);
    if (!program)
        return nullptr;
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(program, name)));
}
} // namespace

namespace host {

void DockletSetLabel(HWND hwndDocklet, const char* label) {
    HostDpiScope dpi;
    if (auto f = Find<DockletSetLabelProc>("DockletSetLabel"))
        f(hwndDocklet, const_cast<char*>(label));
}

void DockletSetImageFile(HWND hwndDocklet, const char* path) {
    HostDpiScope dpi;
    if (auto f = Find<DockletSetImageFileProc>("DockletSetImageFile"))
        f(hwndDocklet, const_cast<char*>(path));
}

void DockletSetImageOverlay(HWND hwndDocklet, Gdiplus::Image* overlay) {
    HostDpiScope dpi;
    if (auto f = Find<DockletSetImageOverlayProc>("DockletSetImageOverlay"))
        f(hwndDocklet, overlay, TRUE);
    else
        delete overlay;
}

Gdiplus::Image* DockletLoadGDIPlusImage(const char* path) {
    HostDpiScope dpi;
    if (auto f = Find<DockletLoadGDIPlusImageProc>("DockletLoadGDIPlusImage"))
        return f(const_cast<char*>(path));
    return nullptr;
}

BOOL DockletBrowseForImage(HWND parent, char* image, const char* imagesFolder) {
    HostDpiScope dpi;
    if (auto f = Find<DockletBrowseForImageProc>("DockletBrowseForImage"))
        return f(parent, image, const_cast<char*>(imagesFolder));
    return FALSE;
}

void DockletLockMouseEffect(HWND hwndDocklet, BOOL lock) {
    HostDpiScope dpi;
    if (auto f = Find<DockletLockMouseEffectProc>("DockletLockMouseEffect"))
        f(hwndDocklet, lock);
}

void DockletDoAttentionAnimation(HWND hwndDocklet) {
    HostDpiScope dpi;
    if (auto f = Find<DockletDoAttentionAnimationProc>("DockletDoAttentionAnimation"))
        f(hwndDocklet);
}

void DockletGetRootFolder(HWND hwndDocklet, char* folder) {
    HostDpiScope dpi;
    if (auto f = Find<DockletGetRootFolderProc>("DockletGetRootFolder"))
        f(hwndDocklet, folder);
}

void DockletGetRelativeFolder(HWND hwndDocklet, char* folder) {
    HostDpiScope dpi;
    if (auto f = Find<DockletGetRelativeFolderProc>("DockletGetRelativeFolder"))
        f(hwndDocklet, folder);
}

void DockletRemoveSelf(HWND hwndDocklet) {
    HostDpiScope dpi;
    if (auto f = Find<DockletRemoveSelfProc>("DockletRemoveSelf"))
        f(hwndDocklet, 1);
}

bool MayReach(const wchar_t* destination) {
    using MayReachProc = BOOL(__stdcall*)(const wchar_t*);
    if (auto f = Find<MayReachProc>("DevHostMayReach"))
        return f(destination) != FALSE;
    return true;
}

} // namespace host
