#include "certs/publisher_trust.h"
#include "certs/signing_certificate.h"
#include "ground/handles.h"
#include "ground/numbers.h"
#include "ground/seams.h"
#include "ground/text.h"

#include <shellapi.h>

#include <iterator>
#include <vector>

const wchar_t kPublisherPolicyKey[] = L"SOFTWARE\\Policies\\Microsoft\\Windows NT\\Terminal Services";
const wchar_t kPublisherPolicyValue[] = L"TrustedCertThumbprints";

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// One entry of a list, without its blanks, in upper case.
std::wstring Normalised(const wchar_t* begin, const wchar_t* end) {
    std::wstring out;
    for (const wchar_t* p = begin; p < end; ++p)
        if (!IsBlank(*p))
            out += static_cast<wchar_t>(*p >= L'a' && *p <= L'z' ? *p - L'a' + L'A' : *p);
    return out;
}

// The 64-bit view, where the client reads; the policies key is shared anyway.
constexpr REGSAM kView = KEY_WOW64_64KEY;

// The longest merged value the registry tool is given: its command line, with
// the program's path and the fixed arguments, stays within the 32,767
// characters a process's command line may have.
constexpr size_t kMostListChars = 30000;

// What a value may hold to go on the registry tool's command line: entries of
// either form, separated by commas, spaced as an administrator may have
// typed them. No quote, backslash or other character that the command line's
// rules could read as more than text.
bool IsListCharacter(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L' ' ||
           c == L',' || c == L':';
}

std::wstring ValueName(HKEY root) {
    return std::wstring(root == HKEY_LOCAL_MACHINE ? L"HKEY_LOCAL_MACHINE\\" : L"HKEY_CURRENT_USER\\") +
           kPublisherPolicyKey + L"\\" + kPublisherPolicyValue;
}

const wchar_t* TypeName(DWORD type) {
    switch (type) {
    case REG_EXPAND_SZ:
        return L"REG_EXPAND_SZ";
    case REG_MULTI_SZ:
        return L"REG_MULTI_SZ";
    case REG_DWORD:
        return L"REG_DWORD";
    case REG_QWORD:
        return L"REG_QWORD";
    case REG_BINARY:
        return L"REG_BINARY";
    case REG_NONE:
        return L"REG_NONE";
    default:
        return nullptr;
    }
}

std::wstring Reason(HKEY root, const wchar_t* format, unsigned long detail = 0) {
    wchar_t text[400];
    FormatText(text, std::size(text), format, ValueName(root).c_str(), detail);
    return text;
}

// One extension of certificate decoded into out; false when it is missing
// or cannot be read.
bool DecodedExtension(PCCERT_CONTEXT certificate, LPCSTR oid, LPCSTR type, std::vector<BYTE>& out,
                      bool& critical) {
    const CERT_INFO& info = *certificate->pCertInfo;
    PCERT_EXTENSION extension = CertFindExtension(oid, info.cExtension, info.rgExtension);
    if (!extension)
        return false;
    critical = extension->fCritical != FALSE;
    DWORD size = 0;
    if (!CryptDecodeObject(X509_ASN_ENCODING, type, extension->Value.pbData, extension->Value.cbData, 0,
                           nullptr, &size))
        return false;
    out.assign(size, 0);
    return CryptDecodeObject(X509_ASN_ENCODING, type, extension->Value.pbData, extension->Value.cbData, 0,
                             out.data(), &size) != FALSE;
}

UniqueCertStore OpenUserRoots() {
    return UniqueCertStore(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root"));
}

// Windows' question, then the certificate among the user's trusted roots.
DWORD AddToUserRoots(PCCERT_CONTEXT certificate) {
    UniqueCertStore root = OpenUserRoots();
    if (!root)
        return GetLastError();
    if (!CertAddCertificateContextToStore(root.get(), certificate, CERT_STORE_ADD_USE_EXISTING, nullptr))
        return GetLastError();
    CertControlStore(root.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
    return ERROR_SUCCESS;
}

// The system's consent prompt, then the program with administrator rights.
DWORD RunAsAdministrator(HWND owner, const wchar_t* program, const wchar_t* parameters, HANDLE& process) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = L"runas";
    info.lpFile = program;
    info.lpParameters = parameters;
    info.nShow = SW_HIDE;
    if (!ShellExecuteExW(&info))
        return GetLastError();
    process = info.hProcess;
    return ERROR_SUCCESS;
}

// How every chain is built: from the cache only, without the issuers'
// addresses or the roots' update, and with no revocation check (none is
// asked for, so none goes online).
constexpr DWORD kLocalChainFlags =
    CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL | CERT_CHAIN_DISABLE_AIA | CERT_CHAIN_DISABLE_AUTH_ROOT_AUTO_UPDATE;

} // namespace

