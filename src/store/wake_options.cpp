#include "store/wake_options.h"
#include "ground/account.h"
#include "ground/text.h"

#include <iterator>

#include <cwchar>

namespace {

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

} // namespace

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
        if (pair > 0 && separator && text[at++] != separator)
            return false;
        int high = HexDigit(text[at]);
        int low = HexDigit(text[at + 1]);
        if (high < 0 || low < 0)
            return false;
        mac[pair] = static_cast<unsigned char>(high * 16 + low);
        at += 2;
    }
    return at == length;
}

void FormatMacAddress(const unsigned char (&mac)[6], wchar_t (&text)[kMacTextChars]) {
    const wchar_t* digits = L"0123456789ABCDEF";
    size_t at = 0;
    for (int pair = 0; pair < 6; ++pair) {
        if (pair > 0)
            text[at++] = L'-';
        text[at++] = digits[mac[pair] >> 4];
        text[at++] = digits[mac[pair] & 15];
    }
    text[at] = 0;
}

bool ParseIpv4Address(const wchar_t* text, unsigned char (&address)[4]) {
    if (!text)
        return false;
    const wchar_t* at = text;
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && *at++ != L'.')
            return false;
        unsigned value = 0;
        int digits = 0;
        while (*at >= L'0' && *at <= L'9' && digits < 4) {
            value = value * 10 + static_cast<unsigned>(*at++ - L'0');
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        address[part] = static_cast<unsigned char>(value);
    }
    return *at == 0;
}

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
