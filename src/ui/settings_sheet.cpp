#include "ui/settings_sheet.h"
#include "res/resource.h"
#include "ui/property_sheet.h"

#include <iterator>

void ShowSettingsSheet(HINSTANCE module, HWND parent, _SETTINGS_EDIT_DATA* context) {
    const SheetPage pages[] = {
        {IDD_SETTINGS_GENERAL, L"General", GeneralSettingsPageProc},
        {IDD_SETTINGS_ICONS, L"Icons", IconsPageProc},
        {IDD_SETTINGS_FONT, L"Font", FontPageProc},
        {IDD_SETTINGS_CONNECTION_FILES, L"Connection Files", ConnectionFilesPageProc},
        {IDD_SETTINGS_SIGN_INS, L"Sign-ins", SignInsPageProc},
    };
    RunPropertySheet(module, parent, L"Configure Pelorin", pages, std::size(pages),
                     reinterpret_cast<LPARAM>(context), SettingsSheetCallback);
}

int CALLBACK SettingsSheetCallback(HWND window, UINT message, LPARAM parameter) {
    return AnswerSheetCallback(window, message, parameter, CenterOn::kScreen);
}
