#include "signing_support.h"

#include "certs/signing_certificate.h"

#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <vector>

namespace signing_test {

namespace {

HCERTSTORE OpenPersonal() {
    return CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"MY");
}

void DeleteContainer(const std::wstring& name) {
    HCRYPTPROV gone = 0;
    CryptAcquireContextW(&gone, name.c_str(), MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES, CRYPT_DELETEKEYSET);
}

std::wstring ContainerOf(PCCERT_CONTEXT certificate) {
    DWORD size = 0;
    if (!CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size))
        return L"";
    std::vector<BYTE> buffer(size);
    if (!CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, buffer.data(), &size))
        return L"";
    return reinterpret_cast<CRYPT_KEY_PROV_INFO*>(buffer.data())->pwszContainerName;
}

} // namespace

StoredCertificate::~StoredCertificate() {
    if (certificate_) {
        HCERTSTORE store = OpenPersonal();
        PCCERT_CONTEXT found = store ? CertFindCertificateInStore(store, X509_ASN_ENCODING, 0,
                                                                  CERT_FIND_EXISTING, certificate_, nullptr)
                                     : nullptr;
        if (found)
            CertDeleteCertificateFromStore(found); // frees found
        if (store) {
            CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr);
            CertCloseStore(store, 0);
        }
        CertFreeCertificateContext(certificate_);
    }
    if (!container_.empty())
        DeleteContainer(container_);
}

std::wstring StoredCertificate::Thumbprint() const {
    wchar_t thumbprint[kThumbprintChars];
    ThumbprintOf(certificate_, thumbprint);
    return thumbprint;
}

MadeCertificate::MadeCertificate() {
    wchar_t text[kSigningMessageChars] = L"";
    UniqueCertificate made = CreateSigningCertificate(text);
    message = text;
    if (made) {
        container_ = ContainerOf(made.get());
        certificate_ = made.release();
    }
}

std::wstring NewContainerName(const wchar_t* prefix) {
    static LONG counter = 0;
    return prefix + (L" " + std::to_wstring(GetCurrentProcessId())) + L" " +
           std::to_wstring(InterlockedIncrement(&counter));
}

CRYPT_KEY_PROV_INFO KeyInfoOf(const std::wstring& container, DWORD keySpec) {
    CRYPT_KEY_PROV_INFO info{};
    info.pwszContainerName = const_cast<wchar_t*>(container.c_str());
    info.pwszProvName = const_cast<wchar_t*>(MS_ENH_RSA_AES_PROV_W);
    info.dwProvType = PROV_RSA_AES;
    info.dwKeySpec = keySpec;
    return info;
}

PCCERT_CONTEXT MakeSelfSigned(const std::wstring& container, const std::wstring& subject, DWORD keySpec,
                              DWORD bits, SYSTEMTIME* start, SYSTEMTIME* end) {
    HCRYPTPROV provider = 0;
    HCRYPTKEY key = 0;
    if (!CryptAcquireContextW(&provider, container.c_str(), MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES,
                              CRYPT_NEWKEYSET))
        return nullptr;
    CryptGenKey(provider, keySpec, bits << 16, &key);
    BYTE encoded[256];
    DWORD encodedSize = sizeof encoded;
    CertStrToNameW(X509_ASN_ENCODING, subject.c_str(), CERT_X500_NAME_STR, nullptr, encoded, &encodedSize,
                   nullptr);
    CERT_NAME_BLOB name = {encodedSize, encoded};
    CRYPT_KEY_PROV_INFO info = KeyInfoOf(container, keySpec);
    CRYPT_ALGORITHM_IDENTIFIER algorithm = {const_cast<LPSTR>(szOID_RSA_SHA256RSA), {0, nullptr}};
    PCCERT_CONTEXT made =
        CertCreateSelfSignCertificate(provider, &name, 0, &info, &algorithm, start, end, nullptr);
    CryptDestroyKey(key);
    CryptReleaseContext(provider, 0);
    return made;
}