bool ThumbprintsOf(PCCERT_CONTEXT certificate, PublisherThumbprints& thumbprints) {
    thumbprints.sha1[0] = thumbprints.sha256[0] = 0;
    if (!certificate)
        return false;
    BYTE sha1[20], sha256[32];
    DWORD size1 = sizeof sha1, size256 = sizeof sha256;
    if (!CryptHashCertificate2(L"SHA1", 0, nullptr, certificate->pbCertEncoded, certificate->cbCertEncoded,
                               sha1, &size1) ||
        size1 != sizeof sha1 ||
        !CryptHashCertificate2(L"SHA256", 0, nullptr, certificate->pbCertEncoded, certificate->cbCertEncoded,
                               sha256, &size256) ||
        size256 != sizeof sha256)
        return false;
    BytesToHex(thumbprints.sha1, std::size(thumbprints.sha1), sha1, size1);
    CopyText(thumbprints.sha256, L"sha256:");
    BytesToHex(thumbprints.sha256 + 7, std::size(thumbprints.sha256) - 7, sha256, size256);
    return true;
}

bool ListsThumbprint(const wchar_t* listed, const wchar_t* entry) {
    if (!listed || !entry)
        return false;
    std::wstring wanted = Normalised(entry, entry + wcslen(entry));
    if (wanted.empty())
        return false;
    const wchar_t* start = listed;
    for (const wchar_t* p = listed;; ++p) {
        if (*p == L',' || *p == 0) {
            if (Normalised(start, p) == wanted)
                return true;
            if (*p == 0)
                return false;
            start = p + 1;
        }
    }
}

bool ListsCertificate(const wchar_t* listed, const PublisherThumbprints& thumbprints) {
    return ListsThumbprint(listed, thumbprints.sha1) || ListsThumbprint(listed, thumbprints.sha256);
}

std::wstring MergeThumbprints(const wchar_t* listed, const PublisherThumbprints& thumbprints) {
    std::wstring merged = listed ? listed : L"";
    for (const wchar_t* entry : {thumbprints.sha1, thumbprints.sha256}) {
        if (!entry[0] || ListsThumbprint(merged.c_str(), entry))
            continue;
        while (!merged.empty() && (IsBlank(merged.back()) || merged.back() == L','))
            merged.pop_back();
        if (!merged.empty())
            merged += L',';
        merged += entry;
    }
    return merged;
}

PolicyRead ReadPolicyThumbprints(HKEY root, std::wstring& listed, std::wstring& refusal) {
    listed.clear();
    refusal.clear();
    UniqueRegistryKey key;
    LONG opened = RegOpenKeyExW(root, kPublisherPolicyKey, 0, KEY_QUERY_VALUE | kView, key.put());
    if (opened == ERROR_FILE_NOT_FOUND)
        return PolicyRead::Absent;
    if (opened != ERROR_SUCCESS) {
        refusal = Reason(root, L"The policy value %s could not be read (error 0x%08lX).",
                         static_cast<unsigned long>(opened));
        return PolicyRead::Refused;
    }
    // Read whole: a value that grows between the size and the read is read again.
    std::vector<BYTE> data(512);
    DWORD type = REG_NONE, bytes = 0;
    for (int attempt = 0;; ++attempt) {
        bytes = static_cast<DWORD>(data.size());
        LONG result = RegQueryValueExW(key.get(), kPublisherPolicyValue, nullptr, &type, data.data(), &bytes);
        if (result == ERROR_FILE_NOT_FOUND)
            return PolicyRead::Absent;
        if (result == ERROR_MORE_DATA && attempt < 8) {
            data.assign(bytes + 512, 0);
            continue;
        }
        if (result != ERROR_SUCCESS) {
            refusal = Reason(root, L"The policy value %s could not be read whole (error 0x%08lX).",
                             static_cast<unsigned long>(result));
            return PolicyRead::Refused;
        }
        break;
    }
    if (type != REG_SZ) {
        const wchar_t* name = TypeName(type);
        if (name) {
            wchar_t text[400];
            FormatText(text, std::size(text), L"The policy value %s is a %s value, not a string (REG_SZ).",
                       ValueName(root).c_str(), name);
            refusal = text;
        } else {
            refusal = Reason(root, L"The policy value %s is of type %lu, not a string (REG_SZ).", type);
        }
        return PolicyRead::Refused;
    }
    if (bytes % sizeof(wchar_t) != 0) {
        refusal = Reason(
            root, L"The policy value %s holds an odd number of bytes (%lu), so it is no whole text.", bytes);
        return PolicyRead::Refused;
    }
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data.data());
    size_t chars = bytes / sizeof(wchar_t);
    while (chars > 0 && text[chars - 1] == 0) // its terminators
        --chars;
    for (size_t i = 0; i < chars; ++i)
        if (text[i] == 0) {
            refusal = Reason(root,
                             L"The policy value %s holds a NUL character inside its text (at character "
                             L"%lu).",
                             static_cast<unsigned long>(i));
            return PolicyRead::Refused;
        }
    listed.assign(text, chars);
    return PolicyRead::Text;
}

