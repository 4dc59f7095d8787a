#include "certs/signing_certificate.h"
#include "certs/cms_signature.h"
#include "ground/numbers.h"
#include "ground/seams.h"
#include "ground/text.h"

#include <objbase.h>

#include <iterator>
#include <new>
#include <vector>

namespace {

const wchar_t kProvider[] = MS_ENH_RSA_AES_PROV_W;
constexpr DWORD kKeyBits = 2048;
constexpr WORD kValidYears = 5;

// To read, the store as it is (a profile may not have one yet); to add, made when missing.
UniqueCertStore OpenPersonalStore(bool adding) {
    DWORD flags = CERT_SYSTEM_STORE_CURRENT_USER | (adding ? 0 : CERT_STORE_OPEN_EXISTING_FLAG);
    return UniqueCertStore(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, flags, L"MY"));
}

void Say(wchar_t (&message)[kSigningMessageChars], const wchar_t* text, DWORD error = ERROR_SUCCESS) {
    if (error == ERROR_SUCCESS) {
        CopyText(message, text);
        return;
    }
    FormatText(message, kSigningMessageChars, L"%s (error 0x%08lX)", text, static_cast<unsigned long>(error));
}

// A value of the DER encoder into out.
bool Encode(LPCSTR type, const void* value, std::vector<BYTE>& out) {
    DWORD size = 0;
    if (!CryptEncodeObject(X509_ASN_ENCODING, type, value, nullptr, &size))
        return false;
    out.resize(size);
    if (!CryptEncodeObject(X509_ASN_ENCODING, type, value, out.data(), &size))
        return false;
    out.resize(size);
    return true;
}

// "Pelorin (user on COMPUTER)" as the certificate's subject, common name and
// organisation.
bool SubjectName(std::vector<BYTE>& encoded) {
    wchar_t user[257] = L"";
    DWORD userChars = static_cast<DWORD>(std::size(user));
    if (!GetUserNameW(user, &userChars))
        CopyText(user, L"user");
    wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = L"";
    DWORD computerChars = static_cast<DWORD>(std::size(computer));
    if (!GetComputerNameW(computer, &computerChars))
        CopyText(computer, L"computer");
    wchar_t common[400];
    FormatText(common, std::size(common), L"Pelorin (%s on %s)", user, computer);

    CERT_RDN_ATTR attributes[2] = {};
    attributes[0].pszObjId = const_cast<LPSTR>(szOID_COMMON_NAME);
    attributes[0].dwValueType = CERT_RDN_UNICODE_STRING;
    attributes[0].Value.pbData = reinterpret_cast<BYTE*>(common);
    attributes[0].Value.cbData = static_cast<DWORD>(wcslen(common) * sizeof(wchar_t));
    wchar_t organisation[] = L"Pelorin";
    attributes[1].pszObjId = const_cast<LPSTR>(szOID_ORGANIZATION_NAME);
    attributes[1].dwValueType = CERT_RDN_UNICODE_STRING;
    attributes[1].Value.pbData = reinterpret_cast<BYTE*>(organisation);
    attributes[1].Value.cbData = static_cast<DWORD>(wcslen(organisation) * sizeof(wchar_t));
    CERT_RDN rdns[2] = {{1, &attributes[0]}, {1, &attributes[1]}};
    CERT_NAME_INFO name = {2, rdns};
    return Encode(X509_UNICODE_NAME, &name, encoded);
}

// A key container name of its own for each certificate made.
void ContainerName(wchar_t (&name)[64]) {
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid))) {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        guid.Data1 = now.dwLowDateTime;
        guid.Data2 = static_cast<WORD>(now.dwHighDateTime);
        guid.Data3 = static_cast<WORD>(GetCurrentProcessId());
    }
    FormatText(name, std::size(name), L"Pelorin-%08lX-%04X-%04X-%02X%02X%02X%02X%02X%02X%02X%02X",
               static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
               guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}