UnusableCertificate::UnusableCertificate(Unusable kind) {
    container_ = NewContainerName(L"Pelorin test");
    CRYPT_KEY_PROV_INFO info = KeyInfoOf(container_, AT_SIGNATURE);
    SYSTEMTIME start, end;
    GetSystemTime(&start);
    end = start;
    if (kind == Unusable::Expired) {
        start.wYear = static_cast<WORD>(start.wYear - 1);
        FILETIME yesterday;
        SystemTimeToFileTime(&end, &yesterday);
        ULARGE_INTEGER t{{yesterday.dwLowDateTime, yesterday.dwHighDateTime}};
        t.QuadPart -= 864000000000ULL;
        yesterday = {t.LowPart, t.HighPart};
        FileTimeToSystemTime(&yesterday, &end);
    } else {
        end.wYear = static_cast<WORD>(end.wYear + 1);
    }
    PCCERT_CONTEXT made =
        MakeSelfSigned(container_, L"CN=Pelorin test certificate", AT_SIGNATURE, 1024, &start, &end);
    if (!made)
        return;
    HCERTSTORE store = OpenPersonal();
    if (kind == Unusable::NoKey) {
        CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, made->pbCertEncoded, made->cbCertEncoded,
                                         CERT_STORE_ADD_REPLACE_EXISTING, &certificate_);
        CertSetCertificateContextProperty(certificate_, CERT_KEY_PROV_INFO_PROP_ID, 0, nullptr);
    } else {
        CertAddCertificateContextToStore(store, made, CERT_STORE_ADD_REPLACE_EXISTING, &certificate_);
        CertSetCertificateContextProperty(certificate_, CERT_KEY_PROV_INFO_PROP_ID, 0, &info);
    }
    CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr);
    CertCloseStore(store, 0);
    CertFreeCertificateContext(made);
    if (kind != Unusable::Expired)
        DeleteContainer(container_);
}

namespace {

std::vector<BYTE> EncodedName(const std::wstring& name) {
    DWORD size = 0;
    CertStrToNameW(X509_ASN_ENCODING, name.c_str(), CERT_X500_NAME_STR, nullptr, nullptr, &size, nullptr);
    std::vector<BYTE> encoded(size);
    if (!CertStrToNameW(X509_ASN_ENCODING, name.c_str(), CERT_X500_NAME_STR, nullptr, encoded.data(), &size,
                        nullptr))
        encoded.clear();
    encoded.resize(size);
    return encoded;
}

std::vector<BYTE> Encoded(LPCSTR type, const void* value) {
    DWORD size = 0;
    CryptEncodeObject(X509_ASN_ENCODING, type, value, nullptr, &size);
    std::vector<BYTE> encoded(size);
    if (!CryptEncodeObject(X509_ASN_ENCODING, type, value, encoded.data(), &size))
        encoded.clear();
    encoded.resize(size);
    return encoded;
}

} // namespace

