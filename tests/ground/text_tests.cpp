// Bounded copies, conversions and prints, and the meaning of %s and %S.
#include "ground/text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Text, PrintsConvertWithTheMicrosoftMeaningOfPercentS) {
    wchar_t wide[32];
    ASSERT_EQ(FormatText(wide, 32, L"%S|%s", "narrow", L"wide"), 11);
    EXPECT_STREQ(wide, L"narrow|wide");
    char narrow[32];
    ASSERT_EQ(FormatText(narrow, 32, "%S|%s", L"wide", "narrow"), 11);
    EXPECT_STREQ(narrow, "wide|narrow");
}

TEST(Text, PrintsAreCutAtTheBufferAndTerminated) {
    char canary[12];
    memset(canary, 'X', sizeof canary);
    EXPECT_EQ(FormatText(canary, 8, "%s-%d", "abcdef", 12345), -1);
    EXPECT_STREQ(canary, "abcdef-");
    EXPECT_EQ(canary[8], 'X');

    wchar_t wide[6];
    EXPECT_EQ(FormatText(wide, 6, L"%d", 1234567), -1);
    EXPECT_STREQ(wide, L"12345");
}

TEST(Text, CopiesAreBoundedAndNeverSplitASurrogatePair) {
    wchar_t out[4];
    CopyText(out, 4, L"abcdef");
    EXPECT_STREQ(out, L"abc");
    CopyText(out, 4, L"ab\xD83D\xDE00"); // a pair that does not fit whole
    EXPECT_STREQ(out, L"ab");
    CopyText(out, 4, nullptr);
    EXPECT_STREQ(out, L"");
}

TEST(Text, ConversionsUseTheAnsiCodePageAndMarkTheUnmappable) {
    char narrow[16];
    WideToAnsi(narrow, L"Server \x4E2D");
    EXPECT_STREQ(narrow, "Server ?");
    WideToAnsi(narrow, 5, L"abcdefgh");
    EXPECT_STREQ(narrow, "abcd");

    wchar_t wide[8];
    AnsiToWide(wide, "abcdefghijk");
    EXPECT_STREQ(wide, L"abcdefg");
    AnsiToWide(wide, nullptr);
    EXPECT_STREQ(wide, L"");
}

} // namespace
