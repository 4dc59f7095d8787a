// The development dock host: loads a docklet the way the dock does, shows each
// instance as an icon window, passes clicks on, and records every host call.
//
//   devhost [--ini FILE] [--section NAME]... [--docklet DLL] [--record FILE]
//           [--snapshot DIR] [--drop FILE]... [--left-click] [--exit-after MS]
//
// Without --ini the settings live in devhost.ini beside the program; without
// --section one instance uses the section "Docklet1". --snapshot writes what
// the first icon shows (label.txt, image.txt, overlay.png, icon.png), then
// runs the screenshot script of snapshot_script.h over the docklet's windows
// (with --drop, dropping the files on the settings sheet) and exits.
// The settings are saved when the host exits and on request ("Save settings
// now" in an icon window's system menu).
#include "host_services.h"
#include "snapshot_script.h"
#include "window_shots.h"

#include <windows.h>
#include <gdiplus.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

namespace {

typedef void*(__stdcall* OnCreateProc)(HWND, HINSTANCE, char*, char*);
typedef void(__stdcall* OnSaveProc)(void*, char*, char*, BOOL);
typedef void(__stdcall* OnDestroyProc)(void*, HWND);
typedef BOOL(__stdcall* ClickProc)(void*, POINT*, SIZE*);
typedef void(__stdcall* OnGetInformationProc)(char*, char*, int*, char*);
typedef INT_PTR(__stdcall* WindowProc)(void*);

struct Docklet {
    HMODULE module = nullptr;
    OnCreateProc create = nullptr;
    OnSaveProc save = nullptr;
    OnDestroyProc destroy = nullptr;
    ClickProc left = nullptr, right = nullptr, doubleClick = nullptr, held = nullptr;
    OnGetInformationProc info = nullptr;
    WindowProc about = nullptr, configure = nullptr;
};

struct Icon {
    HWND window = nullptr;
    void* instance = nullptr;
    std::string section;
    bool held = false;
    int bounce = 0;
    int seenAttention = 0;
};

const UINT kRemoveMessage = WM_APP + 1;
const int kIconSize = 128;
const int kWindowWidth = 180, kWindowHeight = 200;
const UINT_PTR kHoldTimer = 1, kBounceTimer = 2;
const UINT kSaveCommand = 0x0100; // system menu entry: save the settings now

// The bound of a whole snapshot run.
const DWORD kSnapshotLimitMs = 120000;

Docklet g_docklet;
std::vector<std::unique_ptr<Icon>> g_icons;
std::string g_ini;
char g_name[256] = "";
std::vector<std::wstring> g_drops; // --drop

Icon* IconOf(HWND window) {
    for (auto& icon : g_icons)
        if (icon->window == window)
            return icon.get();
    return nullptr;
}

std::string Narrow(const std::wstring& text) {
    char buffer[MAX_PATH * 4] = "";
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

std::wstring Wide(const std::string& text) {
    wchar_t buffer[MAX_PATH * 4] = L"";
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, buffer, MAX_PATH * 4);
    return buffer;
}

// The icon as the dock shows it: the image, the overlay on top.
std::unique_ptr<Gdiplus::Bitmap> Compose(HWND window, int size) {
    auto canvas = std::make_unique<Gdiplus::Bitmap>(size, size, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(canvas.get());
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
    devhost::IconState state = devhost::StateOf(window);
    if (!state.image.empty()) {
        Gdiplus::Image image(Wide(state.image).c_str());
        if (image.GetLastStatus() == Gdiplus::Ok)
            graphics.DrawImage(&image, 0, 0, size, size);
    }
    if (state.overlay)
        graphics.DrawImage(state.overlay, 0, 0, size, size);
    return canvas;
}

void WriteText(const std::wstring& path, const std::string& text) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

void Snapshot(HWND window, const std::wstring& folder) {
    CreateDirectoryW(folder.c_str(), nullptr);
    devhost::IconState state = devhost::StateOf(window);
    WriteText(folder + L"\\label.txt", state.label);
    WriteText(folder + L"\\image.txt", state.image);
    CLSID png;
    if (!devhost::EncoderFor(L"image/png", &png))
        return;
    if (state.overlay)
        state.overlay->Save((folder + L"\\overlay.png").c_str(), &png, nullptr);
    Compose(window, 256)->Save((folder + L"\\icon.png").c_str(), &png, nullptr);
}

// Ends the process should the snapshot ever outlast its bound.
DWORD WINAPI SnapshotWatchdog(LPVOID) {
    Sleep(kSnapshotLimitMs);
    ExitProcess(3);
    return 3;
}

void DestroyInstance(Icon* icon) {
    if (icon->instance && g_docklet.destroy)
        g_docklet.destroy(icon->instance, icon->window);
    icon->instance = nullptr;
}

void Save(Icon* icon) {
    if (icon->instance && g_docklet.save)
        g_docklet.save(icon->instance, const_cast<char*>(g_ini.c_str()),
                       const_cast<char*>(icon->section.c_str()), FALSE);
}

void Paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    Icon* icon = IconOf(window);
    {
        Gdiplus::Graphics graphics(dc);
        RECT client;
        GetClientRect(window, &client);
        Gdiplus::SolidBrush back(Gdiplus::Color(255, 40, 44, 52));
        graphics.FillRectangle(&back, 0, 0, client.right, client.bottom);
        devhost::IconState state = devhost::StateOf(window);
        int lift = icon && icon->bounce ? (icon->bounce % 2 ? 10 : 0) : 0;
        auto composed = Compose(window, kIconSize);
        graphics.DrawImage(composed.get(), (kWindowWidth - kIconSize) / 2, 16 - lift, kIconSize, kIconSize);
        if (state.mouseLocked) {
            Gdiplus::Pen pen(Gdiplus::Color(255, 250, 180, 60), 2);
            graphics.DrawRectangle(&pen, 4, 4, client.right - 9, client.bottom - 9);
        }
        Gdiplus::FontFamily family(L"Tahoma");
        Gdiplus::Font font(&family, 11, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        Gdiplus::SolidBrush text(Gdiplus::Color(255, 235, 235, 235));
        std::wstring label = icon && !icon->instance ? L"(removed)" : Wide(state.label);
        graphics.DrawString(label.c_str(), -1, &font, Gdiplus::RectF(0, 150, kWindowWidth, 40), &format,
                            &text);
    }
    EndPaint(window, &ps);
}

void OnHostChange(HWND window) {
    if (!IsWindow(window))
        return;
    devhost::IconState state = devhost::StateOf(window);
    Icon* icon = IconOf(window);
    if (icon && state.attentionCount != icon->seenAttention) {
        icon->seenAttention = state.attentionCount;
        icon->bounce = 6;
        SetTimer(window, kBounceTimer, 120, nullptr);
    }
    if (state.removed)
        PostMessageW(window, kRemoveMessage, 0, 0);
    InvalidateRect(window, nullptr, FALSE);
}

LRESULT CALLBACK IconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Icon* icon = IconOf(window);
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    SIZE size{kIconSize, kIconSize};
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        if (icon) {
            icon->held = false;
            SetTimer(window, kHoldTimer, 800, nullptr);
        }
        return 0;
    case WM_LBUTTONUP:
        KillTimer(window, kHoldTimer);
        if (icon && icon->instance && !icon->held && g_docklet.left)
            g_docklet.left(icon->instance, &point, &size);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (icon && icon->instance && g_docklet.doubleClick)
            g_docklet.doubleClick(icon->instance, &point, &size);
        return 0;
    case WM_RBUTTONUP:
        if (icon && icon->instance && g_docklet.right)
            g_docklet.right(icon->instance, &point, &size);
        return 0;
    case WM_TIMER:
        if (wParam == kHoldTimer) {
            KillTimer(window, kHoldTimer);
            if (icon && icon->instance && g_docklet.held) {
                icon->held = true;
                g_docklet.held(icon->instance, &point, &size);
            }
        } else if (wParam == kBounceTimer && icon) {
            if (--icon->bounce <= 0) {
                icon->bounce = 0;
                KillTimer(window, kBounceTimer);
            }
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == kSaveCommand) {
            if (icon)
                Save(icon);
            return 0;
        }
        break;
    case kRemoveMessage:
        if (icon && icon->instance) {
            DestroyInstance(icon);
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case WM_CLOSE:
        for (auto& each : g_icons) {
            Save(each.get());
            DestroyInstance(each.get());
        }
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

struct Options {
    std::wstring ini, docklet, record, snapshot;
    std::vector<std::wstring> sections;
    bool leftClick = false;
    int exitAfter = 0;
};

Options ParseOptions() {
    Options options;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        auto next = [&]() -> std::wstring { return i + 1 < argc ? argv[++i] : L""; };
        if (arg == L"--ini")
            options.ini = next();
        else if (arg == L"--section")
            options.sections.push_back(next());
        else if (arg == L"--docklet")
            options.docklet = next();
        else if (arg == L"--record")
            options.record = next();
        else if (arg == L"--snapshot")
            options.snapshot = next();
        else if (arg == L"--drop")
            g_drops.push_back(next());
        else if (arg == L"--left-click")
            options.leftClick = true;
        else if (arg == L"--exit-after")
            options.exitAfter = _wtoi(next().c_str());
    }
    LocalFree(argv);
    if (options.ini.empty())
        options.ini = devhost::ProgramFolder() + L"devhost.ini";
    if (options.docklet.empty())
        options.docklet = devhost::ProgramFolder() + L"Docklets\\Pelorin\\Pelorin.dll";
    if (options.sections.empty())
        options.sections.push_back(L"Docklet1");
    return options;
}

bool LoadDocklet(const std::wstring& path) {
    g_docklet.module = LoadLibraryW(path.c_str());
    if (!g_docklet.module)
        return false;
    auto find = [](const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(g_docklet.module, name));
    };
    g_docklet.create = reinterpret_cast<OnCreateProc>(find("OnCreate"));
    g_docklet.save = reinterpret_cast<OnSaveProc>(find("OnSave"));
    g_docklet.destroy = reinterpret_cast<OnDestroyProc>(find("OnDestroy"));
    g_docklet.left = reinterpret_cast<ClickProc>(find("OnLeftButtonClick"));
    g_docklet.right = reinterpret_cast<ClickProc>(find("OnRightButtonClick"));
    g_docklet.doubleClick = reinterpret_cast<ClickProc>(find("OnDoubleClick"));
    g_docklet.held = reinterpret_cast<ClickProc>(find("OnLeftButtonHeld"));
    g_docklet.info = reinterpret_cast<OnGetInformationProc>(find("OnGetInformation"));
    g_docklet.about = reinterpret_cast<WindowProc>(find("OnAbout"));
    g_docklet.configure = reinterpret_cast<WindowProc>(find("OnConfigure"));
    return g_docklet.create != nullptr;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    Options options = ParseOptions();
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    if (!options.record.empty())
        devhost::SetRecordFile(options.record);
    devhost::SetChangeListener(OnHostChange);
    g_ini = Narrow(options.ini);

    if (!LoadDocklet(options.docklet)) {
        MessageBoxW(nullptr, (L"Cannot load the docklet " + options.docklet).c_str(),
                    L"Development dock host", MB_ICONERROR);
        return 2;
    }
    char author[256] = "", notes[2048] = "";
    int version = 0;
    if (g_docklet.info)
        g_docklet.info(g_name, author, &version, notes);

    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = IconProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_HAND);
    wc.lpszClassName = L"PelorinDevHostIcon";
    RegisterClassW(&wc);

