// Screenshots of the windows a docklet opens; see window_shots.h.
#include "window_shots.h"
#include "ground/handles.h"

#include <commctrl.h>
#include <gdiplus.h>
#include <prsht.h>

#include <cwctype>
#include <memory>
#include <vector>

namespace devhost {
namespace {

// How long a window is given to paint after it was shown, raised or switched
// to another page, and how long one message to it may take.
const DWORD kSettleMs = 500;
const DWORD kSendMs = 3000;

LRESULT SendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendMs, &result))
        return 0;
    return static_cast<LRESULT>(result);
}

std::string Utf8(const std::wstring& text) {
    char buffer[1024] = "";
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

// A tab's text as part of a file name: letters and digits, other runs made
// one dash, mnemonic marks dropped.
std::wstring FileNamePart(const wchar_t* text) {
    std::wstring part;
    bool gap = false;
    for (; *text; ++text) {
        if (*text == L'&')
            continue;
        if (!iswalnum(*text)) {
            gap = true;
            continue;
        }
        if (gap && !part.empty())
            part += L'-';
        gap = false;
        part += *text;
    }
    return part;
}

// What the screen shows of rect, or, when the screen cannot be read, what
// the window draws of itself.
UniqueBitmap CopyFromScreen(HWND window, const RECT& rect) {
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    WindowDC screen(nullptr);
    if (!screen)
        return UniqueBitmap();
    UniqueMemoryDC memory(CreateCompatibleDC(screen.get()));
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    if (!memory || !bitmap)
        return UniqueBitmap();
    bool copied;
    {
        SelectedObject selected(memory.get(), bitmap.get());
        copied = BitBlt(memory.get(), 0, 0, width, height, screen.get(), rect.left, rect.top,
                        SRCCOPY | CAPTUREBLT) ||
                 PrintWindow(window, memory.get(), 0);
    }
    return copied ? std::move(bitmap) : UniqueBitmap();
}

struct WindowSearch {
    const std::function<bool(HWND)>* match;
    HWND found;
};

BOOL CALLBACK SearchWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    if (IsWindowVisible(window) && (*search->match)(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

struct ControlSearch {
    int id;
    HWND found;
};

BOOL CALLBACK SearchControl(HWND child, LPARAM parameter) {
    auto* search = reinterpret_cast<ControlSearch*>(parameter);
    if (GetDlgCtrlID(child) == search->id) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

struct Modal {
    const std::function<void(HANDLE)>* drive;
    HANDLE returned;
};

DWORD WINAPI DriveModal(LPVOID parameter) {
    auto* modal = static_cast<Modal*>(parameter);
    (*modal->drive)(modal->returned);
    return 0;
}

} // namespace

// Keeps this thread's own windows painting; a quit request is put back for
// the caller's loop.
void Pause(DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
    }
}

bool EncoderFor(const wchar_t* mime, CLSID* clsid) {
    UINT count = 0, bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    if (!bytes)
        return false;
    std::vector<BYTE> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, bytes, codecs);
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(codecs[i].MimeType, mime) == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    return false;
}

std::wstring CaptionOf(HWND window) {
    wchar_t text[256] = L"";
    InternalGetWindowText(window, text, 256);
    return text;
}

HWND WaitForWindow(const std::function<bool(HWND)>& match, DWORD ms, HANDLE stop) {
    DWORD start = GetTickCount();
    for (;;) {
        WindowSearch search{&match, nullptr};
        EnumWindows(SearchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        if ((stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) || GetTickCount() - start >= ms)
            return nullptr;
        Pause(50);
    }
}

HWND WaitForCaption(const std::wstring& prefix, DWORD ms, HANDLE stop) {
    return WaitForWindow([&](HWND window) { return CaptionOf(window).rfind(prefix, 0) == 0; }, ms, stop);
}

bool CloseWindowAndWait(HWND window, UINT message, WPARAM wParam, DWORD ms) {
    for (UINT each : {message, static_cast<UINT>(WM_CLOSE)}) {
        PostMessageW(window, each, each == message ? wParam : 0, 0);
        DWORD start = GetTickCount();
        while (IsWindow(window) && GetTickCount() - start < ms)
            Pause(50);
        if (!IsWindow(window))
            return true;
    }
    return false;
}

ShotFolder::ShotFolder(std::wstring folder) : folder_(std::move(folder)) {
    CreateDirectoryW(folder_.c_str(), nullptr);
    DeleteFileW((folder_ + L"\\windows.txt").c_str());
}

bool ShotFolder::Capture(HWND window, const std::wstring& name, bool activate) {
    // Active, as a window is that has just been opened. Activation is taken
    // in turn by the window's own thread, so it is awaited.
    for (DWORD start = GetTickCount();
         activate && GetForegroundWindow() != window && GetTickCount() - start < 3000;) {
        SetForegroundWindow(window);
        Pause(100);
    }
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    Pause(kSettleMs);
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return false;
    return Write(window, rect, name);
}

bool ShotFolder::CaptureTogether(const std::vector<HWND>& windows, const std::wstring& name) {
    RECT all{};
    for (HWND window : windows) {
        RECT rect;
        if (!GetWindowRect(window, &rect))
            return false;
        UnionRect(&all, &all, &rect);
    }
    Pause(kSettleMs);
    return !windows.empty() && Write(windows.front(), all, name);
}

bool ShotFolder::Write(HWND window, RECT rect, const std::wstring& name) {
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!IntersectRect(&rect, &rect, &screen))
        return false;
    UniqueBitmap bitmap = CopyFromScreen(window, rect);
    CLSID png;
    if (!bitmap || !EncoderFor(L"image/png", &png))
        return false;
    Gdiplus::Bitmap picture(bitmap.get(), nullptr);
    if (picture.Save((folder_ + L"\\" + name).c_str(), &png, nullptr) != Gdiplus::Ok)
        return false;

    if (!listed_.insert(name).second)
        return true; // taken again: the index already names it
    HANDLE index = CreateFileW((folder_ + L"\\windows.txt").c_str(), FILE_APPEND_DATA, 0, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (index != INVALID_HANDLE_VALUE) {
        std::string line = Utf8(name) + "|" + std::to_string(rect.right - rect.left) + "|" +
                           std::to_string(rect.bottom - rect.top) + "|" + Utf8(CaptionOf(window)) + "\n";
        DWORD written = 0;
        WriteFile(index, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(index);
    }
    return true;
}

int ShotFolder::CaptureSheetPages(HWND sheet, const std::wstring& prefix) {
    HWND tabs = reinterpret_cast<HWND>(SendBounded(sheet, PSM_GETTABCONTROL, 0, 0));
    int count = tabs ? static_cast<int>(SendBounded(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
    int written = 0;
    // A sheet that has only just opened may not have drawn all its tabs by
    // its first picture (under Wine): the pages are taken twice, and the
    // second pictures are kept.
    for (int visit = 0; visit < 2 * count && IsWindow(sheet); ++visit) {
        int page = visit % count;
        SendBounded(sheet, PSM_SETCURSEL, page, 0);
        wchar_t text[128] = L"";
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 128;
        SendBounded(tabs, TCM_GETITEMW, page, reinterpret_cast<LPARAM>(&item));
        std::wstring part = FileNamePart(text);
        if (part.empty())
            part = L"page" + std::to_wstring(page + 1);
        if (Capture(sheet, prefix + L"-" + part + L".png") && visit >= count)
            ++written;
    }
    return written;
}

HWND ShowSheetControl(HWND sheet, int id) {
    ControlSearch search{id, nullptr};
    EnumChildWindows(sheet, SearchControl, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return nullptr;
    LRESULT page = SendBounded(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(GetParent(search.found)), 0);
    if (page >= 0)
        SendBounded(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
    Pause(kSettleMs);
    return search.found;
}

bool ClickSheetControl(HWND sheet, int id) {
    HWND control = ShowSheetControl(sheet, id);
    return control && PostMessageW(control, BM_CLICK, 0, 0) != FALSE;
}

void WhileModal(const std::function<void()>& open, const std::function<void(HANDLE returned)>& drive) {
    UniqueHandle returned(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!returned)
        return;
    Modal modal{&drive, returned.get()};
    UniqueHandle thread(CreateThread(nullptr, 0, DriveModal, &modal, 0, nullptr));
    if (!thread)
        return;
    open();
    SetEvent(returned.get());
    // The driver may still talk to this thread's windows: keep handling
    // messages until it has ended.
    HANDLE driver = thread.get();
    while (MsgWaitForMultipleObjects(1, &driver, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        Pause(0);
}

} // namespace devhost