// The record of the last launch's problem, and the key kept between
// launches: each under its own lock.
CriticalSection& ProblemSection() {
    static CriticalSection section;
    return section;
}
LaunchProblem g_problem = LaunchProblem::None;     // guarded by ProblemSection
wchar_t g_problemText[kSigningMessageChars] = L""; // guarded by ProblemSection

void NoteProblem(LaunchProblem problem, const wchar_t* message) {
    SectionGuard lock(ProblemSection());
    g_problem = problem;
    CopyText(g_problemText, message ? message : L"");
}

CriticalSection& KeySection() {
    static CriticalSection section;
    return section;
}
// The certificate found, checked and with its key acquired silently by the
// last launch that signed; null until then and once forgotten.
std::shared_ptr<const ReadySigningKey>& KeptKey() { // guarded by KeySection
    static std::shared_ptr<const ReadySigningKey> kept;
    return kept;
}
KeyEra g_keyEra = 0; // guarded by KeySection; never kCurrentKeyEra

// Errors of a key that would have asked the user (for a PIN, a card or a
// confirmation) and was not allowed to.
bool WouldPrompt(DWORD error) {
    return error == static_cast<DWORD>(NTE_SILENT_CONTEXT) ||
           error == static_cast<DWORD>(SCARD_W_CARD_NOT_AUTHENTICATED);
}

bool SameThumbprint(const wchar_t* a, const wchar_t* b) {
    return _wcsicmp(a, b) == 0;
}

} // namespace

void SayKeyCannotSign(wchar_t (&message)[kSigningMessageChars], DWORD error) {
    if (WouldPrompt(error))
        FormatText(message, kSigningMessageChars,
                   L"The certificate's private key asks for a PIN or a confirmation, and a connection signs "
                   L"without asking (error 0x%08lX). Export signs with the key's prompt.",
                   static_cast<unsigned long>(error));
    else
        Say(message, L"The certificate's private key cannot sign", error);
}

void ThumbprintOf(PCCERT_CONTEXT certificate, wchar_t (&thumbprint)[kThumbprintChars]) {
    thumbprint[0] = 0;
    BYTE hash[20];
    DWORD size = sizeof hash;
    if (!certificate ||
        !CertGetCertificateContextProperty(certificate, CERT_SHA1_HASH_PROP_ID, hash, &size) ||
        size != sizeof hash)
        return;
    BytesToHex(thumbprint, kThumbprintChars, hash, size);
}

bool IsThumbprint(const wchar_t* text) {
    if (!text)
        return false;
    BYTE hash[20];
    return ParseHexBytes(std::wstring_view(text, wcsnlen(text, kThumbprintChars)), hash, sizeof hash);
}

UniqueCertificate FindSigningCertificate(const wchar_t* thumbprint) {
    BYTE hash[20];
    if (!thumbprint || !ParseHexBytes(std::wstring_view(thumbprint, wcsnlen(thumbprint, kThumbprintChars)),
                                      hash, sizeof hash))
        return UniqueCertificate();
    UniqueCertStore store = OpenPersonalStore(false);
    if (!store)
        return UniqueCertificate();
    CRYPT_HASH_BLOB blob = {sizeof hash, hash};
    return UniqueCertificate(
        CertFindCertificateInStore(store.get(), X509_ASN_ENCODING, 0, CERT_FIND_SHA1_HASH, &blob, nullptr));
}

namespace {

// The checks before any signature: a certificate, within its validity
// period, naming a private key.
bool MaySign(PCCERT_CONTEXT certificate, wchar_t (&message)[kSigningMessageChars]) {
    message[0] = 0;
    if (!certificate) {
        Say(message, L"No certificate is chosen.");
        return false;
    }
    LONG validity = CertVerifyTimeValidity(nullptr, certificate->pCertInfo);
    if (validity > 0) {
        Say(message, L"The signing certificate has expired.");
        return false;
    }
    if (validity < 0) {
        Say(message, L"The signing certificate is not valid yet.");
        return false;
    }
    DWORD size = 0;
    if (!CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size)) {
        Say(message, L"The certificate has no private key on this computer, so it cannot sign.");
        return false;
    }
    return true;
}

} // namespace

