// Winsock 2 must come before windows.h, which would bring the older winsock.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "ground/handles.h"
#include "host_services.h"

#include <gdiplus.h>

#include <cstdio>
#include <map>

namespace {

struct HostState {
    CriticalSection lock;
    std::vector<devhost::HostCall> calls;
    std::wstring recordFile;
    std::map<HWND, devhost::IconState> icons;
    std::string root;
    std::string relative = ".\\Docklets\\Pelorin\\";
    bool browseScripted = false;
    bool browseChosen = false;
    std::string browseImage;
    void (*listener)(HWND) = nullptr;
    std::vector<std::string> refused; // destinations beyond the loopback address
};

HostState& State() {
    static HostState state;
    return state;
}

class Locked : public SectionGuard {
  public:
    Locked() : SectionGuard(State().lock) {}
};

// The calling thread's DPI_AWARENESS, or -1 where the system offers no
// awareness per thread (before Windows 10).
int ThreadAwareness() {
    using GetContextFunction = HANDLE(WINAPI*)();
    using AwarenessOfFunction = int(WINAPI*)(HANDLE);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    static const auto get = reinterpret_cast<GetContextFunction>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    static const auto awarenessOf = reinterpret_cast<AwarenessOfFunction>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    return get && awarenessOf ? awarenessOf(get()) : -1;
}

void Record(const char* name, HWND hwnd, const char* text, long long value) {
    const int awareness = ThreadAwareness();
    HostState& s = State();
    Locked lock;
    s.calls.push_back({name, hwnd, text ? text : "", value, GetCurrentThreadId(), awareness});
    if (!s.recordFile.empty()) {
        if (FILE* f = _wfopen(s.recordFile.c_str(), L"ab")) {
            fprintf(f, "%s|%p|%s|%lld\n", name, static_cast<void*>(hwnd), text ? text : "", value);
            fclose(f);
        }
    }
}

// "localhost", or a numeric address in 127.0.0.0/8 or ::1 (an IPv6 one with
// or without "%scope", an IPv4 one also in its IPv6 form ::ffff:127.x.y.z).
bool IsLoopback(const wchar_t* destination) {
    std::wstring text(destination);
    if (_wcsicmp(text.c_str(), L"localhost") == 0)
        return true;
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started)
        return false;
    IN_ADDR v4{};
    if (InetPtonW(AF_INET, text.c_str(), &v4) == 1)
        return v4.S_un.S_un_b.s_b1 == 127;
    std::wstring::size_type scope = text.find(L'%');
    IN6_ADDR v6{};
    if (InetPtonW(AF_INET6, text.substr(0, scope).c_str(), &v6) != 1)
        return false;
    static const unsigned char kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return memcmp(v6.u.Byte, kLoopback, 16) == 0 ||
           (memcmp(v6.u.Byte, kMapped, 12) == 0 && v6.u.Byte[12] == 127);
}

std::string Narrow(const wchar_t* text) {
    char narrow[1024] = "";
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
    return narrow;
}

void Changed(HWND hwnd) {
    if (auto listener = State().listener)
        listener(hwnd);
}

std::string NarrowProgramFolder() {
    char narrow[MAX_PATH * 2] = "";
    WideCharToMultiByte(CP_ACP, 0, devhost::ProgramFolder().c_str(), -1, narrow, sizeof narrow, nullptr,
                        nullptr);
    return narrow;
}

void CopyOut(char* out, const std::string& text) {
    if (!out)
        return;
    size_t n = text.size() < MAX_PATH - 1 ? text.size() : MAX_PATH - 1;
    memcpy(out, text.data(), n);
    out[n] = 0;
}

} // namespace

namespace devhost {

std::vector<HostCall> Calls() {
    Locked lock;
    return State().calls;
}

std::vector<HostCall> CallsNamed(const char* name) {
    std::vector<HostCall> result;
    for (const HostCall& call : Calls())
        if (call.name == name)
            result.push_back(call);
    return result;
}

void ClearCalls() {
    Locked lock;
    State().calls.clear();
}

void SetRecordFile(const std::wstring& path) {
    Locked lock;
    State().recordFile = path;
}

IconState StateOf(HWND hwnd) {
    Locked lock;
    auto it = State().icons.find(hwnd);
    return it == State().icons.end() ? IconState{} : it->second;
}

void ResetStates() {
    Locked lock;
    for (auto& entry : State().icons)
        delete entry.second.overlay;
    State().icons.clear();
    State().browseScripted = false;
}

void SetRootFolder(const std::string& folder) {
    Locked lock;
    State().root = folder;
}

void SetRelativeFolder(const std::string& folder) {
    Locked lock;
    State().relative = folder;
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (wchar_t* slash = wcsrchr(path, L'\\'))
        slash[1] = 0;
    return path;
}

std::string RootFolder() {
    Locked lock;
    return State().root.empty() ? NarrowProgramFolder() : State().root;
}

std::string RelativeFolder() {
    Locked lock;
    return State().relative;
}

void SetBrowseAnswer(bool chosen, const std::string& image) {
    Locked lock;
    State().browseScripted = true;
    State().browseChosen = chosen;
    State().browseImage = image;
}

std::vector<std::string> RefusedDestinations() {
    Locked lock;
    return State().refused;
}

std::vector<std::string> TakeRefusedDestinations() {
    Locked lock;
    std::vector<std::string> refused;
    refused.swap(State().refused);
    return refused;
}

void SetChangeListener(void (*listener)(HWND)) {
    State().listener = listener;
}

} // namespace devhost