ShapedCertificate::ShapedCertificate(const CertificateShape& shape) {
    HCRYPTPROV provider = 0;
    HCRYPTKEY key = 0;
    if (!CryptAcquireContextW(&provider, nullptr, MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
        return;
    std::vector<BYTE> publicKey;
    DWORD size = 0;
    if (CryptGenKey(provider, AT_SIGNATURE, 1024 << 16, &key) &&
        CryptExportPublicKeyInfo(provider, AT_SIGNATURE, X509_ASN_ENCODING, nullptr, &size)) {
        publicKey.resize(size);
        if (!CryptExportPublicKeyInfo(provider, AT_SIGNATURE, X509_ASN_ENCODING,
                                      reinterpret_cast<CERT_PUBLIC_KEY_INFO*>(publicKey.data()), &size))
            publicKey.clear();
    }
    std::vector<BYTE> subject = EncodedName(shape.subject),
                      issuer = EncodedName(shape.issuer.empty() ? shape.subject : shape.issuer);
    std::vector<std::vector<BYTE>> values;
    std::vector<CERT_EXTENSION> extensions;
    auto add = [&](LPCSTR oid, LPCSTR type, const void* value) {
        values.push_back(Encoded(type, value));
        extensions.push_back({const_cast<LPSTR>(oid),
                              FALSE,
                              {static_cast<DWORD>(values.back().size()), values.back().data()}});
    };
    values.reserve(4);
    std::vector<LPSTR> purposes;
    for (const char* purpose : shape.purposes)
        purposes.push_back(const_cast<LPSTR>(purpose));
    CERT_ENHKEY_USAGE usage = {static_cast<DWORD>(purposes.size()), purposes.data()};
    if (shape.usage)
        add(szOID_ENHANCED_KEY_USAGE, X509_ENHANCED_KEY_USAGE, &usage);
    CERT_BASIC_CONSTRAINTS2_INFO constraints = {shape.constraints == CertificateShape::kAuthority, FALSE, 0};
    if (shape.constraints != CertificateShape::kNoConstraints)
        add(szOID_BASIC_CONSTRAINTS2, X509_BASIC_CONSTRAINTS2, &constraints);
    CERT_ALT_NAME_ENTRY issuerAddress{};
    issuerAddress.dwAltNameChoice = CERT_ALT_NAME_URL;
    issuerAddress.pwszURL = const_cast<wchar_t*>(shape.issuerUrl.c_str());
    CERT_ACCESS_DESCRIPTION access = {const_cast<LPSTR>(szOID_PKIX_CA_ISSUERS), issuerAddress};
    CERT_AUTHORITY_INFO_ACCESS authority = {1, &access};
    if (!shape.issuerUrl.empty())
        add(szOID_AUTHORITY_INFO_ACCESS, X509_AUTHORITY_INFO_ACCESS, &authority);
    CERT_ALT_NAME_ENTRY listAddress{};
    listAddress.dwAltNameChoice = CERT_ALT_NAME_URL;
    listAddress.pwszURL = const_cast<wchar_t*>(shape.crlUrl.c_str());
    CRL_DIST_POINT point{};
    point.DistPointName.dwDistPointNameChoice = CRL_DIST_POINT_FULL_NAME;
    point.DistPointName.FullName = {1, &listAddress};
    CRL_DIST_POINTS_INFO points = {1, &point};
    if (!shape.crlUrl.empty())
        add(szOID_CRL_DIST_POINTS, X509_CRL_DIST_POINTS, &points);

    static LONG serial = 0;
    BYTE serialBytes[8] = {0x11, 0x22, 0x33, 0x44};
    LONG number = InterlockedIncrement(&serial) ^ static_cast<LONG>(GetCurrentProcessId() << 8);
    memcpy(serialBytes + 4, &number, sizeof number);
    CERT_INFO info{};
    info.dwVersion = CERT_V3;
    info.SerialNumber = {sizeof serialBytes, serialBytes};
    info.SignatureAlgorithm.pszObjId = const_cast<LPSTR>(szOID_RSA_SHA256RSA);
    info.Issuer = {static_cast<DWORD>(issuer.size()), issuer.data()};
    info.Subject = {static_cast<DWORD>(subject.size()), subject.data()};
    SYSTEMTIME now;
    GetSystemTime(&now);
    SystemTimeToFileTime(&now, &info.NotBefore);
    now.wYear = static_cast<WORD>(now.wYear + 1);
    SystemTimeToFileTime(&now, &info.NotAfter);
    if (!publicKey.empty())
        info.SubjectPublicKeyInfo = *reinterpret_cast<CERT_PUBLIC_KEY_INFO*>(publicKey.data());
    info.cExtension = static_cast<DWORD>(extensions.size());
    info.rgExtension = extensions.data();
    std::vector<BYTE> der;
    size = 0;
    if (!publicKey.empty() &&
        CryptSignAndEncodeCertificate(provider, AT_SIGNATURE, X509_ASN_ENCODING, X509_CERT_TO_BE_SIGNED,
                                      &info, &info.SignatureAlgorithm, nullptr, nullptr, &size)) {
        der.resize(size);
        if (!CryptSignAndEncodeCertificate(provider, AT_SIGNATURE, X509_ASN_ENCODING, X509_CERT_TO_BE_SIGNED,
                                           &info, &info.SignatureAlgorithm, nullptr, der.data(), &size))
            der.clear();
        der.resize(size);
    }
    if (key)
        CryptDestroyKey(key);
    CryptReleaseContext(provider, 0);
    if (der.empty())
        return;
    HCERTSTORE store = OpenPersonal();
    if (!store)
        return;
    CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                     CERT_STORE_ADD_REPLACE_EXISTING, &certificate_);
    CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr);
    CertCloseStore(store, 0);
}