DWORD AcquireSigningKey(PCCERT_CONTEXT certificate, KeyPrompt prompt, UniqueCryptProvider& provider,
                        DWORD& keySpec) {
    provider.reset();
    keySpec = 0;
    if (!certificate)
        return static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    DWORD flags = CRYPT_ACQUIRE_COMPARE_KEY_FLAG;
    if (prompt == KeyPrompt::Never) {
        flags |= CRYPT_ACQUIRE_SILENT_FLAG;
        if (CurrentSeams().refuseSilentKeys)
            return static_cast<DWORD>(NTE_SILENT_CONTEXT);
    }
    HCRYPTPROV_OR_NCRYPT_KEY_HANDLE raw = 0;
    BOOL callerFrees = FALSE;
    // Without CRYPT_ACQUIRE_ALLOW_NCRYPT_KEY_FLAG the handle is always a
    // CryptoAPI provider, which the message functions sign with.
    if (!CryptAcquireCertificatePrivateKey(certificate, flags, nullptr, &raw, &keySpec, &callerFrees))
        return GetLastError();
    if (!callerFrees) { // kept by the certificate's own context: take a reference of ours
        if (!CryptContextAddRef(static_cast<HCRYPTPROV>(raw), nullptr, 0))
            return GetLastError();
    }
    provider.reset(static_cast<HCRYPTPROV>(raw));
    return ERROR_SUCCESS;
}

bool CanSign(PCCERT_CONTEXT certificate, wchar_t (&message)[kSigningMessageChars]) {
    if (!MaySign(certificate, message))
        return false;
    UniqueCryptProvider provider;
    DWORD keySpec = 0;
    DWORD error = AcquireSigningKey(certificate, KeyPrompt::Allowed, provider, keySpec);
    static const BYTE probe[] = {'P', 0, 0, 0};
    std::vector<BYTE> der;
    if (error == ERROR_SUCCESS)
        error = SignDetached({certificate, provider.get(), keySpec}, probe, sizeof probe, der);
    if (error != ERROR_SUCCESS) {
        Say(message, L"The certificate's private key cannot sign", error);
        return false;
    }
    return true;
}

UniqueCertificate SigningCertificateFor(const wchar_t* thumbprint, wchar_t (&message)[kSigningMessageChars]) {
    UniqueCertificate certificate = FindSigningCertificate(thumbprint);
    if (!certificate) {
        FormatText(message, kSigningMessageChars,
                   L"The signing certificate %s is no longer in your personal certificate store.",
                   thumbprint ? thumbprint : L"");
        return certificate;
    }
    if (!CanSign(certificate.get(), message))
        certificate.reset();
    return certificate;
}

KeyEra CurrentKeyEra() {
    SectionGuard lock(KeySection());
    return g_keyEra;
}

