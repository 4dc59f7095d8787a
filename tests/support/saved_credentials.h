// Credentials of the user's credential set that a test writes with the real
// credential API, and removes again when the holder goes, whatever the test
// did with them.
#pragma once
#include <windows.h>

#include <wincred.h>

#include <string>
#include <utility>
#include <vector>

namespace test {

class WrittenCredentials {
  public:
    WrittenCredentials() = default;
    WrittenCredentials(const WrittenCredentials&) = delete;
    WrittenCredentials& operator=(const WrittenCredentials&) = delete;
    ~WrittenCredentials() {
        for (const auto& [target, type] : written_)
            CredDeleteW(target.c_str(), type, 0);
    }

    // One credential of type for target, with user and a password of its own;
    // false when the credential set refused it.
    bool Write(const std::wstring& target, DWORD type, const std::wstring& user,
               const std::wstring& password = L"not-this-one") {
        CREDENTIALW credential{};
        credential.Type = type;
        credential.TargetName = const_cast<wchar_t*>(target.c_str());
        credential.UserName = const_cast<wchar_t*>(user.c_str());
        credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<wchar_t*>(password.c_str()));
        credential.CredentialBlobSize = static_cast<DWORD>(password.size() * sizeof(wchar_t));
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        if (!CredWriteW(&credential, 0))
            return false;
        written_.emplace_back(target, type);
        return true;
    }

    // The user of the credential of type for target, read with the real API;
    // "<none>" when there is none.
    static std::wstring UserOf(const std::wstring& target, DWORD type) {
        PCREDENTIALW credential = nullptr;
        if (!CredReadW(target.c_str(), type, 0, &credential))
            return GetLastError() == ERROR_NOT_FOUND ? L"<none>" : L"<error>";
        std::wstring user = credential->UserName ? credential->UserName : L"";
        SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
        CredFree(credential);
        return user;
    }

  private:
    std::vector<std::pair<std::wstring, DWORD>> written_;
};

} // namespace test