MachineListing PlanMachineListing(const PublisherThumbprints& thumbprints) {
    MachineListing plan{MachineListing::Refused, L"", L"", L"", L""};
    if (!thumbprints.sha1[0] || !thumbprints.sha256[0]) {
        plan.refusal = L"The certificate's thumbprints could not be computed.";
        return plan;
    }
    std::wstring listed, refusal;
    PolicyRead read = ReadPolicyThumbprints(HKEY_LOCAL_MACHINE, listed, refusal);
    if (read == PolicyRead::Refused) {
        plan.refusal = refusal;
        return plan;
    }
    if (read == PolicyRead::Text) {
        for (size_t i = 0; i < listed.size(); ++i)
            if (!IsListCharacter(listed[i])) {
                plan.refusal = Reason(HKEY_LOCAL_MACHINE,
                                      L"The policy value %s holds a character other than letters, digits, "
                                      L"spaces, commas and colons (at character %lu).",
                                      static_cast<unsigned long>(i));
                return plan;
            }
    }
    plan.merged = MergeThumbprints(read == PolicyRead::Text ? listed.c_str() : nullptr, thumbprints);
    if (read == PolicyRead::Text && plan.merged == listed) {
        plan.outcome = MachineListing::AlreadyListed;
        return plan;
    }
    if (plan.merged.size() > kMostListChars) {
        plan.refusal =
            Reason(HKEY_LOCAL_MACHINE,
                   L"The policy value %s would be longer (%lu characters) than the registry tool's "
                   L"command line can carry.",
                   static_cast<unsigned long>(plan.merged.size()));
        return plan;
    }
    wchar_t system[MAX_PATH] = L"";
    UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        plan.refusal = L"The system folder, which holds the registry tool, could not be found.";
        return plan;
    }
    plan.program = std::wstring(system) + L"\\reg.exe";
    // Every argument fixed here; the value in quotes holds no quote or
    // backslash, so the command line's rules give it back as it is.
    plan.parameters = std::wstring(L"add \"HKLM\\") + kPublisherPolicyKey + L"\" /v " +
                      kPublisherPolicyValue + L" /t REG_SZ /d \"" + plan.merged + L"\" /f /reg:64";
    plan.outcome = MachineListing::Write;
    return plan;
}

bool IsListedPublisher(PCCERT_CONTEXT certificate) {
    PublisherThumbprints thumbprints;
    if (!certificate || !ThumbprintsOf(certificate, thumbprints))
        return false;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        std::wstring listed, refusal;
        if (ReadPolicyThumbprints(root, listed, refusal) == PolicyRead::Text &&
            ListsCertificate(listed.c_str(), thumbprints))
            return true;
    }
    return false;
}

