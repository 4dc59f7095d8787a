// Certificates in the user's personal store of the Wine prefix, for the
// tests of signing: one made as the Connection Files page makes it, and ones
// that cannot sign. Each is taken out of the store, and its key container
// deleted, when the object goes. And the check of a signed connection file
// as its reader makes it, with the system's CMS verifier.
#pragma once
#include <windows.h>
#include <wincrypt.h>

#include <string>
#include <vector>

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
    KeyGone, // names a key container that is gone
    Expired, // its key is there, its validity ended yesterday
};
class UnusableCertificate : public StoredCertificate {
  public:
    explicit UnusableCertificate(Unusable kind);
};

// A certificate of a chosen shape, encoded and signed here with the
// system's crypto API by a key that lives only while it is made, and put in
// the personal store without a key (enough for the steps that read the
// certificate alone).
struct CertificateShape {
    std::wstring subject = L"CN=Pelorin shaped test";
    std::wstring issuer;               // an X.500 name; empty: the subject's (self-issued)
    bool usage = true;                 // whether it has an extended key usage extension
    std::vector<const char*> purposes; // its purposes (object identifiers)
    enum { kNoConstraints, kEndEntity, kAuthority } constraints = kEndEntity;
    std::wstring issuerUrl; // the authority information access' CA issuers address; empty: none
    std::wstring crlUrl;    // a CRL distribution point; empty: none
};
class ShapedCertificate : public StoredCertificate {
  public:
    explicit ShapedCertificate(const CertificateShape& shape);
};

// A name for a key container of the test's own: prefix, the process id and
// a count.
std::wstring NewContainerName(const wchar_t* prefix);
// The key information of the key of keySpec (AT_SIGNATURE or AT_KEYEXCHANGE)
// in container, of the enhanced RSA and AES provider; it points into
// container, which outlives it.
CRYPT_KEY_PROV_INFO KeyInfoOf(const std::wstring& container, DWORD keySpec);
// A self-signed certificate for subject (an X.500 name, "CN=..."), signed
// with SHA-256 by a new RSA key of keySpec and bits made in the new container
// container, which keeps it; valid from start to end, or for a year from
// now when they are null. Null when the container or the certificate could
// not be made. The caller frees it.
PCCERT_CONTEXT MakeSelfSigned(const std::wstring& container, const std::wstring& subject, DWORD keySpec,
                              DWORD bits, SYSTEMTIME* start = nullptr, SYSTEMTIME* end = nullptr);

using Lines = std::vector<std::wstring>;

// The lines of a connection file's bytes (UTF-16LE with its byte-order mark),
// each without its CR LF; none without the mark.
Lines FileLines(const std::vector<unsigned char>& bytes);

// The message rebuilt from a signed file's lines as a reader of the file
// must: for each name of the scope, in its order, the line whose key is that
// name in lower case, with CR LF; then the scope line with CR LF and one NUL.
// Empty when a name has no line.
std::wstring MessageFromScope(const Lines& lines, const std::wstring& scopeLine);

// The DER in a signature line, its 12-byte header checked and taken off;
// empty when the line or its header is not what the client reads.
std::vector<BYTE> DerOf(const std::wstring& signatureLine);

// True when der is a detached signature of message that the system's
// verifier accepts; signer, when given, receives the signing certificate's
// SHA-1 thumbprint.
bool Verifies(const std::vector<BYTE>& der, const std::wstring& message, std::wstring* signer = nullptr);

// A whole signed file checked: its last two lines the scope and the
// signature, the signature verified over the message its scope gives.
// Empty when it verifies, or what is wrong; signer as above.
std::string SignedFileProblem(const std::vector<unsigned char>& bytes, std::wstring* signer = nullptr);

} // namespace signing_test
