#include "connection_files_support.h"
#include "dialog_driver.h"
#include "ground/handles.h"
#include "modal.h"
#include "seams_scope.h"
#include "test_support.h"
#include "ui/settings_sheet.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace connection_files_test {

namespace {

const char kKnownCertificate[] =
    "MIIBqDCCAU6gAwIBAgIUA3qbPGtCPDrOklRsy204J6r0ZCUwCgYIKoZIzj0EAwIwHjEcMBoGA1UEAwwTUGVsb3JpbiBwb2xpY3kg"
    "dGVzdDAgFw0yNjEyMTUyMjI1MjlaGA8yMTI2MTEyMTIyMjUyOVowHjEcMBoGA1UEAwwTUGVsb3JpbiBwb2xpY3kgdGVzdDBZMBMG"
    "ByqGSM49AgEGCCqGSM49AwEHA0IABPldytSoy32pCdNITbHPEko0P7ZGm5VToI40ezxT8hikmyD3khErbWQKfFdmhrttdms2PDUf"
    "FxsFRUyvXwgikQGjaDBmMB0GA1UdDgQWBBQe3ZzGbB7q3YwCwphqDRvZ83T7PjAfBgNVHSMEGDAWgBQe3ZzGbB7q3YwCwphqDRvZ"
    "83T7PjAPBgNVHRMBAf8EBTADAQH/MBMGA1UdJQQMMAoGCCsGAQUFBwMBMAoGCCqGSM49BAMCA0gAMEUCIF9czXqxFjMDWDHWU8s/"
    "H1hipEImyd1ObprBBOEVehpDAiEAi1vLQ6cTobVdN8wfNl4nUeAV4QSCmbduotKpUkD4KmU=";
} // namespace

const wchar_t kKnownSha1[] = L"409140EC6FA1E98AC367551BA61E2B2E6766450D";
const wchar_t kKnownSha256[] = L"sha256:0FD86116A3343E60FAEA68D0ED450BEE54B2F0A0290E670ABD3ABB51F7EA84D2";

PublisherThumbprints KnownThumbprints() {
    PublisherThumbprints known{};
    wcscpy(known.sha1, kKnownSha1);
    wcscpy(known.sha256, kKnownSha256);
    return known;
}

KnownCertificate::KnownCertificate() {
    DWORD size = 0;
    CryptStringToBinaryA(kKnownCertificate, 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr);
    std::vector<BYTE> der(size);
    CryptStringToBinaryA(kKnownCertificate, 0, CRYPT_STRING_BASE64, der.data(), &size, nullptr, nullptr);
    UniqueCertStore my(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"MY"));
    CertAddEncodedCertificateToStore(my.get(), X509_ASN_ENCODING, der.data(), size,
                                     CERT_STORE_ADD_REPLACE_EXISTING, &stored_);
    CertControlStore(my.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
}

KnownCertificate::~KnownCertificate() {
    if (!stored_)
        return;
    UniqueCertStore my(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"MY"));
    PCCERT_CONTEXT found =
        CertFindCertificateInStore(my.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, stored_, nullptr);
    if (found)
        CertDeleteCertificateFromStore(found);
    CertControlStore(my.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
    CertFreeCertificateContext(stored_);
}

void PolicyValue::Put(const Raw& raw) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root_, kPublisherPolicyKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (raw.present)
        RegSetValueExW(key, kPublisherPolicyValue, 0, raw.type,
                       reinterpret_cast<const BYTE*>(raw.bytes.data()), static_cast<DWORD>(raw.bytes.size()));
    else
        RegDeleteValueW(key, kPublisherPolicyValue);
    RegCloseKey(key);
}