Lines FileLines(const std::vector<unsigned char>& bytes) {
    Lines lines;
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE)
        return lines;
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::wstring MessageFromScope(const Lines& lines, const std::wstring& scopeLine) {
    const std::wstring head = L"signscope:s:";
    if (scopeLine.compare(0, head.size(), head) != 0)
        return L"";
    std::wstring names = scopeLine.substr(head.size());
    std::wstring message;
    size_t start = 0;
    while (!names.empty() && start <= names.size()) {
        size_t end = names.find(L',', start);
        if (end == std::wstring::npos)
            end = names.size();
        std::wstring key = names.substr(start, end - start);
        for (wchar_t& c : key)
            c = static_cast<wchar_t>(towlower(c));
        key += L':';
        bool found = false;
        for (const std::wstring& line : lines)
            if (line.compare(0, key.size(), key) == 0) {
                message += line + L"\r\n";
                found = true;
                break;
            }
        if (!found)
            return L"";
        start = end + 1;
    }
    return message + scopeLine + L"\r\n" + L'\0';
}

std::vector<BYTE> DerOf(const std::wstring& signatureLine) {
    const std::wstring head = L"signature:s:";
    if (signatureLine.compare(0, head.size(), head) != 0)
        return {};
    std::wstring base64 = signatureLine.substr(head.size());
    DWORD size = 0;
    if (!CryptStringToBinaryW(base64.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr))
        return {};
    std::vector<BYTE> blob(size);
    if (!CryptStringToBinaryW(base64.c_str(), 0, CRYPT_STRING_BASE64, blob.data(), &size, nullptr, nullptr) ||
        size < 12)
        return {};
    DWORD header[3];
    memcpy(header, blob.data(), 12);
    if (header[0] != 0x00010001u || header[1] != 1u || header[2] != size - 12)
        return {};
    return std::vector<BYTE>(blob.begin() + 12, blob.begin() + size);
}

bool Verifies(const std::vector<BYTE>& der, const std::wstring& message, std::wstring* signer) {
    if (der.empty() || message.empty())
        return false;
    CRYPT_VERIFY_MESSAGE_PARA para{};
    para.cbSize = sizeof para;
    para.dwMsgAndCertEncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
    const BYTE* parts[] = {reinterpret_cast<const BYTE*>(message.data())};
    DWORD sizes[] = {static_cast<DWORD>(message.size() * sizeof(wchar_t))};
    PCCERT_CONTEXT certificate = nullptr;
    bool verified = CryptVerifyDetachedMessageSignature(&para, 0, der.data(), static_cast<DWORD>(der.size()),
                                                        1, parts, sizes, &certificate) != FALSE;
    if (signer) {
        wchar_t thumbprint[kThumbprintChars] = L"";
        ThumbprintOf(certificate, thumbprint);
        *signer = thumbprint;
    }
    if (certificate)
        CertFreeCertificateContext(certificate);
    return verified;
}

std::string SignedFileProblem(const std::vector<unsigned char>& bytes, std::wstring* signer) {
    Lines lines = FileLines(bytes);
    if (lines.size() < 3)
        return "not a connection file with a scope and a signature";
    const std::wstring &scope = lines[lines.size() - 2], &signature = lines.back();
    if (scope.rfind(L"signscope:s:", 0) != 0 || signature.rfind(L"signature:s:", 0) != 0)
        return "the last two lines are not the scope and the signature";
    std::vector<BYTE> der = DerOf(signature);
    if (der.empty())
        return "the signature line holds no signature the client can read";
    Lines settings(lines.begin(), lines.end() - 2);
    std::wstring message = MessageFromScope(settings, scope);
    if (message.empty())
        return "the scope names a line the file does not have";
    if (!Verifies(der, message, signer))
        return "the signature does not verify";
    return "";
}

} // namespace signing_test
