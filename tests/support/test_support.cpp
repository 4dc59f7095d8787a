#include "test_support.h"

#include <dpapi.h>
#include <gdiplus.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

namespace test {

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, base);
    static LONG counter = 0;
    wchar_t name[MAX_PATH];
    _snwprintf(name, MAX_PATH, L"%spelorin-test-%lu-%ld", base, GetCurrentProcessId(),
               InterlockedIncrement(&counter));
    name[MAX_PATH - 1] = 0;
    path_ = name;
    CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() {
    std::wstring from = path_ + std::wstring(1, L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationW(&op);
}

std::string TempFolder::FileA(const wchar_t* name) const {
    return Narrow(File(name));
}

std::string Narrow(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

std::wstring Wide(const std::string& text) {
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(n > 0 ? n : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &out[0], n);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

std::string Utf8(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string bytes(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n, nullptr,
                            nullptr);
    return bytes;
}

std::vector<unsigned char> ReadBytes(const std::wstring& path) {
    std::vector<unsigned char> bytes;
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD size = GetFileSize(file, nullptr);
    bytes.resize(size);
    DWORD read = 0;
    ReadFile(file, bytes.data(), size, &read, nullptr);
    bytes.resize(read);
    CloseHandle(file);
    return bytes;
}

HANDLE PeekHandle(UniqueHandle& owner) {
    static_assert(sizeof owner == sizeof(HANDLE), "an owner is its handle");
    return InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&owner), nullptr, nullptr);
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring FirstFileName(const std::wstring& pattern) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return std::wstring();
    FindClose(find);
    return found.cFileName;
}

std::wstring ConnectionFolderPath() {
    wchar_t local[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local);
    return std::wstring(local) + L"\\Pelorin";
}

std::vector<std::wstring> LaunchFilesOf(const std::wstring& name) {
    std::vector<std::wstring> paths;
    std::wstring folder = ConnectionFolderPath();
    const std::wstring stem = name + L" (Pelorin ";
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\" + stem + L"*).rdp").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return paths;
    do {
        std::wstring file = found.cFileName;
        if (file.size() != stem.size() + 8 + 5 || file.compare(0, stem.size(), stem) != 0)
            continue;
        std::wstring digits = file.substr(stem.size(), 8);
        if (digits.find_first_not_of(L"0123456789ABCDEF") == std::wstring::npos &&
            file.compare(stem.size() + 8, 5, L").rdp") == 0)
            paths.push_back(folder + L"\\" + file);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return paths;
}

std::wstring LaunchFileOf(const std::wstring& name) {
    std::vector<std::wstring> paths = LaunchFilesOf(name);
    return paths.empty() ? std::wstring() : paths.front();
}

void DeleteLaunchFilesOf(const std::wstring& name) {
    for (const std::wstring& path : LaunchFilesOf(name))
        DeleteFileW(path.c_str());
}

void ExpectTrafficOnLoopbackOnly() {
    for (const std::string& destination : devhost::TakeRefusedDestinations())
        ADD_FAILURE() << "the docklet asked to resolve or reach \"" << destination
                      << "\", which is not on the loopback address";
}

HMODULE PelorinDll() {
    static HMODULE module = LoadLibraryW(Wide(PELORIN_DLL_PATH).c_str());
    return module;
}

HWND MakeDockletWindow() {
    static ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PelorinTestDocklet";
        return RegisterClassW(&wc);
    }();
    (void)atom;
    return CreateWindowExW(0, L"PelorinTestDocklet", L"docklet", WS_OVERLAPPEDWINDOW, 100, 100, 128, 128,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

namespace {
ULONG_PTR g_programGdiplus = 0;
} // namespace

void StartProgramGdiplus() {
    if (g_programGdiplus)
        return;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&g_programGdiplus, &input, nullptr) != Gdiplus::Ok)
        g_programGdiplus = 0;
}

void StopProgramGdiplus() {
    if (!g_programGdiplus)
        return;
    Gdiplus::GdiplusShutdown(g_programGdiplus);
    g_programGdiplus = 0;
}

std::wstring UnprotectedPassword(const std::wstring& hex) {
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    DATA_BLOB input{static_cast<DWORD>(bytes.size()), bytes.data()};
    DATA_BLOB output{};
    if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        return L"";
    std::wstring plain(reinterpret_cast<const wchar_t*>(output.pbData), output.cbData / sizeof(wchar_t));
    SecureZeroMemory(output.pbData, output.cbData);
    LocalFree(output.pbData);
    return plain.substr(0, plain.find(L'\0'));
}

} // namespace test
