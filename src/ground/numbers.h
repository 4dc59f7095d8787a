// Numbers written as text: decimal and hexadecimal, read and written the one
// way every part of the docklet does it.
//
// A decimal number is an optional minus sign and one or more digits '0' to
// '9' (ASCII only), with nothing before or after them: no spaces, no plus
// sign, no base prefix. The minus sign is read only where the range holds
// negative numbers, so "-0" is 0 for a signed range and no number for an
// unsigned one. Leading zeros count for nothing; a value outside the range
// is no number however many digits it has, and never wraps. A caller that
// takes less (a number of digits, spaces around the number) says so where it
// calls.
//
// Hexadecimal digits are '0' to '9', 'A' to 'F' and 'a' to 'f'; they are
// written upper-case, two to a byte, high half first.
#pragma once
#include <windows.h>

#include <cstddef>
#include <limits>
#include <string_view>

// The whole of text as a decimal number in [least, most], into value; false
// (value untouched) for any other text.
bool ParseDecimal(std::wstring_view text, long long least, long long most, long long& value);

// The same over the whole range of T.
template <typename T> bool ParseDecimal(std::wstring_view text, T& value) {
    long long number = 0;
    if (!ParseDecimal(text, static_cast<long long>(std::numeric_limits<T>::min()),
                      static_cast<long long>(std::numeric_limits<T>::max()), number))
        return false;
    value = static_cast<T>(number);
    return true;
}

// The value of one hexadecimal digit, or -1 for any other character.
int HexDigitValue(wchar_t c);

// The whole of text as exactly count bytes, two digits each; false (bytes
// untouched) for a text of another length or with any other character.
bool ParseHexBytes(std::wstring_view text, BYTE* bytes, size_t count);

// Empties text (a buffer of textChars) and appends two upper-case digits per
// byte, as many whole pairs as fit.
void BytesToHex(wchar_t* text, size_t textChars, const BYTE* bytes, DWORD count);
