/*
 * Builds the page descriptions and header of a modal property sheet, runs it, and supplies the
 * common part of the sheet's callback. The callback acts twice: on the dialog template before the
 * window exists, and on the window once it is ready.
 */
#include "ui/property_sheet.h"
#include "ground/center_window.h"

#include <cstring>
#include <vector>

void RunPropertySheet(HINSTANCE module, HWND parent, const wchar_t* caption, const SheetPage* pages,
                      size_t count, LPARAM context, PFNPROPSHEETCALLBACK callback) {
    // The vector zeroes every field not set below. It must outlive PropertySheetW, which reads the
    // array through ppsp.
    std::vector<PROPSHEETPAGEW> descriptions(count);
    for (size_t i = 0; i < count; ++i) {
        PROPSHEETPAGEW& page = descriptions[i];
        page.dwSize = sizeof page;
        page.dwFlags = PSP_USETITLE;
        page.hInstance = module;
        page.pszTemplate = MAKEINTRESOURCEW(pages[i].templateId);
        page.pszTitle = pages[i].title;
        page.pfnDlgProc = pages[i].procedure;
        // Every page gets the same pointer, which the page protocol reads back at PSN_SETACTIVE,
        // so all pages edit one record.
        page.lParam = context;
    }
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK;
    header.hwndParent = parent;
    header.hInstance = module;
    header.pszCaption = caption;
    header.nPages = static_cast<UINT>(count);
    header.nStartPage = 0;
    header.ppsp = descriptions.data();
    header.pfnCallback = callback;
    PropertySheetW(&header);
}

namespace {

void RemoveContextHelp(LPARAM dialogTemplate) {
    if (!dialogTemplate)
        return;
    // The second word tells the forms apart: 0xFFFF marks an extended template, whose style lies
    // at 2 + 2 + 4 + 4 = 12 bytes; a classic one begins with its style.
    auto* bytes = reinterpret_cast<BYTE*>(dialogTemplate);
    WORD words[2];
    memcpy(words, bytes, sizeof words);
    // DLGTEMPLATEEX: dlgVer 1, signature 0xFFFF, helpID, exStyle, then style.
    BYTE* style = words[1] == 0xFFFF ? bytes + 12 : bytes;
    DWORD value;
    memcpy(&value, style, sizeof value);
    value &= ~static_cast<DWORD>(DS_CONTEXTHELP);
    memcpy(style, &value, sizeof value);
}

} // namespace

int AnswerSheetCallback(HWND sheet, UINT message, LPARAM parameter, CenterOn on) {
    // The style has to change here, because the system reads it from the template when it creates
    // the window.
    if (message == PSCB_PRECREATE)
        RemoveContextHelp(parameter);
    else if (message == PSCB_INITIALIZED)
        CenterWindow(sheet, on);
    return 0;
}
