// Decimal and hexadecimal numbers as every part of the docklet reads and
// writes them.
#include "ground/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

std::string Narrow(std::wstring_view text) {
    return std::string(text.begin(), text.end());
}

TEST(Numbers, DecimalTextsInARange) {
    constexpr long long kUntouched = 4242;
    struct Case {
        const wchar_t* text;
        long long least;
        long long most;
        bool read;
        long long value;
    } cases[] = {
        {L"0", 0, 100, true, 0},
        {L"100", 0, 100, true, 100},
        {L"101", 0, 100, false, kUntouched},
        {L"007", 0, 100, true, 7},
        {L"-0", INT_MIN, INT_MAX, true, 0},
        {L"-0", 0, UINT_MAX, false, kUntouched}, // no sign where the range has no negative numbers
        {L"-5", -10, 10, true, -5},
        {L"-11", -10, 10, false, kUntouched},
        {L"2147483647", INT_MIN, INT_MAX, true, 2147483647LL},
        {L"2147483648", INT_MIN, INT_MAX, false, kUntouched},
        {L"-2147483648", INT_MIN, INT_MAX, true, -2147483648LL},
        {L"-2147483649", INT_MIN, INT_MAX, false, kUntouched},
        {L"999999999", INT_MIN, INT_MAX, true, 999999999},    // nine digits
        {L"9999999999", INT_MIN, INT_MAX, false, kUntouched}, // ten, past the range
        {L"4294967295", 0, UINT_MAX, true, 4294967295LL},
        {L"4294967296", 0, UINT_MAX, false, kUntouched},
        {L"00000000000000000000000012", 0, 100, true, 12},
        {L"99999999999999999999999999", LLONG_MIN, LLONG_MAX, false, kUntouched}, // never wraps
        {L"9223372036854775807", LLONG_MIN, LLONG_MAX, true, LLONG_MAX},
        {L"-9223372036854775808", LLONG_MIN, LLONG_MAX, true, LLONG_MIN},
        {L"3", 5, 9, false, kUntouched},
        {L"3954594547777779965886464", 0, 3, false, kUntouched}, // 214379 * 2^64: no wrap to 0
        {L"", INT_MIN, INT_MAX, false, kUntouched},
        {L"-", INT_MIN, INT_MAX, false, kUntouched},
        {L"+5", INT_MIN, INT_MAX, false, kUntouched},
        {L" 5", INT_MIN, INT_MAX, false, kUntouched},
        {L"5 ", INT_MIN, INT_MAX, false, kUntouched},
        {L"5 5", INT_MIN, INT_MAX, false, kUntouched},
        {L"--5", INT_MIN, INT_MAX, false, kUntouched},
        {L"0x10", INT_MIN, INT_MAX, false, kUntouched},
        {L"1e3", INT_MIN, INT_MAX, false, kUntouched},
        {L"12a", INT_MIN, INT_MAX, false, kUntouched},
        {L"\x0661\x0662", INT_MIN, INT_MAX, false, kUntouched}, // Arabic-Indic digits
        {L"\xFF11", INT_MIN, INT_MAX, false, kUntouched},       // a full-width one
    };
    for (const Case& c : cases) {
        long long value = kUntouched;
        EXPECT_EQ(ParseDecimal(c.text, c.least, c.most, value), c.read) << Narrow(c.text);
        EXPECT_EQ(value, c.value) << Narrow(c.text);
    }
}

TEST(Numbers, DecimalTextsOverTheRangeOfTheirType) {
    int i = 7;
    EXPECT_TRUE(ParseDecimal(L"-2147483648", i));
    EXPECT_EQ(i, INT_MIN);
    EXPECT_FALSE(ParseDecimal(L"2147483648", i));
    EXPECT_EQ(i, INT_MIN);
    unsigned short port = 7;
    EXPECT_TRUE(ParseDecimal(L"65535", port));
    EXPECT_EQ(port, 65535);
    EXPECT_FALSE(ParseDecimal(L"65536", port));
    EXPECT_FALSE(ParseDecimal(L"-1", port));
    EXPECT_EQ(port, 65535);
}

TEST(Numbers, HexDigits) {
    struct Case {
        wchar_t c;
        int value;
    } cases[] = {{L'0', 0},  {L'9', 9},  {L'A', 10}, {L'F', 15},   {L'a', 10},
                 {L'f', 15}, {L'G', -1}, {L'g', -1}, {L' ', -1},   {L'/', -1},
                 {L':', -1}, {L'@', -1}, {0, -1},    {0xFF10, -1}, {0xFF21, -1}}; // full-width "0" and "A"
    for (const Case& c : cases)
        EXPECT_EQ(HexDigitValue(c.c), c.value) << static_cast<int>(c.c);
}

TEST(Numbers, HexTextsAsBytes) {
    struct Case {
        const wchar_t* text;
        size_t count;
        bool read;
        const char* bytes; // as read, or the untouched buffer
    } cases[] = {
        {L"00ff7A", 3, true, "\x00\xFF\x7A"},
        {L"DEADbeef", 4, true, "\xDE\xAD\xBE\xEF"},
        {L"", 0, true, ""},
        {L"00ff7", 3, false, "\x55\x55\x55"},   // one digit short
        {L"00ff7A0", 3, false, "\x55\x55\x55"}, // one too many
        {L"00fg7A", 3, false, "\x55\x55\x55"},  // a bad digit leaves every byte as it was
        {L"00 f7A", 3, false, "\x55\x55\x55"},
        {L"-1ff7A", 3, false, "\x55\x55\x55"},
    };
    for (const Case& c : cases) {
        BYTE bytes[4];
        memset(bytes, 0x55, sizeof bytes);
        EXPECT_EQ(ParseHexBytes(c.text, bytes, c.count), c.read) << Narrow(c.text);
        for (size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(bytes[i], static_cast<BYTE>(c.bytes[i])) << Narrow(c.text) << " byte " << i;
    }
}

TEST(Numbers, BytesAsUpperCaseHexPairsThatFit) {
    const BYTE bytes[] = {0x00, 0x9F, 0xA0, 0xFF};
    wchar_t text[9];
    BytesToHex(text, 9, bytes, 4);
    EXPECT_STREQ(text, L"009FA0FF");
    BytesToHex(text, 8, bytes, 4); // no room for the last pair and the terminator
    EXPECT_STREQ(text, L"009FA0");
    BytesToHex(text, 2, bytes, 4);
    EXPECT_STREQ(text, L"");
    BytesToHex(text, 9, nullptr, 4);
    EXPECT_STREQ(text, L"");
}

} // namespace
