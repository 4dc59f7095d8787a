#include "ground/numbers.h"

bool ParseDecimal(std::wstring_view text, long long least, long long most, long long& value) {
    if (least > most)
        return false;
    size_t at = 0;
    bool negative = least < 0 && !text.empty() && text[0] == L'-';
    if (negative)
        ++at;
    if (at == text.size())
        return false;
    // The magnitude is kept as an unsigned count, which holds that of LLONG_MIN.
    unsigned long long limit = negative ? 0ULL - static_cast<unsigned long long>(least)
                                        : static_cast<unsigned long long>(most < 0 ? 0 : most);
    unsigned long long magnitude = 0;
    for (; at < text.size(); ++at) {
        wchar_t c = text[at];
        if (c < L'0' || c > L'9')
            return false;
        unsigned digit = static_cast<unsigned>(c - L'0');
        if (digit > limit || magnitude > (limit - digit) / 10)
            return false; // past the range's end on this side of zero
        magnitude = magnitude * 10 + digit;
    }
    long long number =
        negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
    if (number < least || number > most)
        return false;
    value = number;
    return true;
}

int HexDigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

bool ParseHexBytes(std::wstring_view text, BYTE* bytes, size_t count) {
    if (!bytes || text.size() != 2 * count)
        return false;
    for (wchar_t c : text)
        if (HexDigitValue(c) < 0)
            return false;
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<BYTE>(HexDigitValue(text[2 * i]) << 4 | HexDigitValue(text[2 * i + 1]));
    return true;
}

void BytesToHex(wchar_t* text, size_t textChars, const BYTE* bytes, DWORD count) {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    if (!text || textChars == 0)
        return;
    size_t used = 0;
    for (DWORD i = 0; bytes && i < count && used + 2 < textChars; ++i) {
        text[used++] = kDigits[bytes[i] >> 4];
        text[used++] = kDigits[bytes[i] & 15];
    }
    text[used] = 0;
}