    int x = 100;
    for (const std::wstring& section : options.sections) {
        auto icon = std::make_unique<Icon>();
        icon->section = Narrow(section);
        std::wstring title = Wide(g_name) + L" - " + section;
        icon->window = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, title.c_str(),
                                       WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, x, 100, kWindowWidth + 8,
                                       kWindowHeight + 30, nullptr, nullptr, instance, nullptr);
        AppendMenuW(GetSystemMenu(icon->window, FALSE), MF_STRING, kSaveCommand, L"Save settings now");
        x += kWindowWidth + 20;
        g_icons.push_back(std::move(icon));
    }
    for (auto& icon : g_icons) {
        icon->instance = g_docklet.create(icon->window, g_docklet.module, const_cast<char*>(g_ini.c_str()),
                                          const_cast<char*>(icon->section.c_str()));
        ShowWindow(icon->window, options.snapshot.empty() ? show : SW_HIDE);
    }

    if (!options.snapshot.empty()) {
        CloseHandle(CreateThread(nullptr, 0, SnapshotWatchdog, nullptr, 0, nullptr));
        Snapshot(g_icons.front()->window, options.snapshot);
        Icon* first = g_icons.front().get();
        devhost::SnapshotTarget target;
        target.name = Wide(g_name);
        target.icon = first->window;
        target.clickPoint = MAKELPARAM(kIconSize / 2, kIconSize / 2);
        if (g_docklet.about)
            target.about = [first] { g_docklet.about(first->instance); };
        if (g_docklet.configure)
            target.configure = [first] { g_docklet.configure(first->instance); };
        target.leftClick = g_docklet.left != nullptr;
        // The menu of the last icon: with several sections, the demo's last
        // one has "Show which computers answer" on.
        if (g_docklet.right) {
            target.menuIcon = g_icons.back()->window;
            char thumbprint[64] = "";
            GetPrivateProfileStringA(g_icons.back()->section.c_str(), "SigningCertificate", "", thumbprint,
                                     sizeof thumbprint, g_ini.c_str());
            target.menuIconSigns = thumbprint[0] != 0;
        }
        target.drops = g_drops;
        devhost::SnapshotWindows(target, options.snapshot);
        for (auto& icon : g_icons)
            DestroyInstance(icon.get());
        Gdiplus::GdiplusShutdown(token);
        return 0;
    }
    if (options.leftClick)
        PostMessageW(g_icons.front()->window, WM_LBUTTONUP, 0, MAKELPARAM(64, 64));
    if (options.exitAfter > 0)
        SetTimer(nullptr, 0, options.exitAfter, nullptr);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr) {
            SendMessageW(g_icons.front()->window, WM_CLOSE, 0, 0);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    devhost::ResetStates();
    FreeLibrary(g_docklet.module);
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