PublisherForm FormFor(PCCERT_CONTEXT certificate) {
    if (!certificate)
        return PublisherForm::Unknown;
    if (IsListedPublisher(certificate))
        return PublisherForm::Quiet;
    // An engine of its own over the user's stores as they are at the call: the
    // shared one may still hold the roots it read before a step changed them.
    // The chain comes from this computer's stores and caches alone: no
    // address a certificate names (its issuer's certificate, its revocation
    // lists) and no update of the roots is fetched, so building it sends
    // nothing and never waits on the network.
    CERT_CHAIN_ENGINE_CONFIG config{};
    config.cbSize = sizeof config;
    config.dwFlags = CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL;
    UniqueCertChainEngine own; // stays empty when no engine can be made: the shared one serves
    CertCreateCertificateChainEngine(&config, own.put());
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    UniqueCertChain chain;
    if (!CertGetCertificateChain(own ? own.get() : HCCE_CURRENT_USER, certificate, nullptr, nullptr, &para,
                                 kLocalChainFlags, nullptr, chain.put()))
        return PublisherForm::Unknown;
    // Revocation is not asked for, so its status says nothing here.
    const DWORD ignored = CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;
    return (chain.get()->TrustStatus.dwErrorStatus & ~ignored) == 0 ? PublisherForm::Named
                                                                    : PublisherForm::Unknown;
}

bool IsOwnCertificate(PCCERT_CONTEXT certificate) {
    if (!certificate || !CertCompareCertificateName(X509_ASN_ENCODING, &certificate->pCertInfo->Subject,
                                                    &certificate->pCertInfo->Issuer))
        return false;
    wchar_t subject[256] = L"";
    CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, subject,
                       static_cast<DWORD>(std::size(subject)));
    return wcsncmp(subject, L"Pelorin (", 9) == 0;
}

bool IsNarrowCertificate(PCCERT_CONTEXT certificate) {
    if (!certificate)
        return false;
    std::vector<BYTE> usage, constraints;
    bool critical = false;
    if (!DecodedExtension(certificate, szOID_ENHANCED_KEY_USAGE, X509_ENHANCED_KEY_USAGE, usage, critical))
        return false; // no extended key usage: every purpose
    const auto* purposes = reinterpret_cast<const CERT_ENHKEY_USAGE*>(usage.data());
    for (DWORD i = 0; i < purposes->cUsageIdentifier; ++i)
        if (strcmp(purposes->rgpszUsageIdentifier[i], szOID_PKIX_KP_SERVER_AUTH) != 0)
            return false;
    if (!DecodedExtension(certificate, szOID_BASIC_CONSTRAINTS2, X509_BASIC_CONSTRAINTS2, constraints,
                          critical))
        return false;
    return !reinterpret_cast<const CERT_BASIC_CONSTRAINTS2_INFO*>(constraints.data())->fCA;
}

std::wstring IntendedPurposes(PCCERT_CONTEXT certificate) {
    static const struct {
        const char* oid;
        const wchar_t* name;
    } kNames[] = {
        {szOID_PKIX_KP_SERVER_AUTH, L"server authentication"},
        {szOID_PKIX_KP_CLIENT_AUTH, L"client authentication"},
        {szOID_PKIX_KP_CODE_SIGNING, L"code signing"},
        {szOID_PKIX_KP_EMAIL_PROTECTION, L"secure email"},
        {szOID_PKIX_KP_TIMESTAMP_SIGNING, L"time stamping"},
        {szOID_PKIX_KP_OCSP_SIGNING, L"OCSP signing"},
        {"2.5.29.37.0", L"any purpose"},
        {"1.3.6.1.4.1.311.10.3.12", L"document signing"},
        {"1.3.6.1.4.1.311.20.2.2", L"smart card logon"},
        {"1.3.6.1.4.1.311.10.3.4", L"encrypting files"},
    };
    std::vector<BYTE> usage;
    bool critical = false;
    if (!certificate)
        return L"";
    if (!DecodedExtension(certificate, szOID_ENHANCED_KEY_USAGE, X509_ENHANCED_KEY_USAGE, usage, critical))
        return L"any purpose";
    const auto* purposes = reinterpret_cast<const CERT_ENHKEY_USAGE*>(usage.data());
    if (purposes->cUsageIdentifier == 0)
        return L"none";
    std::wstring text;
    for (DWORD i = 0; i < purposes->cUsageIdentifier; ++i) {
        const char* oid = purposes->rgpszUsageIdentifier[i];
        std::wstring name;
        for (const auto& known : kNames)
            if (strcmp(known.oid, oid) == 0)
                name = known.name;
        if (name.empty())
            for (const char* p = oid; *p && name.size() < 128; ++p) // an identifier is ASCII
                name += static_cast<wchar_t>(static_cast<unsigned char>(*p));
        if (!text.empty())
            text += L", ";
        text += name;
    }
    return text;
}

