/*
 * Works out which form the Remote Desktop client shows for a certificate and carries out the steps
 * that improve it. FormFor looks in the policy lists first and builds a certificate chain only
 * when neither names the thumbprint. Changes go two ways: the certificate into the user's root
 * store, or its thumbprint into the policy value. For the machine's list a second, elevated
 * process does the writing, and this one reads the value again to learn the outcome. Reading and
 * writing share one key, value name and registry view.
 */
#include "ui/publisher_trust.h"
#include "ground/handles.h"
#include "launch/signing_certificate.h"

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
    // Blanks inside the entry go too, so "ab cd" becomes "ABCD". Only a to z are raised, which
    // keeps the result independent of the locale.
    std::wstring out;
    for (const wchar_t* p = begin; p < end; ++p)
        if (!IsBlank(*p))
            out += static_cast<wchar_t>(*p >= L'a' && *p <= L'z' ? *p - L'a' + L'A' : *p);
    return out;
}

// The 64-bit view, where the client reads; the policies key is shared anyway.
constexpr REGSAM kView = KEY_WOW64_64KEY;

} // namespace

bool ListsThumbprint(const wchar_t* listed, const wchar_t* thumbprint) {
    if (!listed || !thumbprint)
        return false;
    // An empty wanted text is refused, since it would match the empty entry between two commas or
    // in an empty list.
    std::wstring wanted = Normalised(thumbprint, thumbprint + wcslen(thumbprint));
    if (wanted.empty())
        return false;
    const wchar_t* start = listed;
    // The terminating null closes an entry just as a comma does, so the last one is compared
    // before the loop gives up. With "AA,bb" and wanted "BB", the comma ends "AA", and the null
    // ends "bb", which matches.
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

std::wstring MergeThumbprint(const wchar_t* listed, const wchar_t* thumbprint) {
    std::wstring merged = listed ? listed : L"";
    if (ListsThumbprint(listed, thumbprint))
        return merged;
    // Trailing separators are trimmed so that no empty entry arises: "AA, " becomes "AA" and then
    // "AA,BB", while " , " shrinks to nothing and gives plain "BB".
    while (!merged.empty() && (IsBlank(merged.back()) || merged.back() == L','))
        merged.pop_back();
    if (!merged.empty())
        merged += L',';
    // thumbprint must not be null here: ListsThumbprint answers false for null, so the call above
    // does not stop it.
    merged += thumbprint;
    return merged;
}

bool ReadPolicyThumbprints(HKEY root, std::wstring& listed) {
    listed.clear();
    HKEY raw = nullptr;
    if (RegOpenKeyExW(root, kPublisherPolicyKey, 0, KEY_QUERY_VALUE | kView, &raw) != ERROR_SUCCESS)
        return false;
    UniqueRegistryKey key(raw);
    DWORD type = 0, bytes = 0;
    // The first query asks only for type and size, and the second fetches the text. Both must
    // succeed, so a value that has outgrown the buffer in between counts as unreadable.
    if (RegQueryValueExW(key.get(), kPublisherPolicyValue, nullptr, &type, nullptr, &bytes) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // Registry text need not end in a null, hence one extra element. A stored 82 bytes (40 digits
    // and a null) gives 41 + 1 = 42 characters; the division rounds an odd size down, and the
    // extra element covers the odd byte.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, 0);
    if (RegQueryValueExW(key.get(), kPublisherPolicyValue, nullptr, &type,
                         reinterpret_cast<BYTE*>(text.data()), &bytes) != ERROR_SUCCESS)
        return false;
    text.back() = 0;
    listed = text.data();
    return true;
}

LONG AllowThumbprintInPolicy(HKEY root, const wchar_t* thumbprint) {
    if (!IsThumbprint(thumbprint))
        return ERROR_INVALID_PARAMETER;
    std::wstring listed;
    // An entry already present ends the work before the key is opened for writing, so that case
    // succeeds without write access.
    bool present = ReadPolicyThumbprints(root, listed);
    if (present && ListsThumbprint(listed.c_str(), thumbprint))
        return ERROR_SUCCESS;
    std::wstring merged = MergeThumbprint(present ? listed.c_str() : nullptr, thumbprint);
    HKEY raw = nullptr;
    // Opens the key, or creates it with any missing parents, as on a computer where no such policy
    // was ever set.
    LONG result = RegCreateKeyExW(root, kPublisherPolicyKey, 0, nullptr, 0,
                                  KEY_QUERY_VALUE | KEY_SET_VALUE | kView, nullptr, &raw, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    UniqueRegistryKey key(raw);
    // The size is in bytes and counts the terminating null: a single thumbprint of 40 digits takes
    // (40 + 1) * 2 = 82.
    return RegSetValueExW(key.get(), kPublisherPolicyValue, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(merged.c_str()),
                          static_cast<DWORD>((merged.size() + 1) * sizeof(wchar_t)));
}

PublisherForm FormFor(PCCERT_CONTEXT certificate) {
    if (!certificate)
        return PublisherForm::Unknown;
    wchar_t thumbprint[kThumbprintChars];
    ThumbprintOf(certificate, thumbprint);
    // A listed thumbprint settles the matter whatever the chain looks like, so both roots are
    // asked before any chain is built.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        std::wstring listed;
        if (ReadPolicyThumbprints(root, listed) && ListsThumbprint(listed.c_str(), thumbprint))
            return PublisherForm::Quiet;
    }
    // An engine of its own over the user's stores as they are now: the
    // shared one may still hold the roots it read before a step changed them.
    CERT_CHAIN_ENGINE_CONFIG config{};
    config.cbSize = sizeof config;
    HCERTCHAINENGINE engine = nullptr;
    if (!CertCreateCertificateChainEngine(&config, &engine))
        engine = HCCE_CURRENT_USER;
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    PCCERT_CHAIN_CONTEXT raw = nullptr;
    BOOL built = CertGetCertificateChain(engine, certificate, nullptr, nullptr, &para, 0, nullptr, &raw);
    // Only an engine created above is freed; HCCE_CURRENT_USER is the system's shared one.
    if (engine != HCCE_CURRENT_USER)
        CertFreeCertificateChainEngine(engine);
    if (!built)
        return PublisherForm::Unknown;
    UniqueCertChain chain(raw);
    // Revocation is not asked for, so its status says nothing here.
    const DWORD ignored = CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;
    // Any error bit left after the mask means Unknown. CERT_TRUST_IS_UNTRUSTED_ROOT, for one,
    // survives it, while an unknown revocation status alone still gives Named.
    return (chain.get()->TrustStatus.dwErrorStatus & ~ignored) == 0 ? PublisherForm::Named
                                                                    : PublisherForm::Unknown;
}

bool IsOwnCertificate(PCCERT_CONTEXT certificate) {
    // Equal subject and issuer names are what counts as self-signed here.
    if (!certificate || !CertCompareCertificateName(X509_ASN_ENCODING, &certificate->pCertInfo->Subject,
                                                    &certificate->pCertInfo->Issuer))
        return false;
    wchar_t subject[256] = L"";
    CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, subject,
                       static_cast<DWORD>(std::size(subject)));
    // Nine characters are compared, the opening bracket included, so "Pelorin" alone does not
    // match. A name cut to fit the buffer keeps its beginning and compares the same.
    return wcsncmp(subject, L"Pelorin (", 9) == 0;
}

DWORD TrustCertificateForUser(PCCERT_CONTEXT certificate) {
    UniqueCertStore root(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root"));
    if (!root)
        return GetLastError();
    // A certificate already in the store counts as success and is left as it is.
    if (!CertAddCertificateContextToStore(root.get(), certificate, CERT_STORE_ADD_USE_EXISTING, nullptr))
        return GetLastError();
    CertControlStore(root.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
    return ERROR_SUCCESS;
}

DWORD AllowThumbprintForMachine(HWND owner, const wchar_t* thumbprint) {
    if (!IsThumbprint(thumbprint))
        return ERROR_INVALID_PARAMETER;
    // The address of this variable lies inside this library, which is how GetModuleHandleExW finds
    // it rather than the program that loaded it. The reference count stays unchanged, so there is
    // nothing to free.
    static const char anchor = 0;
    HMODULE module = nullptr;
    wchar_t library[MAX_PATH] = L"";
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&anchor), &module) ||
        !GetModuleFileNameW(module, library, MAX_PATH) || GetLastError() == ERROR_INSUFFICIENT_BUFFER)
        return ERROR_MOD_NOT_FOUND;
    // The 32-bit rundll32 loads this 32-bit library; on a 32-bit Windows the
    // system folder holds it.
    wchar_t system[MAX_PATH] = L"";
    // Returns 0 on a 32-bit Windows, which leads to the plain system folder. A length of MAX_PATH
    // or more means the path did not fit.
    UINT length = GetSystemWow64DirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return ERROR_PATH_NOT_FOUND;
    std::wstring program = std::wstring(system) + L"\\rundll32.exe";
    // The library path is quoted because it may contain spaces; rundll32 expects the entry point
    // right after the comma, then its argument.
    std::wstring parameters = L"\"" + std::wstring(library) + L"\",AllowPublisherThumbprint " + thumbprint;

    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // SEE_MASK_NOCLOSEPROCESS makes the call return the process handle needed for the wait; the
    // handle then has to be closed, which UniqueHandle does.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = L"runas";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_HIDE;
    if (!ShellExecuteExW(&info))
        return GetLastError();
    UniqueHandle process(info.hProcess);
    if (process)
        WaitForSingleObject(process.get(), 60000); // one registry write; never hang the sheet for good
    // The registry decides the outcome, not the process: a wait that ran out after 60 seconds and
    // a write that failed both end in ERROR_WRITE_FAULT unless the value now lists the thumbprint.
    std::wstring listed;
    if (ReadPolicyThumbprints(HKEY_LOCAL_MACHINE, listed) && ListsThumbprint(listed.c_str(), thumbprint))
        return ERROR_SUCCESS;
    return ERROR_WRITE_FAULT;
}
