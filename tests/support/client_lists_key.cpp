#include "client_lists_key.h"

#include <gtest/gtest.h>

namespace test {

ClientListsKey::ClientListsKey()
    : path_(L"Software\\Pelorin tests\\Client " + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount())) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    if (key)
        RegCloseKey(key);
    seams_.Set([&](Seams& seams) { seams.clientListsKey = path_.c_str(); });
}

ClientListsKey::~ClientListsKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
}

void ClientListsKey::SetRaw(const std::wstring& subkey, const wchar_t* name, DWORD type, const void* bytes,
                            DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (path_ + L"\\" + subkey).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

void ClientListsKey::SetText(const std::wstring& subkey, const wchar_t* name, const std::wstring& value) {
    SetRaw(subkey, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

} // namespace test