std::shared_ptr<const ReadySigningKey> SigningKeyFor(const wchar_t* thumbprint, KeyPrompt prompt,
                                                     wchar_t (&message)[kSigningMessageChars], KeyEra era) {
    message[0] = 0;
    if (!thumbprint)
        thumbprint = L"";
    if (prompt == KeyPrompt::Allowed || !CurrentSeams().refuseSilentKeys) {
        SectionGuard lock(KeySection());
        std::shared_ptr<const ReadySigningKey>& kept = KeptKey();
        if (kept && SameThumbprint(kept->thumbprint, thumbprint)) {
            // Found and checked before; only its time may have run out since.
            if (CertVerifyTimeValidity(nullptr, kept->certificate.get()->pCertInfo) == 0)
                return kept;
            kept.reset();
        }
    }
    UniqueCertificate certificate = FindSigningCertificate(thumbprint);
    if (!certificate) {
        FormatText(message, kSigningMessageChars,
                   L"The signing certificate %s is no longer in your personal certificate store.",
                   thumbprint);
        return nullptr;
    }
    if (!MaySign(certificate.get(), message))
        return nullptr;
    std::shared_ptr<ReadySigningKey> ready;
    try {
        ready = std::make_shared<ReadySigningKey>();
    } catch (const std::bad_alloc&) {
        Say(message, L"Memory ran out while signing.");
        return nullptr;
    }
    DWORD error = AcquireSigningKey(certificate.get(), prompt, ready->provider, ready->keySpec);
    if (error != ERROR_SUCCESS) {
        SayKeyCannotSign(message, error);
        return nullptr;
    }
    CopyText(ready->thumbprint, thumbprint);
    ready->certificate = std::move(certificate);
    // Only a key acquired silently is kept: the worker must never sign with
    // one that may still ask. A launch of an era that a stop has ended keeps
    // nothing.
    if (prompt == KeyPrompt::Never) {
        std::shared_ptr<const ReadySigningKey> replaced; // released outside the lock
        SectionGuard lock(KeySection());
        if (era == kCurrentKeyEra || era == g_keyEra) {
            replaced = std::move(KeptKey());
            KeptKey() = ready;
        }
    }
    return ready;
}

void ForgetSigningKey(const ReadySigningKey* only) {
    std::shared_ptr<const ReadySigningKey> gone; // released outside the lock
    SectionGuard lock(KeySection());
    if (!only || KeptKey().get() == only)
        gone.swap(KeptKey());
}

void EndKeyEra() {
    std::shared_ptr<const ReadySigningKey> gone; // released outside the lock
    SectionGuard lock(KeySection());
    gone.swap(KeptKey());
    g_keyEra = g_keyEra + 1 == kCurrentKeyEra ? 0 : g_keyEra + 1;
}

