// Waking an account's computer before connecting (Wake-on-LAN): the fields
// and the written forms the editor accepts and the launch reads.
//
// Fields (ground/account.h), each unset in a new account and in a settings
// file that lacks its key:
//  - WakeOnLan 1: a click sends the wake-up packet first, then waits for the
//    computer to answer (launch/wake_up.h).
//  - WakeMac: the computer's network (MAC) address, as the editor stores it
//    "00-11-22-AA-BB-CC".
//  - WakeAddress: the IPv4 address the packet goes to; empty, the limited
//    broadcast address 255.255.255.255.
//  - WakePort: the UDP port the packet goes to (kDefaultWakePort in a new
//    account).
//
// A settings file is outside input. Loading empties a text that holds a
// character that cannot stand in a line, and keeps every other value as it
// is: a click reads them again (WakeTargetOf) and wakes nothing when one of
// them is not of its form, so a hand-edited file connects as usual.
#pragma once
#include <windows.h>

#include "ground/host_port.h"

struct _ACCOUNT_DATA;

constexpr INT kDefaultWakePort = 9;
// "00-11-22-AA-BB-CC" and its terminator.
constexpr size_t kMacTextChars = 18;
// What an account sends to when WakeAddress is empty.
constexpr const wchar_t* kLimitedBroadcast = L"255.255.255.255";

void SettleWakeOptions(_ACCOUNT_DATA& account);

// Six pairs of hexadecimal digits (either case), separated all by colons, all
// by hyphens, or not at all, with no space anywhere; false for any other text.
bool ParseMacAddress(const wchar_t* text, unsigned char (&mac)[6]);
// The stored form: upper-case pairs separated by hyphens.
void FormatMacAddress(const unsigned char (&mac)[6], wchar_t (&text)[kMacTextChars]);

// WakeAddress is read with ParseIpv4Address (ground/host_port.h).

// Where and what a click on the account sends: false when the option is off
// or a stored value is not of its form (nothing is then sent). An empty
// WakeAddress gives 255.255.255.255.
struct WakeTarget {
    unsigned char mac[6];
    unsigned char address[4];
    unsigned short port;
};
bool WakeTargetOf(const _ACCOUNT_DATA& account, WakeTarget& target);
