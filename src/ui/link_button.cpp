#include "ui/link_button.h"
#include "ui/controls.h"

#include <cstdlib>
#include <string>

namespace {

// Has the parent paint its background (a themed page's texture included)
// behind the button, in the button's own coordinates.
void PaintParentBackground(HWND button, HDC dc) {
    HWND parent = GetParent(button);
    if (!parent)
        return;
    POINT offset{0, 0};
    MapWindowPoints(button, parent, &offset, 1);
    POINT before{};
    OffsetViewportOrgEx(dc, -offset.x, -offset.y, &before);
    SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SetViewportOrgEx(dc, before.x, before.y, nullptr);
}

int Brightness(COLORREF colour) {
    return (299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour)) / 1000;
}

// The hyperlink colour (COLOR_HOTLIGHT), or the selection's where that one
// stands out more from the window's background: a colour scheme may leave
// the hyperlink colour next to the background's own.
COLORREF LinkColour() {
    COLORREF background = GetSysColor(COLOR_WINDOW);
    COLORREF link = GetSysColor(COLOR_HOTLIGHT);
    COLORREF selection = GetSysColor(COLOR_HIGHLIGHT);
    int linkStands = std::abs(Brightness(link) - Brightness(background));
    int selectionStands = std::abs(Brightness(selection) - Brightness(background));
    return linkStands >= selectionStands ? link : selection;
}

} // namespace

HFONT LinkButton::UnderlinedFace(HWND button) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
    if (underlined_ && font == madeFrom_)
        return underlined_.get();
    LOGFONTW face{};
    HGDIOBJ source = font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT);
    if (GetObjectW(source, sizeof face, &face) != sizeof face)
        return font;
    face.lfUnderline = TRUE;
    underlined_.reset(CreateFontIndirectW(&face));
    madeFrom_ = font;
    return underlined_ ? underlined_.get() : font;
}

void LinkButton::Draw(const DRAWITEMSTRUCT& item) {
    if (item.CtlType != ODT_BUTTON)
        return;
    HDC dc = item.hDC;
    int saved = SaveDC(dc);
    PaintParentBackground(item.hwndItem, dc);
    if (HFONT font = UnderlinedFace(item.hwndItem))
        SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    bool disabled = (item.itemState & ODS_DISABLED) != 0;
    SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : LinkColour());
    std::wstring text = WindowText(item.hwndItem);
    const UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;
    RECT box = item.rcItem;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT around = item.rcItem;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &around, format | DT_CALCRECT);
        IntersectRect(&around, &around, &item.rcItem);
        DrawFocusRect(dc, &around);
    }
    RestoreDC(dc, saved);
}

bool LinkButton::ShowHand(HWND button, WPARAM wParam) {
    if (!button || reinterpret_cast<HWND>(wParam) != button)
        return false;
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
}
