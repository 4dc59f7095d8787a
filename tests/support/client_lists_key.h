// A key of its own below "HKCU\Software\Pelorin tests" standing for the
// system client's key (Seams::clientListsKey of the code linked into the
// test program), with the values a test writes; the key and the seam go
// when the object goes.
#pragma once
#include <windows.h>

#include "seams_scope.h"

#include <string>

namespace test {

class ClientListsKey {
  public:
    ClientListsKey();
    ~ClientListsKey();
    ClientListsKey(const ClientListsKey&) = delete;
    ClientListsKey& operator=(const ClientListsKey&) = delete;

    // A REG_SZ value below the key ("Default", "Servers\web01").
    void SetText(const std::wstring& subkey, const wchar_t* name, const std::wstring& value);
    // A value of another type, bytes as given.
    void SetRaw(const std::wstring& subkey, const wchar_t* name, DWORD type, const void* bytes, DWORD size);
    const std::wstring& Path() const { return path_; }

  private:
    std::wstring path_;
    SeamsScope seams_;
};

} // namespace test
