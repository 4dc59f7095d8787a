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

// The content of an enveloped message, opened with the key of a recipient
// whose certificate, with its private key, is in the user's personal store.
// Read through the message functions, which every crypt32 has (Wine's lacks
// CryptDecryptMessage).
RdgPasswordOutcome FromCertificate(const std::vector<BYTE>& blob, wchar_t* hashText) {
    constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
    UniqueCertStore store(CertOpenStore(
        CERT_STORE_PROV_SYSTEM_W, 0, 0,
        CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_OPEN_EXISTING_FLAG | CERT_STORE_READONLY_FLAG, L"MY"));
    UniqueCryptMessage message(CryptMsgOpenToDecode(kEncoding, 0, 0, 0, nullptr, nullptr));
    if (!store || !message ||
        !CryptMsgUpdate(message.get(), blob.data(), static_cast<DWORD>(blob.size()), TRUE))
        return RdgPasswordOutcome::NotRead;
    DWORD type = 0;
    DWORD size = sizeof type;
    DWORD recipients = 0;
    DWORD countSize = sizeof recipients;
    if (!CryptMsgGetParam(message.get(), CMSG_TYPE_PARAM, 0, &type, &size) || type != CMSG_ENVELOPED ||
        !CryptMsgGetParam(message.get(), CMSG_RECIPIENT_COUNT_PARAM, 0, &recipients, &countSize))
        return RdgPasswordOutcome::NotRead;
    bool opened = false;
    // The key stays open until the message, which may use it, is read.
    UniqueCryptProvider provider;
    for (DWORD index = 0; index < recipients && !opened; ++index) {
        DWORD infoSize = 0;
        if (!CryptMsgGetParam(message.get(), CMSG_RECIPIENT_INFO_PARAM, index, nullptr, &infoSize))
            continue;
        std::vector<BYTE> info(infoSize);
        if (!CryptMsgGetParam(message.get(), CMSG_RECIPIENT_INFO_PARAM, index, info.data(), &infoSize))
            continue;
        UniqueCertificate certificate(CertGetSubjectCertificateFromStore(
            store.get(), kEncoding, reinterpret_cast<PCERT_INFO>(info.data())));
        HCRYPTPROV_OR_NCRYPT_KEY_HANDLE key = 0;
        DWORD keySpec = 0;
        BOOL release = FALSE;
        if (!certificate ||
            !CryptAcquireCertificatePrivateKey(certificate.get(), 0, nullptr, &key, &keySpec, &release))
            continue;
        if (release)
            provider.reset(static_cast<HCRYPTPROV>(key));
        CMSG_CTRL_DECRYPT_PARA decrypt{};
        decrypt.cbSize = sizeof decrypt;
        decrypt.hCryptProv = static_cast<HCRYPTPROV>(key);
        decrypt.dwKeySpec = keySpec;
        decrypt.dwRecipientIndex = index;
        opened = CryptMsgControl(message.get(), 0, CMSG_CTRL_DECRYPT, &decrypt) != FALSE;
    }
    DWORD plainSize = 0;
    if (!opened || !CryptMsgGetParam(message.get(), CMSG_CONTENT_PARAM, 0, nullptr, &plainSize) ||
        plainSize == 0)
        return RdgPasswordOutcome::NotRead;
    WipedBytes plain(plainSize);
    if (!CryptMsgGetParam(message.get(), CMSG_CONTENT_PARAM, 0, plain.data(), &plainSize))
        return RdgPasswordOutcome::NotRead;
    return Protect(plain.data(), plainSize, hashText);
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
