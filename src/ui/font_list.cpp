// The Font page's list of installed TrueType faces.
#include "ground/docklet.h"
#include "ground/handles.h"
#include "ui/font_page.h"

void FillFontList(const _DOCKLET_DATA* docklet, HWND combo) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // Every face in every character set; a face met again in another set is
    // skipped by the callback.
    LOGFONTW font{};
    font.lfCharSet = DEFAULT_CHARSET;
    WindowDC dc(docklet ? docklet->hwndDocklet : nullptr);
    if (!dc)
        return;
    EnumFontFamiliesExW(dc.get(), &font, AddFontFamilyToList, reinterpret_cast<LPARAM>(combo), 0);
}

int CALLBACK AddFontFamilyToList(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM combo) {
    if (!font || !(fontType & TRUETYPE_FONTTYPE))
        return 1;
    HWND list = reinterpret_cast<HWND>(combo);
    // CB_FINDSTRINGEXACT compares whole entries without regard to case, so a
    // face whose name merely begins with a listed one still gets its entry.
    if (SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(font->lfFaceName)) == CB_ERR)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
    return 1;
}
