#include "ground/modal_state.h"

namespace {

BOOL CALLBACK FindModal(HWND window, LPARAM found) {
    if (!IsWindowVisible(window))
        return TRUE;
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner && !IsWindowEnabled(owner)) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

} // namespace

bool ThreadShowsModal(HWND docklet) {
    DWORD thread = GetCurrentThreadId();
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(thread, &info) &&
        (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE | GUI_INMOVESIZE)))
        return true;
    if (docklet && IsWindow(docklet)) {
        if (!IsWindowEnabled(docklet))
            return true;
        HWND root = GetAncestor(docklet, GA_ROOT);
        if (root && !IsWindowEnabled(root))
            return true;
    }
    bool found = false;
    EnumThreadWindows(thread, FindModal, reinterpret_cast<LPARAM>(&found));
    return found;
}
