#include "ground/host_folders.h"
#include "ground/host_calls.h"
#include "ground/text.h"

namespace {

// Room for a folder the host writes: it is told no size.
constexpr size_t kHostFolderBytes = MAX_PATH + 12;

// A folder the host writes through one of its folder services, widened;
// empty when the host lacks the service.
std::wstring FolderFromHost(void (*service)(HWND, char*), HWND hwndDocklet) {
    char folder[kHostFolderBytes] = "";
    service(hwndDocklet, folder);
    folder[kHostFolderBytes - 1] = 0;
    wchar_t wide[kHostFolderBytes];
    AnsiToWide(wide, folder);
    return wide;
}

// The docklet's folder as the host gives it (".\Docklets\Pelorin\"); empty
// when the host lacks the service.
std::wstring RelativeFolder(HWND hwndDocklet) {
    return FolderFromHost(host::DockletGetRelativeFolder, hwndDocklet);
}

// A folder the host names relative to its own without its leading ".\".
std::wstring BelowFolder(const std::wstring& relative) {
    return relative.size() >= 2 ? relative.substr(2) : std::wstring();
}

} // namespace

std::wstring HostFolder() {
    wchar_t program[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    program[MAX_PATH - 1] = 0;
    if (wchar_t* slash = wcsrchr(program, L'\\'))
        slash[1] = 0;
    return program;
}

std::wstring DockletFolder(HWND hwndDocklet) {
    return HostFolder() + BelowFolder(RelativeFolder(hwndDocklet));
}

std::wstring DockletFolderUnderRoot(HWND hwndDocklet) {
    return FolderFromHost(host::DockletGetRootFolder, hwndDocklet) + BelowFolder(RelativeFolder(hwndDocklet));
}

std::wstring ImagesFolderPath(HWND hwndDocklet, const wchar_t* imagesFolder) {
    return RelativeFolder(hwndDocklet) + (imagesFolder ? imagesFolder : L"");
}
