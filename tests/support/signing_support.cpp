#include "signing_support.h"

#include "launch/signing_certificate.h"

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

UnusableCertificate::UnusableCertificate(Unusable kind) {
    static LONG counter = 0;
    container_ = L"Pelorin test " + std::to_wstring(GetCurrentProcessId()) + L" " +
                 std::to_wstring(InterlockedIncrement(&counter));
    HCRYPTPROV provider = 0;
    HCRYPTKEY key = 0;
    if (!CryptAcquireContextW(&provider, container_.c_str(), MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES,
                              CRYPT_NEWKEYSET))
        return;
    CryptGenKey(provider, AT_SIGNATURE, 1024 << 16, &key);
    BYTE encoded[256];
    DWORD encodedSize = sizeof encoded;
    CertStrToNameW(X509_ASN_ENCODING, L"CN=Pelorin test certificate", CERT_X500_NAME_STR, nullptr, encoded,
                   &encodedSize, nullptr);
    CERT_NAME_BLOB subject = {encodedSize, encoded};
    CRYPT_KEY_PROV_INFO info{};
    info.pwszContainerName = const_cast<wchar_t*>(container_.c_str());
    info.pwszProvName = const_cast<wchar_t*>(MS_ENH_RSA_AES_PROV_W);
    info.dwProvType = PROV_RSA_AES;
    info.dwKeySpec = AT_SIGNATURE;
    CRYPT_ALGORITHM_IDENTIFIER algorithm = {const_cast<LPSTR>(szOID_RSA_SHA256RSA), {0, nullptr}};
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
        CertCreateSelfSignCertificate(provider, &subject, 0, &info, &algorithm, &start, &end, nullptr);
    CryptDestroyKey(key);
    CryptReleaseContext(provider, 0);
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

} // namespace signing_test
