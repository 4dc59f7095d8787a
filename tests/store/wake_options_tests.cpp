// The written forms of waking a computer: MAC addresses, the address to send
// to, and what a click reads from an account's stored values.
#include "ground/account.h"
#include "ground/text.h"
#include "store/account_defaults.h"
#include "store/wake_options.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Mac = std::array<unsigned char, 6>;

TEST(MacAddress, TheUsualFormsGiveTheSixBytesAndOneStoredForm) {
    const Mac expected = {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC};
    for (const wchar_t* text : {L"00:11:22:aa:bb:cc", L"00-11-22-AA-BB-CC", L"001122AABBCC", L"001122aAbBcC",
                                L"00:11:22:AA:bb:Cc"}) {
        unsigned char mac[6] = {};
        ASSERT_TRUE(ParseMacAddress(text, mac)) << test::Narrow(text);
        EXPECT_EQ(Mac({mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]}), expected) << test::Narrow(text);
        wchar_t stored[kMacTextChars];
        FormatMacAddress(mac, stored);
        EXPECT_STREQ(stored, L"00-11-22-AA-BB-CC");
    }
    unsigned char high[6] = {};
    ASSERT_TRUE(ParseMacAddress(L"ff:FE:09:a0:7f:10", high));
    wchar_t stored[kMacTextChars];
    FormatMacAddress(high, stored);
    EXPECT_STREQ(stored, L"FF-FE-09-A0-7F-10");
}

TEST(MacAddress, OtherTextsAreRefused) {
    for (const wchar_t* text : {
             L"", L"00:11:22:aa:bb", L"00:11:22:aa:bb:cc:dd", L"00-11-22:AA-BB-CC", L"00:11:22:aa:bb:cg",
             L" 00:11:22:aa:bb:cc", L"00:11:22:aa:bb:cc ", L"0:11:22:aa:bb:cc0", L"00.11.22.aa.bb.cc",
             L"001122AABBC", L"001122AABBCCD", L"00 11 22 aa bb cc", L"0011.22aa.bbcc", L"00:11:22:aa:bb:c\n",
             L"00:11:22:aa:bb:cc\t", L"\xFF10\xFF10:11:22:aa:bb:cc", // full-width digits
         }) {
        unsigned char mac[6] = {};
        EXPECT_FALSE(ParseMacAddress(text, mac)) << test::Narrow(text);
    }
}

TEST(WakeAddress, OnlyNumericIpv4AddressesAreTaken) {
    struct Case {
        const wchar_t* text;
        bool taken;
        std::array<unsigned char, 4> bytes;
    } cases[] = {
        {L"255.255.255.255", true, {255, 255, 255, 255}},
        {L"192.168.1.255", true, {192, 168, 1, 255}},
        {L"10.0.0.1", true, {10, 0, 0, 1}},
        {L"0.0.0.0", true, {0, 0, 0, 0}},
        {L"256.1.1.1", false, {}},
        {L"1.2.3", false, {}},
        {L"1.2.3.4.5", false, {}},
        {L"1.2.3.4 ", false, {}},
        {L" 1.2.3.4", false, {}},
        {L"1..3.4", false, {}},
        {L"0001.2.3.4", false, {}},
        {L"0x7f.0.0.1", false, {}},
        {L"host.example.test", false, {}},
        {L"::1", false, {}},
        {L"", false, {}},
    };
    for (const Case& c : cases) {
        unsigned char bytes[4] = {};
        EXPECT_EQ(ParseIpv4Address(c.text, bytes), c.taken) << test::Narrow(c.text);
        if (c.taken) {
            EXPECT_EQ((std::array<unsigned char, 4>{bytes[0], bytes[1], bytes[2], bytes[3]}), c.bytes)
                << test::Narrow(c.text);
        }
    }
}

// What a click sends, from the stored values: nothing when the option is off
// or a value is not of its form (a file edited by hand), so such an account
// connects as usual.
TEST(WakeTarget, ComesFromTheStoredValuesOrNotAtAll) {
    struct Case {
        int on;
        const wchar_t* mac;
        const wchar_t* address;
        int port;
        bool wakes;
        std::array<unsigned char, 4> to;
        unsigned short toPort;
    } cases[] = {
        {1, L"00-11-22-AA-BB-CC", L"", 9, true, {255, 255, 255, 255}, 9},
        {1, L"001122aabbcc", L"192.168.1.255", 7, true, {192, 168, 1, 255}, 7},
        {1, L"00:11:22:aa:bb:cc", L"10.1.2.3", 65535, true, {10, 1, 2, 3}, 65535},
        {0, L"00-11-22-AA-BB-CC", L"", 9, false, {}, 0},
        {2, L"00-11-22-AA-BB-CC", L"", 9, false, {}, 0},
        {1, L"", L"", 9, false, {}, 0},
        {1, L"office pc", L"", 9, false, {}, 0},
        {1, L"00-11-22-AA-BB-CC-DD", L"", 9, false, {}, 0},
        {1, L"00-11-22-AA-BB-CC", L"broadcast.example.test", 9, false, {}, 0},
        {1, L"00-11-22-AA-BB-CC", L"", 0, false, {}, 0},
        {1, L"00-11-22-AA-BB-CC", L"", 65536, false, {}, 0},
        {1, L"00-11-22-AA-BB-CC", L"", -9, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::Narrow(c.mac) + " to " + test::Narrow(c.address) + ":" + std::to_string(c.port));
        _ACCOUNT_DATA account{};
        SetNewAccountDefaults(&account);
        account.WakeOnLan = c.on;
        CopyText(account.WakeMac, c.mac);
        CopyText(account.WakeAddress, c.address);
        account.WakePort = c.port;
        WakeTarget target{};
        ASSERT_EQ(WakeTargetOf(account, target), c.wakes);
        if (!c.wakes)
            continue;
        EXPECT_EQ(
            Mac({target.mac[0], target.mac[1], target.mac[2], target.mac[3], target.mac[4], target.mac[5]}),
            (Mac{0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC}));
        EXPECT_EQ((std::array<unsigned char, 4>{target.address[0], target.address[1], target.address[2],
                                                target.address[3]}),
                  c.to);
        EXPECT_EQ(target.port, c.toPort);
    }
}

TEST(WakeTarget, ANewAccountWakesNothing) {
    _ACCOUNT_DATA account{};
    SetNewAccountDefaults(&account);
    EXPECT_EQ(account.WakeOnLan, 0);
    EXPECT_STREQ(account.WakeMac, L"");
    EXPECT_STREQ(account.WakeAddress, L"");
    EXPECT_EQ(account.WakePort, 9);
    WakeTarget target{};
    EXPECT_FALSE(WakeTargetOf(account, target));
}

} // namespace
