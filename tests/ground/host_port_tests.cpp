// A computer's address as the Remote Desktop client reads it, and numeric
// IPv4 addresses.
#include "ground/host_port.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Narrow(std::wstring_view text) {
    return std::string(text.begin(), text.end());
}

TEST(HostPort, AddressesTheClientReads) {
    struct Case {
        const wchar_t* text;
        bool read;
        const wchar_t* host;
        unsigned short port;
        bool ipv6;
    } cases[] = {
        // Names and IPv4 addresses, with or without a port.
        {L"server", true, L"server", 0, false},
        {L"srv-1.example.test", true, L"srv-1.example.test", 0, false},
        {L"GW_2", true, L"GW_2", 0, false},
        {L"10.1.2.3", true, L"10.1.2.3", 0, false},
        {L"server:3390", true, L"server", 3390, false},
        {L"10.1.2.3:65535", true, L"10.1.2.3", 65535, false},
        {L"host:1", true, L"host", 1, false},
        {L"host:03389", true, L"host", 3389, false},
        {L"host:0", false, L"", 0, false},
        {L"host:65536", false, L"", 0, false},
        {L"host:003389", false, L"", 0, false}, // six digits
        {L"host:", false, L"", 0, false},
        {L"host:-1", false, L"", 0, false},
        {L"host:+80", false, L"", 0, false},
        {L"host:33a", false, L"", 0, false},
        {L"host: 80", false, L"", 0, false},
        {L":3389", false, L"", 0, false},
        {L"", false, L"", 0, false},
        {L" ", false, L"", 0, false},
        {L" server", false, L"", 0, false},
        {L"server ", false, L"", 0, false},
        {L"my server", false, L"", 0, false},
        {L"host & calc.exe", false, L"", 0, false},
        {L"..\\..\\evil", false, L"", 0, false},
        {L"h\" /v:x", false, L"", 0, false},
        {L"gw/test", false, L"", 0, false},
        {L"gw\x00e9.test", false, L"", 0, false},
        {L"gw.test\r\nusername:s:x", false, L"", 0, false},
        // IPv6 in brackets, with or without a port.
        {L"[::1]:3389", true, L"::1", 3389, true},
        {L"[::1]", true, L"::1", 0, true},
        {L"[2001:db8::5]:3390", true, L"2001:db8::5", 3390, true},
        {L"[fe80::1%4]:3392", true, L"fe80::1%4", 3392, true},
        {L"[1:2:3:4:5:6:7:8]", true, L"1:2:3:4:5:6:7:8", 0, true},
        {L"[::ffff:10.1.2.3]:80", true, L"::ffff:10.1.2.3", 80, true},
        {L"[::1", false, L"", 0, false},
        {L"[::1]:", false, L"", 0, false},
        {L"[::1]x", false, L"", 0, false},
        {L"[::1]:0", false, L"", 0, false},
        {L"[::1]:65536", false, L"", 0, false},
        {L"[::1]:3389:3389", false, L"", 0, false},
        {L"[]", false, L"", 0, false},
        {L"[]:3389", false, L"", 0, false},
        {L"[server]", false, L"", 0, false}, // brackets hold an IPv6 address only
        {L"[server]:3389", false, L"", 0, false},
        {L"[10.1.2.3]", false, L"", 0, false},
        // IPv6 without brackets: no port.
        {L"::1", true, L"::1", 0, true},
        {L"::", true, L"::", 0, true},
        {L"2001:db8::7", true, L"2001:db8::7", 0, true},
        {L"fe80::1%3", true, L"fe80::1%3", 0, true},
        {L"FE80::ABCD:1", true, L"FE80::ABCD:1", 0, true},
        {L"1:2:3:4:5:6:7:8", true, L"1:2:3:4:5:6:7:8", 0, true},
        {L"1:2:3:4:5:6:1.2.3.4", true, L"1:2:3:4:5:6:1.2.3.4", 0, true},
        {L"::1:3389", true, L"::1:3389", 0, true}, // the last group, not a port
        {L"1:2:3:4:5:6:7:8:9", false, L"", 0, false},
        {L"1:2:3:4:5:6:7", false, L"", 0, false},
        {L"1::2:3:4:5:6:7:8", false, L"", 0, false}, // "::" stands for one group at least
        {L"1::2::3", false, L"", 0, false},
        {L":::1", false, L"", 0, false},
        {L":1::2", false, L"", 0, false},
        {L"1::2:", false, L"", 0, false},
        {L"12345::1", false, L"", 0, false},
        {L"fe80::g", false, L"", 0, false},
        {L"fe80::1%", false, L"", 0, false},
        {L"fe80::1%eth 0", false, L"", 0, false},
        {L"::1.2.3", false, L"", 0, false},
        {L"::1.2.3.4:5", false, L"", 0, false},
        {L"server:33:44", false, L"", 0, false},
    };
    for (const Case& c : cases) {
        HostAndPort address;
        address.host = L"untouched";
        address.port = 7;
        bool read = ParseHostAndPort(c.text, address);
        EXPECT_EQ(read, c.read) << Narrow(c.text);
        EXPECT_EQ(IsHostAndPort(c.text), c.read) << Narrow(c.text);
        if (c.read) {
            EXPECT_EQ(address.host, c.host) << Narrow(c.text);
            EXPECT_EQ(address.port, c.port) << Narrow(c.text);
            EXPECT_EQ(address.ipv6, c.ipv6) << Narrow(c.text);
        } else {
            EXPECT_EQ(address.host, L"untouched") << Narrow(c.text);
            EXPECT_EQ(address.port, 7) << Narrow(c.text);
        }
    }
    EXPECT_FALSE(IsHostAndPort(nullptr));
}