bool MayIssueCertificates(PCCERT_CONTEXT certificate) {
    std::vector<BYTE> constraints;
    bool critical = false;
    if (!certificate || !DecodedExtension(certificate, szOID_BASIC_CONSTRAINTS2, X509_BASIC_CONSTRAINTS2,
                                          constraints, critical))
        return true;
    return reinterpret_cast<const CERT_BASIC_CONSTRAINTS2_INFO*>(constraints.data())->fCA != FALSE;
}

bool IsTrustedRootForUser(PCCERT_CONTEXT certificate) {
    UniqueCertStore root = OpenUserRoots();
    if (!root || !certificate)
        return false;
    return UniqueCertificate(CertFindCertificateInStore(root.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING,
                                                        certificate, nullptr))
               .get() != nullptr;
}

DWORD TrustCertificateForUser(PCCERT_CONTEXT certificate) {
    if (!certificate)
        return ERROR_INVALID_PARAMETER;
    RootStoreAdder adder = CurrentSeams().addUserRoot;
    return (adder ? adder : AddToUserRoots)(certificate);
}

bool DistrustCertificateForUser(PCCERT_CONTEXT certificate) {
    UniqueCertStore root = OpenUserRoots();
    if (!root || !certificate)
        return false;
    PCCERT_CONTEXT found = CertFindCertificateInStore(root.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING,
                                                      certificate, nullptr);
    if (found)
        CertDeleteCertificateFromStore(found); // frees found, whatever the outcome
    CertControlStore(root.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
    return !IsTrustedRootForUser(certificate);
}

bool RemoveOwnCertificate(PCCERT_CONTEXT certificate) {
    if (!IsOwnCertificate(certificate))
        return false;
    UniqueCertStore personal(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"MY"));
    if (!personal)
        return false;
    UniqueCertificate found(CertFindCertificateInStore(personal.get(), X509_ASN_ENCODING, 0,
                                                       CERT_FIND_EXISTING, certificate, nullptr));
    if (!found)
        return true;
    // Its key container, named by the stored copy, goes with it.
    DWORD size = 0;
    std::vector<BYTE> key;
    if (CertGetCertificateContextProperty(found.get(), CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size)) {
        key.assign(size, 0);
        if (!CertGetCertificateContextProperty(found.get(), CERT_KEY_PROV_INFO_PROP_ID, key.data(), &size))
            key.clear();
    }
    if (!CertDeleteCertificateFromStore(found.release())) // frees the context, whatever the outcome
        return false;
    CertControlStore(personal.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
    if (!key.empty()) {
        const auto* info = reinterpret_cast<const CRYPT_KEY_PROV_INFO*>(key.data());
        HCRYPTPROV gone = 0;
        if (info->pwszContainerName && info->dwProvType != 0)
            CryptAcquireContextW(&gone, info->pwszContainerName, info->pwszProvName, info->dwProvType,
                                 CRYPT_DELETEKEYSET | (info->dwFlags & CRYPT_MACHINE_KEYSET));
    }
    return true;
}

DWORD ListForMachine(HWND owner, const MachineListing& listing, const PublisherThumbprints& thumbprints,
                     HANDLE cancel) {
    if (listing.outcome == MachineListing::AlreadyListed)
        return ERROR_SUCCESS;
    if (listing.outcome != MachineListing::Write)
        return ERROR_INVALID_PARAMETER;
    if (cancel && WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0)
        return ERROR_OPERATION_ABORTED;
    UniqueHandle process;
    ElevatedStarter starter = CurrentSeams().startElevated;
    DWORD error = (starter ? starter : RunAsAdministrator)(owner, listing.program.c_str(),
                                                           listing.parameters.c_str(), *process.put());
    if (error != ERROR_SUCCESS)
        return error;
    if (process) {
        // One registry write; a tool that hangs is not waited for for good.
        HANDLE waits[] = {process.get(), cancel};
        DWORD woken = WaitForMultipleObjects(cancel ? 2 : 1, waits, FALSE, 60000);
        if (woken == WAIT_OBJECT_0 + 1)
            return ERROR_OPERATION_ABORTED;
    }
    std::wstring listed, refusal;
    if (ReadPolicyThumbprints(HKEY_LOCAL_MACHINE, listed, refusal) == PolicyRead::Text &&
        ListsThumbprint(listed.c_str(), thumbprints.sha1) &&
        ListsThumbprint(listed.c_str(), thumbprints.sha256))
        return ERROR_SUCCESS;
    return ERROR_WRITE_FAULT;
}
