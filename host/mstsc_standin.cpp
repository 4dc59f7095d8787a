// A stand-in for the Remote Desktop client, for tests and demos only. It reads
// the connection file named on its command line, shows a window titled with
// the full address that lists the session's settings, and records what it got:
// <pid>.cmdline.txt (the command line, UTF-16) and <pid>.rdp (the file's bytes
// as it found them) in %PELORIN_MSTSC_RECORD%, or in "records" beside itself.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// The variable's folder wins. When it is unset or empty, "records" takes the place of the
// program's file name, so C:\demo\client.exe gives C:\demo\records. Only the last folder level is
// created, and an existing one is fine.
std::wstring RecordFolder() {
    wchar_t folder[MAX_PATH] = L"";
    if (GetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", folder, MAX_PATH) == 0) {
        GetModuleFileNameW(nullptr, folder, MAX_PATH);
        if (wchar_t* slash = wcsrchr(folder, L'\\'))
            wcscpy(slash + 1, L"records");
    }
    CreateDirectoryW(folder, nullptr);
    return folder;
}

std::vector<char> ReadAll(const std::wstring& path) {
    std::vector<char> bytes;
    // Full sharing lets the open succeed while another program still holds the file open or is
    // about to delete it. A path that cannot be opened yields no bytes.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD size = GetFileSize(file, nullptr);
    if (size != INVALID_FILE_SIZE) {
        bytes.resize(size);
        DWORD read = 0;
        ReadFile(file, bytes.data(), size, &read, nullptr);
        bytes.resize(read);
    }
    CloseHandle(file);
    return bytes;
}

// With size 0 the file is still created, so an empty .rdp record shows that nothing was read.
void WriteAll(const std::wstring& path, const void* data, size_t size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);
}

LRESULT CALLBACK SessionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) {
        // WM_SIZE can come before the list exists, hence the test. The list is the window's only
        // child.
        if (HWND list = GetWindow(window, GW_CHILD))
            MoveWindow(list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring path = argc > 1 ? argv[1] : L"";
    LocalFree(argv);

    std::wstring folder = RecordFolder();
    // The process id keeps apart the records of clients running side by side: id 4120 writes
    // 4120.cmdline.txt and 4120.rdp. Both are written before the window appears, so whoever finds
    // the window can read them.
    std::wstring stem = folder + L"\\" + std::to_wstring(GetCurrentProcessId());
    const wchar_t* commandLine = GetCommandLineW();
    WriteAll(stem + L".cmdline.txt", commandLine, wcslen(commandLine) * sizeof(wchar_t));
    std::vector<char> bytes = ReadAll(path);
    WriteAll(stem + L".rdp", bytes.data(), bytes.size());

    // The lines as the session understood them.
    std::vector<std::wstring> lines;
    std::wstring address = L"(no connection file)";
    // Only a file that starts with FF FE, the UTF-16 little-endian mark, is split into lines. The
    // mark is skipped: 22 bytes give (22 - 2) / 2 = 10 characters. For other files the caption
    // stays "(no connection file)".
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        size_t start = 0;
        while (start < text.size()) {
            // The last line may lack its line break. For "a", a break and "b", end is 1 and start
            // moves to 3; the next search finds nothing, so the rest, "b", is the last line.
            size_t end = text.find(L"\r\n", start);
            std::wstring line =
                text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
            // rfind at position 0 tests for a prefix. This one has 15 characters, so "full
            // address:s:host1" gives "host1"; if the line comes twice, the later one counts.
            if (line.rfind(L"full address:s:", 0) == 0)
                address = line.substr(15);
            // The list shows the number of digits instead of the value: a line of 78 characters
            // has 78 - 14 = 64.
            if (line.rfind(L"password 51:b:", 0) == 0)
                line = L"password 51:b:(protected, " + std::to_wstring(line.size() - 14) + L" digits)";
            lines.push_back(line);
            if (end == std::wstring::npos)
                break;
            start = end + 2;
        }
    }

    WNDCLASSW wc{};
    wc.lpfnWndProc = SessionProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = L"PelorinStandInSession";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, address.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 480, 560, nullptr, nullptr, instance, nullptr);
    // 480 by 560 is only the starting size; SessionProc fits the list to the client area on
    // WM_SIZE. LBS_NOINTEGRALHEIGHT lets it take that height exactly, not rounded to whole rows.
    HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                                0, 0, 480, 560, window, nullptr, instance, nullptr);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    SendMessageW(list, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>((L"Stand-in session for " + address).c_str()));
    for (const std::wstring& line : lines)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    ShowWindow(window, show);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
