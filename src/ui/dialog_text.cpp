#include "ui/dialog_text.h"

#include <iterator>

bool ReadUnsigned(HWND dialog, int id, UINT* value) {
    wchar_t text[64] = L"";
    GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
    const wchar_t* c = text;
    while (*c == L' ')
        ++c;
    unsigned long long number = 0;
    int digits = 0;
    for (; *c >= L'0' && *c <= L'9'; ++c, ++digits) {
        number = number * 10 + static_cast<unsigned>(*c - L'0');
        if (number > 0xFFFFFFFFull)
            return false;
    }
    while (*c == L' ')
        ++c;
    if (digits == 0 || *c)
        return false;
    *value = static_cast<UINT>(number);
    return true;
}
