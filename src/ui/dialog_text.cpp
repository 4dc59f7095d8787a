#include "ui/dialog_text.h"
#include "ground/text.h"

#include <climits>
#include <iterator>
#include <string>

namespace {

// The number in control id: spaces, an optional minus sign where signs are
// allowed, digits, spaces. Its size is limited to limit (the limit of a
// negative number is one more than that of a positive one).
bool ReadDecimal(HWND dialog, int id, bool withSign, unsigned long long limit, long long* value) {
    wchar_t text[64] = L"";
    GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
    const wchar_t* c = text;
    while (*c == L' ')
        ++c;
    bool negative = withSign && *c == L'-';
    if (negative) {
        ++c;
        ++limit;
    }
    unsigned long long number = 0;
    int digits = 0;
    for (; *c >= L'0' && *c <= L'9'; ++c, ++digits) {
        number = number * 10 + static_cast<unsigned>(*c - L'0');
        if (number > limit)
            return false;
    }
    while (*c == L' ')
        ++c;
    if (digits == 0 || *c)
        return false;
    *value = negative ? -static_cast<long long>(number) : static_cast<long long>(number);
    return true;
}

} // namespace

bool ReadUnsigned(HWND dialog, int id, UINT* value) {
    long long number = 0;
    if (!ReadDecimal(dialog, id, false, UINT_MAX, &number))
        return false;
    *value = static_cast<UINT>(number);
    return true;
}

bool ReadSigned(HWND dialog, int id, INT* value) {
    long long number = 0;
    if (!ReadDecimal(dialog, id, true, INT_MAX, &number))
        return false;
    *value = static_cast<INT>(number);
    return true;
}

bool CheckOneLine(HWND dialog, const OneLineBox* boxes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        HWND box = GetDlgItem(dialog, boxes[i].id);
        if (!box)
            continue;
        // The whole text, whatever part of it the field keeps.
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(box, &text[0], static_cast<int>(text.size()))));
        if (!FindLineBreak(text.c_str(), text.size()))
            continue;
        HWND owner = GetAncestor(dialog, GA_ROOT);
        wchar_t caption[128] = L"";
        GetWindowTextW(owner, caption, static_cast<int>(std::size(caption)));
        std::wstring message = std::wstring(boxes[i].name) +
                               L" holds a line break or control character. Remove it to keep the account.";
        MessageBoxW(owner, message.c_str(), caption, MB_OK | MB_ICONWARNING);
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE);
        return false;
    }
    return true;
}
