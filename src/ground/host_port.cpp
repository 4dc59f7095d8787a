#include "ground/host_port.h"
#include "ground/numbers.h"
#include "ground/text.h"

namespace {

bool IsAsciiLetterOrDigit(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool IsHostName(std::wstring_view text) {
    if (text.empty())
        return false;
    for (wchar_t c : text)
        if (!IsAsciiLetterOrDigit(c) && c != L'-' && c != L'.' && c != L'_')
            return false;
    return true;
}

bool ParseIpv4(std::wstring_view text, unsigned char (&address)[4]) {
    unsigned char parts[4];
    for (int part = 0; part < 4; ++part) {
        size_t dot = part < 3 ? text.find(L'.') : text.size();
        if (dot == std::wstring_view::npos)
            return false;
        // One to three digits: "0255" is no part of an address, though it is 255.
        long long value = 0;
        if (dot > 3 || !ParseDecimal(text.substr(0, dot), 0, 255, value))
            return false;
        parts[part] = static_cast<unsigned char>(value);
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    for (int part = 0; part < 4; ++part)
        address[part] = parts[part];
    return true;
}

bool IsHexGroup(std::wstring_view group) {
    if (group.empty() || group.size() > 4)
        return false;
    for (wchar_t c : group)
        if (HexDigitValue(c) < 0)
            return false;
    return true;
}

bool IsIpv6(std::wstring_view text) {
    size_t percent = text.find(L'%');
    if (percent != std::wstring_view::npos) {
        std::wstring_view zone = text.substr(percent + 1);
        if (zone.empty())
            return false;
        for (wchar_t c : zone)
            if (!IsAsciiLetterOrDigit(c))
                return false;
        text = text.substr(0, percent);
    }
    size_t groups = 0;
    bool compressed = false;
    size_t at = 0;
    if (text.substr(0, 2) == L"::") {
        compressed = true;
        at = 2;
    } else if (text.empty() || text[0] == L':') {
        return false;
    }
    while (at < text.size()) {
        size_t colon = text.find(L':', at);
        std::wstring_view group = text.substr(at, colon == std::wstring_view::npos ? colon : colon - at);
        if (colon == std::wstring_view::npos && group.find(L'.') != std::wstring_view::npos) {
            unsigned char ignored[4];
            if (!ParseIpv4(group, ignored))
                return false;
            groups += 2;
            break;
        }
        if (!IsHexGroup(group))
            return false;
        ++groups;
        if (colon == std::wstring_view::npos)
            break;
        at = colon + 1;
        if (at < text.size() && text[at] == L':') {
            if (compressed)
                return false; // a second "::"
            compressed = true;
            ++at;
        } else if (at == text.size()) {
            return false; // one colon at the end
        }
    }
    return compressed ? groups <= 7 : groups == 8;
}

bool ParsePort(std::wstring_view text, unsigned short& port) {
    long long value = 0;
    if (text.size() > 5 || !ParseDecimal(text, 1, 65535, value))
        return false;
    port = static_cast<unsigned short>(value);
    return true;
}

} // namespace

bool ParseHostAndPort(std::wstring_view text, HostAndPort& address) {
    std::wstring_view host = text;
    unsigned short port = 0;
    bool ipv6 = false;
    if (!text.empty() && text[0] == L'[') {
        size_t close = text.find(L']');
        if (close == std::wstring_view::npos)
            return false;
        host = text.substr(1, close - 1);
        std::wstring_view rest = text.substr(close + 1);
        if (!rest.empty() && (rest[0] != L':' || !ParsePort(rest.substr(1), port)))
            return false;
        if (!IsIpv6(host))
            return false;
        ipv6 = true;
    } else {
        size_t colon = text.find(L':');
        if (colon != std::wstring_view::npos && text.find(L':', colon + 1) != std::wstring_view::npos) {
            if (!IsIpv6(text))
                return false;
            ipv6 = true;
        } else {
            if (colon != std::wstring_view::npos) {
                host = text.substr(0, colon);
                if (!ParsePort(text.substr(colon + 1), port))
                    return false;
            }
            if (!IsHostName(host))
                return false;
        }
    }
    address.host.assign(host.data(), host.size());
    address.port = port;
    address.ipv6 = ipv6;
    return true;
}

bool IsHostAndPort(const wchar_t* text) {
    HostAndPort address;
    return text && ParseHostAndPort(text, address);
}

bool ParseIpv4Address(const wchar_t* text, unsigned char (&address)[4]) {
    return text && ParseIpv4(text, address);
}

void FormatIpv4Address(const unsigned char (&address)[4], wchar_t (&text)[16]) {
    FormatText(text, std::size(text), L"%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
}