TEST(HostPort, NumericIpv4Addresses) {
    struct Case {
        const wchar_t* text;
        bool read;
        unsigned char bytes[4];
    } cases[] = {
        {L"192.168.1.255", true, {192, 168, 1, 255}},
        {L"255.255.255.255", true, {255, 255, 255, 255}},
        {L"0.0.0.0", true, {0, 0, 0, 0}},
        {L"010.001.0.7", true, {10, 1, 0, 7}},
        {L"256.1.1.1", false, {}},
        {L"0255.1.1.1", false, {}}, // four digits
        {L"1.2.3", false, {}},
        {L"1.2.3.4.5", false, {}},
        {L"1.2.3.", false, {}},
        {L".1.2.3", false, {}},
        {L"1..2.3", false, {}},
        {L"1.2.3.-4", false, {}},
        {L"1.2.3.4 ", false, {}},
        {L"0x1.2.3.4", false, {}},
        {L"host", false, {}},
        {L"::1", false, {}},
        {L"", false, {}},
    };
    for (const Case& c : cases) {
        unsigned char bytes[4] = {9, 9, 9, 9};
        EXPECT_EQ(ParseIpv4Address(c.text, bytes), c.read) << Narrow(c.text);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bytes[i], c.read ? c.bytes[i] : 9) << Narrow(c.text) << " part " << i;
    }
    unsigned char bytes[4];
    EXPECT_FALSE(ParseIpv4Address(nullptr, bytes));
}

// The written form has no leading zeros and reads back as the same bytes.
TEST(HostPort, Ipv4AddressesWritten) {
    const struct {
        unsigned char bytes[4];
        const wchar_t* text;
    } cases[] = {
        {{255, 255, 255, 255}, L"255.255.255.255"}, {{10, 1, 0, 7}, L"10.1.0.7"}, {{0, 0, 0, 0}, L"0.0.0.0"}};
    for (const auto& c : cases) {
        wchar_t text[16];
        FormatIpv4Address(c.bytes, text);
        EXPECT_STREQ(text, c.text);
        unsigned char read[4] = {};
        EXPECT_TRUE(ParseIpv4Address(text, read));
        EXPECT_EQ(std::memcmp(read, c.bytes, 4), 0) << Narrow(text);
    }
}

} // namespace