UniqueCertificate CreateSigningCertificate(wchar_t (&message)[kSigningMessageChars]) {
    message[0] = 0;
    wchar_t container[64];
    ContainerName(container);
    bool keep = false;
    struct Dropped { // the container goes again, once closed, unless a stored certificate uses it
        const wchar_t* name;
        const bool& keep;
        ~Dropped() {
            HCRYPTPROV gone = 0;
            if (!keep)
                CryptAcquireContextW(&gone, name, kProvider, PROV_RSA_AES, CRYPT_DELETEKEYSET);
        }
    } dropped{container, keep};
    UniqueCryptProvider provider;
    if (!CryptAcquireContextW(provider.put(), container, kProvider, PROV_RSA_AES, CRYPT_NEWKEYSET)) {
        Say(message, L"No key container could be made for the certificate", GetLastError());
        return UniqueCertificate();
    }

    UniqueCryptKey key;
    // Not CRYPT_EXPORTABLE: the private key cannot leave the container.
    if (!CryptGenKey(provider.get(), AT_SIGNATURE, kKeyBits << 16, key.put())) {
        Say(message, L"No RSA key could be made for the certificate", GetLastError());
        return UniqueCertificate();
    }

    // As narrow as signing connection files allows: no certificate
    // authority, so that in the trusted roots it vouches for nothing but
    // itself, and server authentication its only purpose.
    std::vector<BYTE> subject, keyUsage, extendedUsage, basic;
    BYTE usageBits = CERT_DIGITAL_SIGNATURE_KEY_USAGE;
    CRYPT_BIT_BLOB usage = {1, &usageBits, 0};
    LPSTR purposes[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
    CERT_ENHKEY_USAGE enhanced = {1, purposes};
    CERT_BASIC_CONSTRAINTS2_INFO constraints = {FALSE, FALSE, 0};
    if (!SubjectName(subject) || !Encode(X509_KEY_USAGE, &usage, keyUsage) ||
        !Encode(X509_ENHANCED_KEY_USAGE, &enhanced, extendedUsage) ||
        !Encode(X509_BASIC_CONSTRAINTS2, &constraints, basic)) {
        Say(message, L"The certificate's fields could not be encoded", GetLastError());
        return UniqueCertificate();
    }
    CERT_EXTENSION extensions[3] = {
        {const_cast<LPSTR>(szOID_BASIC_CONSTRAINTS2), TRUE, {static_cast<DWORD>(basic.size()), basic.data()}},
        {const_cast<LPSTR>(szOID_KEY_USAGE), TRUE, {static_cast<DWORD>(keyUsage.size()), keyUsage.data()}},
        {const_cast<LPSTR>(szOID_ENHANCED_KEY_USAGE),
         FALSE,
         {static_cast<DWORD>(extendedUsage.size()), extendedUsage.data()}},
    };
    CERT_EXTENSIONS extensionList = {3, extensions};
    CERT_NAME_BLOB subjectBlob = {static_cast<DWORD>(subject.size()), subject.data()};

    CRYPT_KEY_PROV_INFO keyInfo{};
    keyInfo.pwszContainerName = container;
    keyInfo.pwszProvName = const_cast<LPWSTR>(kProvider);
    keyInfo.dwProvType = PROV_RSA_AES;
    keyInfo.dwKeySpec = AT_SIGNATURE;
    CRYPT_ALGORITHM_IDENTIFIER algorithm = {const_cast<LPSTR>(szOID_RSA_SHA256RSA), {0, nullptr}};

    SYSTEMTIME start, end;
    GetSystemTime(&start);
    end = start;
    end.wYear = static_cast<WORD>(end.wYear + kValidYears);
    if (end.wMonth == 2 && end.wDay == 29)
        end.wDay = 28;

    UniqueCertificate made(CertCreateSelfSignCertificate(provider.get(), &subjectBlob, 0, &keyInfo,
                                                         &algorithm, &start, &end, &extensionList));
    if (!made) {
        Say(message, L"The certificate could not be made", GetLastError());
        return made;
    }
    UniqueCertStore store = OpenPersonalStore(true);
    UniqueCertificate result;
    if (!store ||
        !CertAddCertificateContextToStore(store.get(), made.get(), CERT_STORE_ADD_NEW, result.put())) {
        Say(message, L"The certificate could not be added to your personal store", GetLastError());
        return UniqueCertificate();
    }
    // The stored copy names its key, whatever the system copied over.
    CertSetCertificateContextProperty(result.get(), CERT_KEY_PROV_INFO_PROP_ID, 0, &keyInfo);
    CRYPT_DATA_BLOB friendly = {sizeof L"Pelorin connection files",
                                reinterpret_cast<BYTE*>(const_cast<wchar_t*>(L"Pelorin connection files"))};
    CertSetCertificateContextProperty(result.get(), CERT_FRIENDLY_NAME_PROP_ID, 0, &friendly);
    // Written through at once, for whoever opens the store next.
    CertControlStore(store.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
    keep = true;
    return result;
}

void NoteSigningFailure(const wchar_t* message) {
    NoteProblem(LaunchProblem::Unsigned, message);
}

void NoteFileNotWritten(const wchar_t* message) {
    NoteProblem(LaunchProblem::NotWritten, message);
}

void NoteSigningSuccess() {
    NoteProblem(LaunchProblem::None, L"");
}

void NoteFileWritten() {
    SectionGuard lock(ProblemSection());
    if (g_problem == LaunchProblem::NotWritten) {
        g_problem = LaunchProblem::None;
        g_problemText[0] = 0;
    }
}

LaunchProblem LastLaunchProblem(wchar_t (&message)[kSigningMessageChars]) {
    SectionGuard lock(ProblemSection());
    CopyText(message, g_problemText);
    return g_problem;
}

bool LastSigningFailure(wchar_t (&message)[kSigningMessageChars]) {
    if (LastLaunchProblem(message) == LaunchProblem::Unsigned)
        return true;
    message[0] = 0;
    return false;
}