extern "C" {

void __stdcall DockletSetLabel(HWND hwnd, char* label) {
    Record("DockletSetLabel", hwnd, label, 0);
    {
        Locked lock;
        State().icons[hwnd].label = label ? label : "";
    }
    Changed(hwnd);
}

void __stdcall DockletSetImageFile(HWND hwnd, char* path) {
    Record("DockletSetImageFile", hwnd, path, 0);
    {
        Locked lock;
        State().icons[hwnd].image = path ? path : "";
    }
    Changed(hwnd);
}

void __stdcall DockletSetImageOverlay(HWND hwnd, Gdiplus::Image* overlay, BOOL takeOver) {
    Record("DockletSetImageOverlay", hwnd, overlay ? "overlay" : "", takeOver);
    {
        Locked lock;
        devhost::IconState& icon = State().icons[hwnd];
        if (icon.overlay != overlay)
            delete icon.overlay;
        icon.overlay = overlay;
    }
    Changed(hwnd);
}

Gdiplus::Image* __stdcall DockletLoadGDIPlusImage(char* path) {
    Record("DockletLoadGDIPlusImage", nullptr, path, 0);
    if (!path)
        return nullptr;
    wchar_t wide[MAX_PATH * 2] = L"";
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH * 2))
        return nullptr;
    Gdiplus::Image* image = new Gdiplus::Image(wide);
    if (!image || image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0) {
        delete image;
        return nullptr;
    }
    return image;
}

BOOL __stdcall DockletBrowseForImage(HWND parent, char* image, char* imagesFolder) {
    Record("DockletBrowseForImage", parent, imagesFolder, 0);
    HostState& s = State();
    bool scripted, chosen;
    std::string answer;
    {
        Locked lock;
        scripted = s.browseScripted;
        chosen = s.browseChosen;
        answer = s.browseImage;
    }
    if (scripted) {
        if (chosen)
            CopyOut(image, answer);
        return chosen ? TRUE : FALSE;
    }
    char file[MAX_PATH] = "";
    CopyOut(file, image ? image : "");
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = parent;
    ofn.lpstrFilter = "Images (*.png;*.bmp;*.jpg;*.ico)\0*.png;*.bmp;*.jpg;*.ico\0All files\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&ofn))
        return FALSE;
    CopyOut(image, file);
    return TRUE;
}

void __stdcall DockletLockMouseEffect(HWND hwnd, BOOL lock) {
    Record("DockletLockMouseEffect", hwnd, nullptr, lock);
    {
        Locked guard;
        State().icons[hwnd].mouseLocked = lock != FALSE;
    }
    Changed(hwnd);
}

void __stdcall DockletDoAttentionAnimation(HWND hwnd) {
    Record("DockletDoAttentionAnimation", hwnd, nullptr, 0);
    {
        Locked lock;
        State().icons[hwnd].attentionCount++;
    }
    Changed(hwnd);
}

void __stdcall DockletGetRootFolder(HWND hwnd, char* folder) {
    Record("DockletGetRootFolder", hwnd, nullptr, 0);
    CopyOut(folder, devhost::RootFolder());
}

void __stdcall DockletGetRelativeFolder(HWND hwnd, char* folder) {
    Record("DockletGetRelativeFolder", hwnd, nullptr, 0);
    CopyOut(folder, devhost::RelativeFolder());
}

void __stdcall DockletRemoveSelf(HWND hwnd, WPARAM flag) {
    Record("DockletRemoveSelf", hwnd, nullptr, static_cast<long long>(flag));
    {
        Locked lock;
        State().icons[hwnd].removed = true;
    }
    Changed(hwnd);
}

BOOL __stdcall DevHostMayReach(const wchar_t* destination) {
    if (!destination)
        return FALSE;
    if (IsLoopback(destination))
        return TRUE;
    Locked lock;
    State().refused.push_back(Narrow(destination));
    return FALSE;
}

} // extern "C"
