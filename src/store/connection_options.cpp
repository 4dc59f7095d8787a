#include "store/connection_options.h"
#include "ground/account.h"
#include "ground/host_port.h"
#include "ground/numbers.h"
#include "ground/text.h"
#include "store/option_tables.h"

#include <climits>
#include <cwchar>
#include <string_view>

namespace {

constexpr wchar_t kDisplayPrefix[] = L"\\\\.\\DISPLAY";
constexpr size_t kDisplayPrefixChars = 11;
constexpr size_t kMaxDisplayDigits = 4;

// A signed decimal integer in [p, end) that fits 32 bits, of at most ten digits.
bool ParseInt(const wchar_t* p, const wchar_t* end, LONG& value) {
    std::wstring_view text(p, static_cast<size_t>(end - p));
    size_t digits = text.size() - (!text.empty() && text[0] == L'-' ? 1 : 0);
    return digits <= 10 && ParseDecimal(text, value);
}

// n of a device name "\\.\DISPLAY<n>", n from 1 on without leading zeros; 0 otherwise.
int DisplayNumber(const wchar_t* device, size_t length) {
    if (length <= kDisplayPrefixChars || length > kDisplayPrefixChars + kMaxDisplayDigits ||
        _wcsnicmp(device, kDisplayPrefix, kDisplayPrefixChars) != 0 || device[kDisplayPrefixChars] == L'0')
        return 0;
    long long number = 0;
    std::wstring_view digits(device + kDisplayPrefixChars, length - kDisplayPrefixChars);
    return ParseDecimal(digits, 1, INT_MAX, number) ? static_cast<int>(number) : 0;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SameDevice(const wchar_t* a, const wchar_t* b) {
    return _wcsicmp(a, b) == 0;
}

// One entry "device,left,top,right,bottom" in [p, end).
bool ParseEntry(const wchar_t* p, const wchar_t* end, ChosenMonitor& monitor) {
    const wchar_t* comma = p;
    while (comma < end && *comma != L',')
        ++comma;
    size_t nameLength = static_cast<size_t>(comma - p);
    if (!DisplayNumber(p, nameLength) || nameLength >= kMonitorDeviceChars)
        return false;
    wmemcpy(monitor.device, p, nameLength);
    monitor.device[nameLength] = 0;
    LONG* edges[] = {&monitor.rect.left, &monitor.rect.top, &monitor.rect.right, &monitor.rect.bottom};
    for (LONG* edge : edges) {
        if (comma == end)
            return false;
        p = comma + 1;
        comma = p;
        while (comma < end && *comma != L',')
            ++comma;
        if (!ParseInt(p, comma, *edge))
            return false;
    }
    return comma == end && monitor.rect.right > monitor.rect.left && monitor.rect.bottom > monitor.rect.top;
}

bool IsFlag(int value) {
    return value == 0 || value == 1;
}

const wchar_t* const kProtectionSwitches[kProtectSignInCount] = {L"", L"/remoteGuard", L"/restrictedAdmin"};

} // namespace

const wchar_t* const ProtectSignInLabels[kProtectSignInCount] = {
    L"Send my sign-in (as today)",
    L"Remote Credential Guard",
    L"Restricted administration",
};

void SettleConnectionOptions(_ACCOUNT_DATA& account) {
    MonitorChoice choice;
    if (!IsFlag(account.UseMultimon))
        account.UseMultimon = 0;
    if (!ParseMonitorChoice(account.SelectedMonitors, choice))
        account.SelectedMonitors[0] = 0;
    if (!IsFlag(account.UseGateway))
        account.UseGateway = 0;
    if (account.GatewayHostName[0] && !IsGatewayAddress(account.GatewayHostName)) {
        account.GatewayHostName[0] = 0;
        account.UseGateway = 0;
    }
    if (!IsFlag(account.GatewayBypassLocal))
        account.GatewayBypassLocal = 0;
    if (OptionIndex(account.GatewayLogonMethod, kGatewayLogonCount) < 0)
        account.GatewayLogonMethod = kDefaultGatewayLogonMethod;
    if (!IsFlag(account.GatewayCredentialsForComputer))
        account.GatewayCredentialsForComputer = kDefaultGatewayCredentialsForComputer;
    if (!IsFlag(account.AdministrativeSession))
        account.AdministrativeSession = 0;
    if (!IsFlag(account.WebSignIn))
        account.WebSignIn = 0;
    if (OptionIndex(account.ProtectSignIn, kProtectSignInCount) < 0)
        account.ProtectSignIn = kSendSignIn;
}

bool IsGatewayAddress(const wchar_t* address) {
    return IsHostAndPort(address);
}

bool UsesGateway(const _ACCOUNT_DATA& account) {
    return account.UseGateway == 1 && IsGatewayAddress(account.GatewayHostName);
}

int SignInProtection(const _ACCOUNT_DATA& account) {
    int index = OptionIndex(account.ProtectSignIn, kProtectSignInCount);
    return index < 0 ? kSendSignIn : index;
}

const wchar_t* ProtectionSwitch(const _ACCOUNT_DATA& account) {
    return kProtectionSwitches[SignInProtection(account)];
}

bool SendsSavedPassword(const _ACCOUNT_DATA& account) {
    return account.PasswordHash[0] != 0 && SignInProtection(account) == kSendSignIn;
}

bool ParseMonitorChoice(const wchar_t* text, MonitorChoice& choice) {
    choice.count = 0;
    if (!text)
        return false;
    const wchar_t* p = text;
    const wchar_t* end = text + wcslen(text);
    while (p < end) {
        const wchar_t* semicolon = p;
        while (semicolon < end && *semicolon != L';')
            ++semicolon;
        if (choice.count == kMaxMonitors)
            return false;
        ChosenMonitor& monitor = choice.items[choice.count];
        if (!ParseEntry(p, semicolon, monitor))
            return false;
        for (size_t i = 0; i < choice.count; ++i)
            if (SameDevice(choice.items[i].device, monitor.device))
                return false;
        ++choice.count;
        if (semicolon == end)
            break;
        p = semicolon + 1;
        if (p == end)
            return false; // a trailing separator
    }
    return true;
}

bool FormatMonitorChoice(const MonitorChoice& choice, wchar_t* out, size_t outChars) {
    if (!out || outChars == 0)
        return false;
    out[0] = 0;
    size_t at = 0;
    for (size_t i = 0; i < choice.count; ++i) {
        const ChosenMonitor& m = choice.items[i];
        int written = FormatText(out + at, outChars - at, i ? L";%s,%ld,%ld,%ld,%ld" : L"%s,%ld,%ld,%ld,%ld",
                                 m.device, m.rect.left, m.rect.top, m.rect.right, m.rect.bottom);
        if (written < 0) {
            out[0] = 0;
            return false;
        }
        at += static_cast<size_t>(written);
    }
    return true;
}

int ClientMonitorNumber(const wchar_t* device) {
    if (!device)
        return -1;
    int number = DisplayNumber(device, wcslen(device));
    return number > 0 ? number - 1 : -1;
}

size_t FindChosenMonitors(const MonitorChoice& choice, const MonitorList& present,
                          size_t (&found)[kMaxMonitors]) {
    constexpr size_t kNone = kMaxMonitors;
    size_t at[kMaxMonitors];
    bool taken[kMaxMonitors] = {};
    for (size_t c = 0; c < choice.count; ++c)
        at[c] = kNone;
    // The ways to recognise a monitor, surest first; each present one is taken once.
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t c = 0; c < choice.count; ++c) {
            if (at[c] != kNone)
                continue;
            const ChosenMonitor& chosen = choice.items[c];
            for (size_t m = 0; m < present.count && m < kMaxMonitors; ++m) {
                if (taken[m])
                    continue;
                bool sameName = SameDevice(chosen.device, present.items[m].device);
                bool sameRect = SameRect(chosen.rect, present.items[m].rect);
                if ((pass == 0 && sameName && sameRect) || (pass == 1 && sameRect) ||
                    (pass == 2 && sameName)) {
                    at[c] = m;
                    taken[m] = true;
                    break;
                }
            }
        }
    }
    size_t count = 0;
    for (size_t c = 0; c < choice.count; ++c)
        if (at[c] != kNone)
            found[count++] = at[c];
    return count;
}

void SelectedMonitorNumbers(const _ACCOUNT_DATA& account, const MonitorList& present, wchar_t* out,
                            size_t outChars) {
    if (!out || outChars == 0)
        return;
    out[0] = 0;
    MonitorChoice choice;
    if (!ParseMonitorChoice(account.SelectedMonitors, choice))
        return;
    size_t found[kMaxMonitors];
    size_t count = FindChosenMonitors(choice, present, found);
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        int number = ClientMonitorNumber(present.items[found[i]].device);
        if (number < 0)
            continue;
        int written = FormatText(out + at, outChars - at, at ? L",%d" : L"%d", number);
        if (written < 0) {
            out[0] = 0;
            return;
        }
        at += static_cast<size_t>(written);
    }
}
