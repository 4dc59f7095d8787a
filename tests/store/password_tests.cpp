// Saved passwords through the real data protection API, and the hexadecimal
// text they are stored as.
#include "store/password.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring Protect(const std::wstring& password) {
    std::vector<wchar_t> hash(kPasswordHashChars, L'#');
    ProtectPassword(password.c_str(), hash.data());
    return hash.data();
}

std::wstring Unprotect(const std::wstring& hash) {
    std::vector<wchar_t> password(kPasswordChars + 16, L'#');
    UnprotectPassword(password.data(), hash.c_str());
    for (size_t i = kPasswordChars; i < password.size(); ++i)
        EXPECT_EQ(password[i], L'#') << "written past the 65-character output at " << i;
    return password.data();
}

TEST(Password, ProtectedTextIsUpperCaseHexOfTheBlobFollowedByZero) {
    std::wstring hash = Protect(L"x");
    ASSERT_FALSE(hash.empty());
    EXPECT_EQ(hash.size() % 2, 1u);
    EXPECT_EQ(hash.back(), L'0');
    EXPECT_EQ(hash.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos);
    // The blob covers all 512 bytes of input, not only the one character.
    size_t blobBytes = hash.size() / 2;
    EXPECT_GT(blobBytes, 512u);
    EXPECT_LE(blobBytes, kMaxProtectedBytes);
    EXPECT_EQ(Unprotect(hash), L"x");
}

TEST(Password, EachProtectionIsSaltedAndBothUnprotect) {
    std::wstring first = Protect(L"Secret pass 1!");
    std::wstring second = Protect(L"Secret pass 1!");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(Unprotect(first), L"Secret pass 1!");
    EXPECT_EQ(Unprotect(second), L"Secret pass 1!");
    // Lower-case digits decode the same.
    std::wstring lower = first;
    for (wchar_t& c : lower)
        c = towlower(c);
    EXPECT_EQ(Unprotect(lower), L"Secret pass 1!");
}

TEST(Password, DamagedTextUnprotectsToAnEmptyPassword) {
    std::wstring hash = Protect(L"hunter2");
    ASSERT_FALSE(hash.empty());
    // One digit changed anywhere in the blob: the header, the data, the end.
    for (size_t at : {size_t(10), hash.size() / 2, hash.size() - 4}) {
        std::wstring damaged = hash;
        damaged[at] = damaged[at] == L'7' ? L'8' : L'7';
        EXPECT_EQ(Unprotect(damaged), L"") << "digit " << at;
    }
    EXPECT_EQ(Unprotect(L"not hex at all"), L"");
    EXPECT_EQ(Unprotect(L""), L"");
}

TEST(Password, LongPasswordsAreCutTo64OnTheWayBack) {
    std::wstring longPassword;
    for (int i = 0; i < 100; ++i)
        longPassword += static_cast<wchar_t>(L'a' + i % 26);
    std::wstring hash = Protect(longPassword);
    ASSERT_FALSE(hash.empty());
    EXPECT_EQ(Unprotect(hash), longPassword.substr(0, 64));
    EXPECT_EQ(Unprotect(Protect(longPassword.substr(0, 64))), longPassword.substr(0, 64));
}

TEST(Password, NullArgumentsChangeNothing) {
    wchar_t hash[kPasswordHashChars] = L"keep";
    ProtectPassword(nullptr, hash);
    EXPECT_STREQ(hash, L"keep");
    UnprotectPassword(hash, nullptr);
    EXPECT_STREQ(hash, L"keep");
    // No output buffer: not writing through it is the point.
    ProtectPassword(L"x", nullptr);
    UnprotectPassword(nullptr, L"00");
}

struct HexCase {
    const wchar_t* text;
    std::vector<BYTE> bytes;
};

TEST(Password, HexDecodingTakesPairsAndAcceptsBothCases) {
    const HexCase cases[] = {
        {L"ABC", {0xAB, 0xC0}},                   // odd length: the last pair ends on the terminator
        {L"ab", {0xAB}},         {L"G1", {0x01}}, // other characters count as 0
        {L"fF09", {0xFF, 0x09}}, {L"", {}},
    };
    for (const HexCase& c : cases) {
        BYTE bytes[8] = {};
        DWORD count = 99;
        HexToBytes(c.text, bytes, sizeof bytes, &count);
        EXPECT_EQ(std::vector<BYTE>(bytes, bytes + count), c.bytes) << testing::PrintToString(c.text);
    }
    // Never more bytes than the room given.
    BYTE room[4] = {0x5A, 0x5A, 0x5A, 0x5A};
    DWORD count = 0;
    HexToBytes(L"0102030405", room, 2, &count);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(room[1], 0x02);
    EXPECT_EQ(room[2], 0x5A);
}

TEST(Password, HexEncodingIsUpperCaseAndBounded) {
    const BYTE bytes[] = {0x00, 0xAB, 0x7F, 0xFE};
    wchar_t text[16];
    BytesToHex(text, 16, bytes, 4);
    EXPECT_STREQ(text, L"00AB7FFE");
    wchar_t small[6] = L"#####";
    BytesToHex(small, 6, bytes, 4); // room for two whole pairs and the terminator
    EXPECT_STREQ(small, L"00AB");
}

} // namespace
