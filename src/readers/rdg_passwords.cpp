#include "readers/rdg_passwords.h"
#include "ground/handles.h"
#include "ground/text.h"
#include "readers/base64.h"
#include "store/password.h"

#include <wincrypt.h>

#include <cstring>
#include <vector>

namespace {

// The longest password ProtectPassword keeps whole.
constexpr size_t kLongestPassword = 255;

// A byte buffer wiped when it goes.
class WipedBytes {
  public:
    explicit WipedBytes(size_t size) : bytes_(size) {}
    ~WipedBytes() {
        if (!bytes_.empty())
            SecureZeroMemory(bytes_.data(), bytes_.size());
    }
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;
    BYTE* data() { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

  private:
    std::vector<BYTE> bytes_;
};

// UTF-16LE bytes (a final NUL dropped) protected into hashText.
RdgPasswordOutcome Protect(const BYTE* plain, size_t size, wchar_t* hashText) {
    size_t chars = size / sizeof(wchar_t);
    if (chars > 0 && plain[2 * chars - 2] == 0 && plain[2 * chars - 1] == 0)
        --chars;
    if (size % sizeof(wchar_t) != 0 || chars == 0 || chars > kLongestPassword)
        return RdgPasswordOutcome::NotRead;
    WipedBuffer<wchar_t, kLongestPassword + 1> password;
    std::memcpy(password.data, plain, chars * sizeof(wchar_t));
    ProtectPassword(password.data, hashText);
    return hashText[0] ? RdgPasswordOutcome::Kept : RdgPasswordOutcome::NotRead;
}

RdgPasswordOutcome FromDataProtection(const std::vector<BYTE>& blob, wchar_t* hashText) {
    DATA_BLOB in{static_cast<DWORD>(blob.size()), const_cast<BYTE*>(blob.data())};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return RdgPasswordOutcome::NotRead;
    LocalMemory plain(true);
    plain.Take(out);
    return Protect(out.pbData, out.cbData, hashText);
}

RdgPasswordOutcome FromCertificate(const std::vector<BYTE>& blob, wchar_t* hashText) {
    UniqueCertStore store(CertOpenStore(
        CERT_STORE_PROV_SYSTEM_W, 0, 0,
        CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_OPEN_EXISTING_FLAG | CERT_STORE_READONLY_FLAG, L"MY"));
    if (!store)
        return RdgPasswordOutcome::NotRead;
    HCERTSTORE stores[] = {store.get()};
    CRYPT_DECRYPT_MESSAGE_PARA para{};
    para.cbSize = sizeof para;
    para.dwMsgAndCertEncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
    para.cCertStore = 1;
    para.rghCertStore = stores;
    DWORD size = 0;
    if (!CryptDecryptMessage(&para, blob.data(), static_cast<DWORD>(blob.size()), nullptr, &size, nullptr) ||
        size == 0)
        return RdgPasswordOutcome::NotRead;
    WipedBytes plain(size);
    if (!CryptDecryptMessage(&para, blob.data(), static_cast<DWORD>(blob.size()), plain.data(), &size,
                             nullptr))
        return RdgPasswordOutcome::NotRead;
    return Protect(plain.data(), size, hashText);
}

} // namespace

RdgPasswordOutcome ReadRdgPassword(const std::wstring& text, bool certificate, wchar_t* hashText) {
    hashText[0] = 0;
    if (text.empty())
        return RdgPasswordOutcome::None;
    size_t first = text.find_first_not_of(L" \t\r\n");
    size_t last = text.find_last_not_of(L" \t\r\n");
    std::vector<BYTE> blob;
    if (first == std::wstring::npos || !DecodeBase64(text.c_str() + first, last + 1 - first, blob))
        return RdgPasswordOutcome::NotRead;
    RdgPasswordOutcome outcome =
        certificate ? FromCertificate(blob, hashText) : FromDataProtection(blob, hashText);
    if (outcome != RdgPasswordOutcome::Kept)
        hashText[0] = 0;
    return outcome;
}
