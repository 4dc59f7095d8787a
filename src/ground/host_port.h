// A computer's address as the Remote Desktop client reads it: the
// "full address" line of a connection file, the computer of its command line
// (/v:) and the "gatewayhostname" line take the same forms.
//  - A host name or IPv4 address: ASCII letters, digits, '-', '.' and '_',
//    with an optional ":port" ("server", "10.1.2.3:3390").
//  - An IPv6 address in brackets, with an optional ":port"
//    ("[2001:db8::5]:3390", "[fe80::1%4]").
//  - A bare IPv6 address, which names no port: a text with two colons or more
//    outside brackets is one ("fe80::1%4", "::1").
// An IPv6 address is eight groups of one to four hexadecimal digits
// separated by colons, where one "::" stands for one or more groups of
// zeros and the last two groups may be written as an IPv4 address; it may
// end with a zone "%<letters and digits>". A port is one to five digits, 1 to
// 65535. Nothing else belongs to an address: no spaces, no second port, no
// brackets around a name. A caller that takes more (spaces around it) or
// gives a port where the text names none says so where it calls.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct HostAndPort {
    std::wstring host;       // without brackets; an IPv6 address keeps its zone
    unsigned short port = 0; // 0 when the text names no port
    bool ipv6 = false;       // host is an IPv6 address
};

// The whole of text as an address, into address; false (address untouched)
// for any other text.
bool ParseHostAndPort(std::wstring_view text, HostAndPort& address);
// Whether text is an address (null is none).
bool IsHostAndPort(const wchar_t* text);

// A numeric IPv4 address: four decimal numbers of one to three digits, each
// at most 255, separated by dots; false for any other text (a name, an IPv6
// address, a number in another base). Null is none.
bool ParseIpv4Address(const wchar_t* text, unsigned char (&address)[4]);
// The written form of address that ParseIpv4Address reads: "192.0.2.1".
void FormatIpv4Address(const unsigned char (&address)[4], wchar_t (&text)[16]);
