#include "readers/recent_computers.h"
#include "ground/account.h"
#include "ground/handles.h"
#include "ground/host_port.h"
#include "ground/seams.h"
#include "ground/text.h"
#include "store/account_defaults.h"

#include <iterator>
#include <string>

const wchar_t kRecentComputersGroup[] = L"Recent computers";
const wchar_t kRecentComputersSource[] = L"Recent computers of Remote Desktop Connection";

namespace {

const wchar_t kClientKey[] = L"Software\\Microsoft\\Terminal Server Client";
constexpr unsigned kListed = 10;    // MRU0 to MRU9
constexpr DWORD kValueChars = 1024; // longer than any field it may go into

std::wstring ClientKey() {
    const wchar_t* key = CurrentSeams().clientListsKey;
    return key ? key : kClientKey;
}

enum class Value { Missing, Text, NoText };

// A REG_SZ value of key, whole; a value of another type, or longer than
// kValueChars, is NoText.
Value ReadText(HKEY key, const wchar_t* name, std::wstring& text) {
    DWORD type = 0, bytes = 0;
    LONG status = RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes);
    if (status == ERROR_FILE_NOT_FOUND)
        return Value::Missing;
    if (status != ERROR_SUCCESS || type != REG_SZ || bytes > kValueChars * sizeof(wchar_t))
        return Value::NoText;
    std::wstring buffer(kValueChars + 1, L'\0');
    bytes = kValueChars * sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&buffer[0]), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return Value::NoText;
    buffer.resize(bytes / sizeof(wchar_t));
    while (!buffer.empty() && buffer.back() == L'\0')
        buffer.pop_back();
    if (buffer.find(L'\0') != std::wstring::npos)
        return Value::NoText;
    text = buffer;
    return Value::Text;
}

bool Breaks(const std::wstring& text) {
    return FindLineBreak(text.c_str(), text.size() + 1) != nullptr;
}

// The user name the client remembers for computer, or empty.
std::wstring UserHint(const std::wstring& computer) {
    UniqueRegistryKey servers;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (ClientKey() + L"\\Servers\\" + computer).c_str(), 0,
                      KEY_QUERY_VALUE, servers.put()) != ERROR_SUCCESS)
        return L"";
    std::wstring user;
    return ReadText(servers.get(), L"UsernameHint", user) == Value::Text ? user : L"";
}

} // namespace

bool ReadRecentComputers(const wchar_t*, ImportedList& list, ImportContext& context) {
    list.source = kRecentComputersSource;
    if (!context.Continue(0, kListed)) {
        list.refused = L"the import was cancelled";
        return false;
    }
    UniqueRegistryKey defaults;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (ClientKey() + L"\\Default").c_str(), 0, KEY_QUERY_VALUE,
                      defaults.put()) != ERROR_SUCCESS)
        return true;
    std::vector<std::wstring> taken;
    for (unsigned i = 0; i < kListed; ++i) {
        wchar_t name[8];
        FormatText(name, std::size(name), L"MRU%u", i);
        std::wstring computer;
        Value value = ReadText(defaults.get(), name, computer);
        if (value == Value::Missing)
            continue;
        std::wstring entry = name;
        HostAndPort address;
        if (value == Value::NoText) {
            list.skipped.push_back({SkipReason::EntryNotRead, entry + L": no text"});
            continue;
        }
        if (!ParseHostAndPort(computer, address) ||
            computer.size() >= sizeof(_ACCOUNT_DATA::ComputerName) / sizeof(wchar_t)) {
            list.skipped.push_back({SkipReason::EntryNotRead, entry + L": no computer address"});
            continue;
        }
        bool listed = false;
        for (const std::wstring& before : taken)
            listed =
                listed || CompareStringOrdinal(before.c_str(), -1, computer.c_str(), -1, TRUE) == CSTR_EQUAL;
        if (listed) {
            list.skipped.push_back(
                {SkipReason::EntryNotRead, entry + L": " + computer + L" is listed before"});
            continue;
        }
        AccountReference account(CreateNewAccount());
        if (!account) {
            list.refused = L"there is not enough memory";
            list.accounts.clear();
            return false;
        }
        taken.push_back(computer);
        CopyText(account->AccountName, computer.c_str());
        CopyText(account->ComputerName, computer.c_str());
        if (address.port)
            account->Port = address.port;
        CopyText(account->Group, kRecentComputersGroup);
        std::wstring user = UserHint(computer);
        if (user.empty() && address.port)
            user = UserHint(address.host);
        if (Breaks(user) || user.size() >= std::size(account->User))
            list.skipped.push_back({SkipReason::SettingNotKept, computer + L": the remembered user name"});
        else
            CopyText(account->User, user.c_str());
        list.accounts.push_back(std::move(account));
    }
    return true;
}
