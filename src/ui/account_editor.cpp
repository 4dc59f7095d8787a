#include "ui/account_editor.h"
#include "res/resource.h"
#include "ui/property_sheet.h"

#include <iterator>

void RunAccountEditor(HINSTANCE module, HWND parent, _ACCOUNT_EDIT_DATA* editData) {
    const SheetPage pages[] = {
        {IDD_ACCOUNT_GENERAL, L"General", AccountGeneralPageProc},
    };
    RunPropertySheet(module, parent, L"Connection Settings", pages, std::size(pages),
                     reinterpret_cast<LPARAM>(editData), AccountEditorCallback);
}

int CALLBACK AccountEditorCallback(HWND window, UINT message, LPARAM parameter) {
    return AnswerSheetCallback(window, message, parameter, 0);
}
