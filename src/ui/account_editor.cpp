/*
 * Runs the account editor as one sheet of six pages that all work on the same _ACCOUNT_EDIT_DATA.
 * The pointer travels as the sheet's LPARAM, so editData must not be null and must stay valid
 * until the sheet closes.
 */
#include "ui/account_editor.h"
#include "res/resource.h"
#include "ui/property_sheet.h"

#include <iterator>

void RunAccountEditor(HWND parent, _ACCOUNT_EDIT_DATA* editData) {
    const SheetPage pages[] = {
        {IDD_ACCOUNT_GENERAL, L"General", AccountGeneralPageProc},
        {IDD_ACCOUNT_DISPLAY, L"Display", DisplayPageProc},
        {IDD_ACCOUNT_LOCAL, L"Local Resources", LocalResourcesPageProc},
        {IDD_ACCOUNT_PROGRAMS, L"Programs", ProgramsPageProc},
        {IDD_ACCOUNT_EXPERIENCE, L"Experience", ExperiencePageProc},
        {IDD_ACCOUNT_ADVANCED, L"Advanced", AdvancedPageProc},
    };
    RunPropertySheet(editData->Module, parent, L"Connection Settings", pages, std::size(pages),
                     reinterpret_cast<LPARAM>(editData), AccountEditorCallback);
}

// Centres the sheet on its parent window.
int CALLBACK AccountEditorCallback(HWND window, UINT message, LPARAM parameter) {
    return AnswerSheetCallback(window, message, parameter, CenterOn::kParent);
}
