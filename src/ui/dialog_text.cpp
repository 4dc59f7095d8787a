#include "ui/dialog_text.h"

#include <climits>
#include <iterator>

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
