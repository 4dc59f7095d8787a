#include "layout_check.h"

#include "test_support.h"

#include <cwchar>

namespace test {
namespace {

// The room a control takes from its own width before the text, at 96 dpi:
// a check box's or option button's box and the gap after it, a push
// button's frame and focus rectangle on each side, a group box's line
// before and after its title.
constexpr int kBoxAndGap = 16;
constexpr int kButtonFrame = 3;
constexpr int kGroupEnds = 8;

int Scaled(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), 96);
}

UINT DpiOf(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (dpiForWindow) {
        if (UINT dpi = dpiForWindow(window))
            return dpi;
    }
    HDC screen = GetDC(nullptr);
    UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The extent of text in the control's font: on one line, or broken into
// lines no wider than width (the result may be wider when one word is).
SIZE TextExtent(HWND control, const std::wstring& text, UINT format, int width) {
    HDC dc = GetDC(control);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ previous = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    RECT rect{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

struct Room {
    bool measured = false; // false for a control that shows no text of its own
    UINT format = 0;       // DrawText's flags for the text
    RECT rect{};           // where the text must fit, in the control's client area
};

// What a control of a kind that shows text leaves for it.
Room RoomFor(HWND control, const wchar_t* kind, LONG style, UINT dpi) {
    Room room;
    GetClientRect(control, &room.rect);
    if (_wcsicmp(kind, L"Static") == 0) {
        LONG type = style & SS_TYPEMASK;
        // Pictures, frames and owner-drawn statics show no text; a static
        // that ends its text with an ellipsis cuts it on purpose.
        if (style & SS_ELLIPSISMASK)
            return room;
        if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT)
            room.format = DT_WORDBREAK;
        else if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE)
            room.format = DT_SINGLELINE;
        else
            return room;
        room.format |= DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
        room.measured = true;
        return room;
    }
    if (_wcsicmp(kind, L"Button") != 0)
        return room;
    LONG type = style & BS_TYPEMASK;
    if (style & (BS_BITMAP | BS_ICON))
        return room;
    room.format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    switch (type) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        InflateRect(&room.rect, -Scaled(kButtonFrame, dpi), -Scaled(kButtonFrame, dpi));
        break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        if (style & BS_LEFTTEXT)
            room.rect.right -= Scaled(kBoxAndGap, dpi);
        else
            room.rect.left += Scaled(kBoxAndGap, dpi);
        break;
    case BS_GROUPBOX:
        room.format = DT_SINGLELINE;
        InflateRect(&room.rect, -Scaled(kGroupEnds, dpi), 0);
        break;
    default: // owner-drawn buttons, split buttons, command links
        return room;
    }
    room.measured = true;
    return room;
}

std::string Describe(HWND control, const wchar_t* kind, const std::wstring& text) {
    char line[512];
    snprintf(line, sizeof line, "control %d (%s, \"%s\")", GetDlgCtrlID(control), Narrow(kind).c_str(),
             Narrow(text).c_str());
    return line;
}

BOOL CALLBACK CheckControl(HWND control, LPARAM parameter) {
    auto* faults = reinterpret_cast<std::vector<std::string>*>(parameter);
    if (!IsWindowVisible(control))
        return TRUE;
    wchar_t kind[64] = L"";
    GetClassNameW(control, kind, 64);
    wchar_t buffer[1024] = L"";
    GetWindowTextW(control, buffer, 1024);
    std::wstring text = buffer;
    char line[768];

    HWND parent = GetParent(control);
    RECT inParent{}, client{};
    GetWindowRect(control, &inParent);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&inParent), 2);
    GetClientRect(parent, &client);
    if (inParent.left < client.left || inParent.top < client.top || inParent.right > client.right ||
        inParent.bottom > client.bottom) {
        snprintf(line, sizeof line, "%s lies at (%ld,%ld)-(%ld,%ld), outside its parent's (0,0)-(%ld,%ld)",
                 Describe(control, kind, text).c_str(), inParent.left, inParent.top, inParent.right,
                 inParent.bottom, client.right, client.bottom);
        faults->push_back(line);
    }

    if (text.empty())
        return TRUE;
    LONG style = GetWindowLongW(control, GWL_STYLE);
    UINT dpi = DpiOf(control);
    Room room = RoomFor(control, kind, style, dpi);
    if (!room.measured)
        return TRUE;
    int width = room.rect.right - room.rect.left, height = room.rect.bottom - room.rect.top;
    SIZE needed = TextExtent(control, text, room.format, width);
    if (needed.cx > width || needed.cy > height) {
        snprintf(line, sizeof line, "%s leaves %dx%d for its text, which needs %ldx%ld at %u dpi",
                 Describe(control, kind, text).c_str(), width, height, needed.cx, needed.cy, dpi);
        faults->push_back(line);
    }
    return TRUE;
}

} // namespace

std::vector<std::string> LayoutFaults(HWND window) {
    std::vector<std::string> faults;
    EnumChildWindows(window, CheckControl, reinterpret_cast<LPARAM>(&faults));
    return faults;
}

} // namespace test
