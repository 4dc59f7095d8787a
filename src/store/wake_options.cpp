/*
 * Cleans the wake-up fields of an account and turns them into the bytes a wake-up packet needs.
 * SettleWakeOptions only empties texts with a line break, so WakeTargetOf parses both texts again
 * on each call and can still refuse them. FormatMacAddress writes the hyphenated form that
 * ParseMacAddress reads back.
 */
#include "store/wake_options.h"
#include "ground/account.h"
#include "ground/numbers.h"
#include "ground/text.h"

#include <iterator>

#include <cwchar>
#include <string_view>

void SettleWakeOptions(_ACCOUNT_DATA& account) {
    // Emptied, not cut: the part before the break could read as an address.
    if (FindLineBreak(account.WakeMac, std::size(account.WakeMac)))
        account.WakeMac[0] = 0;
    if (FindLineBreak(account.WakeAddress, std::size(account.WakeAddress)))
        account.WakeAddress[0] = 0;
}

bool ParseMacAddress(const wchar_t* text, unsigned char (&mac)[6]) {
    if (!text)
        return false;
    size_t length = wcslen(text);
    wchar_t separator = 0;
    if (length == 17) {
        separator = text[2];
        if (separator != L':' && separator != L'-')
            return false;
    } else if (length != 12) {
        return false;
    }
    size_t at = 0;
    for (int pair = 0; pair < 6; ++pair) {
        // A separator stands before each pair but the first and must equal text[2], so
        // "00-11:22-AA-BB-CC" fails at its colon. With 12 digits separator is 0 and nothing is
        // skipped.
        if (pair > 0 && separator && text[at++] != separator)
            return false;
        if (!ParseHexBytes(std::wstring_view(text + at, 2), &mac[pair], 1))
            return false;
        at += 2;
    }
    return at == length;
}

void FormatMacAddress(const unsigned char (&mac)[6], wchar_t (&text)[kMacTextChars]) {
    size_t at = 0;
    for (int pair = 0; pair < 6; ++pair) {
        if (pair > 0)
            text[at++] = L'-';
        BytesToHex(text + at, kMacTextChars - at, &mac[pair], 1);
        at += 2;
    }
}

// On false, target may be half written, since mac is filled before the address is read.
bool WakeTargetOf(const _ACCOUNT_DATA& account, WakeTarget& target) {
    if (account.WakeOnLan != 1 || account.WakePort < 1 || account.WakePort > 65535)
        return false;
    if (!ParseMacAddress(account.WakeMac, target.mac))
        return false;
    const wchar_t* address = account.WakeAddress[0] ? account.WakeAddress : kLimitedBroadcast;
    if (!ParseIpv4Address(address, target.address))
        return false;
    target.port = static_cast<unsigned short>(account.WakePort);
    return true;
}
