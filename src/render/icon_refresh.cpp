#include "render/icon_refresh.h"
#include "core/docklet.h"
#include "core/host_services.h"
#include "core/text.h"

void ResolveImagePath(wchar_t*, const wchar_t*, const wchar_t*, HWND) {}

void LoadDockletImages(_DOCKLET_DATA*) {}

void RefreshDockIcon(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return;
    char label[2048] = "";
    if (docklet->AccountCount == 0)
        CopyText(label, sizeof label, "No accounts configured");
    else if (_ACCOUNT_DATA* account = CurrentAccountOf(docklet))
        WideToAnsi(label, account->AccountName);
    else
        CopyText(label, sizeof label, "No account selected");
    host::DockletSetLabel(docklet->hwndDocklet, label);
}
