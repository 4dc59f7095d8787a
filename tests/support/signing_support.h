// Certificates in the user's personal store of the Wine prefix, for the
// tests of signing: one made as the Connection Files page makes it, and ones
// that cannot sign. Each is taken out of the store, and its key container
// deleted, when the object goes.
#pragma once
#include <windows.h>
#include <wincrypt.h>

#include <string>

namespace signing_test {

class StoredCertificate {
  public:
    StoredCertificate() = default;
    ~StoredCertificate();
    StoredCertificate(const StoredCertificate&) = delete;
    StoredCertificate& operator=(const StoredCertificate&) = delete;
    PCCERT_CONTEXT get() const { return certificate_; }
    std::wstring Thumbprint() const;

  protected:
    PCCERT_CONTEXT certificate_ = nullptr; // the stored copy
    std::wstring container_;               // to delete, when the test made one
};

// Made by CreateSigningCertificate; message says why when get() is null.
class MadeCertificate : public StoredCertificate {
  public:
    MadeCertificate();
    std::wstring message;
};

enum class Unusable {
    NoKey,   // stored without a private key
    KeyGone, // names a key container that no longer exists
    Expired, // its key is there, its validity ended yesterday
};
class UnusableCertificate : public StoredCertificate {
  public:
    explicit UnusableCertificate(Unusable kind);
};

} // namespace signing_test
