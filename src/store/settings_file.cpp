#include "store/settings_file.h"
#include "core/docklet.h"
#include "core/exports.h"
#include "core/host_services.h"
#include "core/text.h"

namespace {
void SetFirstRunValues(_DOCKLET_DATA* docklet) {
    host::DockletSetLabel(docklet->hwndDocklet, "RDP... configure docklet!");
    CopyText(docklet->Title, L"RDP");
    CopyText(docklet->ImagesFolder, L"icons");
    CopyText(docklet->BackgroundImage, L"background.png");
    CopyText(docklet->IconMenu, L"menu.png");
    CopyText(docklet->FontName, L"Tahoma");
    docklet->FontSize = 12;
    docklet->FontColor = 16777215;
    docklet->FontAlpha = 255;
    docklet->BackgroundColor = 0;
    docklet->BackgroundAlpha = 160;
    docklet->AccountCount = 0;
    docklet->CurrentAccount = -1;
    docklet->AccountList.SetCount(0);
}
} // namespace

void LoadSettings(_DOCKLET_DATA* docklet, const char* path, const char* section) {
    if (!docklet)
        return;
    if (!path || !section) {
        SetFirstRunValues(docklet);
        return;
    }
    SetFirstRunValues(docklet); // placeholder until the settings file is read
}

void WriteIntSetting(const wchar_t* section, const wchar_t* key, int value, const wchar_t* file) {
    wchar_t text[100] = L"";
    _itow_s(value, text, 100, 10);
    WritePrivateProfileStringW(section, key, text, file);
}

void __stdcall OnSave(_DOCKLET_DATA*, char*, char*, BOOL) {}