PolicyValue::Raw PolicyValue::Now() const {
    Raw raw;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root_, kPublisherPolicyKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS)
        return raw;
    DWORD size = 0;
    if (RegQueryValueExW(key, kPublisherPolicyValue, nullptr, &raw.type, nullptr, &size) == ERROR_SUCCESS) {
        raw.bytes.assign(size, '\0');
        raw.present = RegQueryValueExW(key, kPublisherPolicyValue, nullptr, &raw.type,
                                       reinterpret_cast<BYTE*>(&raw.bytes[0]), &size) == ERROR_SUCCESS;
        raw.bytes.resize(size);
    }
    RegCloseKey(key);
    return raw;
}

std::string PolicyValue::Bytes(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

namespace {

std::mutex g_startLock;
StartRecord g_started;          // under g_startLock
bool g_held = false;            // under g_startLock
DWORD g_answer = ERROR_SUCCESS; // under g_startLock
HANDLE g_heldThread = nullptr;  // the suspended tool's thread; under g_startLock

DWORD RecordAndRun(HWND, const wchar_t* program, const wchar_t* parameters, HANDLE& process) {
    std::lock_guard<std::mutex> lock(g_startLock);
    ++g_started.starts;
    g_started.program = program;
    g_started.parameters = parameters;
    if (g_answer != ERROR_SUCCESS)
        return g_answer;
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " + parameters;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program, &commandLine[0], nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW | (g_held ? CREATE_SUSPENDED : 0), nullptr, nullptr, &startup,
                        &started))
        return GetLastError();
    if (g_held && !g_heldThread)
        g_heldThread = started.hThread;
    else
        CloseHandle(started.hThread);
    process = started.hProcess;
    return ERROR_SUCCESS;
}

} // namespace

RecordedStarts::RecordedStarts(bool held, DWORD answer) {
    {
        std::lock_guard<std::mutex> lock(g_startLock);
        g_started = StartRecord();
        g_held = held;
        g_answer = answer;
    }
    seams_.Set([](Seams& s) { s.startElevated = RecordAndRun; });
}

RecordedStarts::~RecordedStarts() {
    Release();
    std::lock_guard<std::mutex> lock(g_startLock);
    g_held = false;
    g_answer = ERROR_SUCCESS;
}

StartRecord RecordedStarts::Record() const {
    std::lock_guard<std::mutex> lock(g_startLock);
    return g_started;
}

void RecordedStarts::Clear() {
    std::lock_guard<std::mutex> lock(g_startLock);
    g_started = StartRecord();
}

bool RecordedStarts::Release() {
    std::lock_guard<std::mutex> lock(g_startLock);
    if (!g_heldThread)
        return false;
    ResumeThread(g_heldThread);
    CloseHandle(g_heldThread);
    g_heldThread = nullptr;
    return true;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

const wchar_t kRegistryTool[] = L"C:\\windows\\system32\\reg.exe";

std::wstring RegistryToolArguments(const std::wstring& value) {
    return L"add \"HKLM\\SOFTWARE\\Policies\\Microsoft\\Windows NT\\Terminal Services\" /v "
           L"TrustedCertThumbprints "
           L"/t REG_SZ /d \"" +
           value + L"\" /f /reg:64";
}

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"<no clipboard>";
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void OnLinkedPage(_DOCKLET_DATA* docklet, const std::function<void(HWND sheet, HWND page)>& driver,
                  int index) {
    HWND owner =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    _SETTINGS_EDIT_DATA context{0, docklet};
    test::WhileModal<int>(
        [&] {
            ShowSettingsSheet(test::PelorinDll(), owner, &context);
            return 0;
        },
        [&] {
            HWND sheet = test::WaitForDialog(L"Configure Pelorin");
            if (!sheet) {
                ADD_FAILURE() << "the settings sheet never showed";
                return;
            }
            test::SelectPage(sheet, index);
            driver(sheet, test::CurrentPage(sheet));
            if (IsWindow(sheet) && !test::WaitUntilGone(sheet, 15000)) {
                ADD_FAILURE() << "the sheet was left open";
                test::CloseModals(sheet);
                test::PressCancel(sheet);
                test::WaitUntilGone(sheet);
            }
        });
    DestroyWindow(owner);
}

} // namespace connection_files_test
