#include "dialog_driver.h"

#include <commctrl.h>
#include <shlobj.h>

namespace test {

namespace {

// Polls found() until it gives a window (or true), or ms have passed.
template <typename Found> auto Poll(DWORD ms, Found found) -> decltype(found()) {
    DWORD start = GetTickCount();
    for (;;) {
        if (auto result = found())
            return result;
        if (GetTickCount() - start >= ms)
            return {};
        Sleep(20);
    }
}

std::wstring WindowText(HWND window) {
    wchar_t text[2048] = L"";
    SendMessageW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

BOOL CALLBACK CollectStatic(HWND child, LPARAM parameter) {
    std::wstring name = ClassOf(child);
    if (_wcsicmp(name.c_str(), L"Static") == 0) {
        std::wstring text = WindowText(child);
        if (!text.empty()) {
            auto* all = reinterpret_cast<std::wstring*>(parameter);
            if (!all->empty())
                *all += L"\n";
            *all += text;
        }
    }
    return TRUE;
}

void PostCommand(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The file name box of the explorer-style file dialog: the edit of its combo
// box (cmb13) or a plain edit (edt1).
HWND FileNameBox(HWND dialog) {
    if (HWND combo = GetDlgItem(dialog, 0x47C)) {
        if (HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr))
            return edit;
        return combo;
    }
    return GetDlgItem(dialog, 0x480);
}

struct Search {
    HWND except;
    HWND found;
};

BOOL CALLBACK FindQuestion(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    if (window != search->except && IsWindowVisible(window) && ClassOf(window) == L"#32770" &&
        GetDlgItem(window, IDYES)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog with a Yes button on the thread of dialog, other than dialog.
HWND QuestionBeside(HWND dialog) {
    Search search{dialog, nullptr};
    EnumThreadWindows(GetWindowThreadProcessId(dialog, nullptr), FindQuestion,
                      reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

HWND WaitForDialog(const wchar_t* title, DWORD ms) {
    // Only this program's windows: test programs run side by side on one display.
    return Poll(ms, [&]() -> HWND {
        for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", title); window;
             window = FindWindowExW(nullptr, window, L"#32770", title)) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(window))
                return window;
        }
        return nullptr;
    });
}

bool WaitUntilGone(HWND window, DWORD ms) {
    return Poll(ms, [&] { return !IsWindow(window); });
}

HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void SelectPage(HWND sheet, int index) {
    SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void PressOk(HWND sheet) {
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
}

void PressCancel(HWND sheet) {
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

std::vector<std::wstring> TabTitles(HWND sheet) {
    std::vector<std::wstring> titles;
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The tab control lives in this process, so its answer can be read here.
        wchar_t text[256] = L"";
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 256;
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        titles.push_back(text);
    }
    return titles;
}

std::wstring ListViewText(HWND list, int item, int column) {
    wchar_t text[512] = L"";
    LVITEMW entry{};
    entry.iSubItem = column;
    entry.pszText = text;
    entry.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry));
    return text;
}

HGLOBAL DropData(const std::vector<std::wstring>& paths) {
    std::wstring joined;
    for (const std::wstring& path : paths)
        joined += path + L'\0';
    joined += L'\0';
    HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + joined.size() * sizeof(wchar_t));
    if (!drop)
        return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    memcpy(header + 1, joined.data(), joined.size() * sizeof(wchar_t));
    GlobalUnlock(drop);
    return drop;
}

void SetText(HWND dialog, int id, const std::wstring& text) {
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring Text(HWND dialog, int id) {
    return WindowText(GetDlgItem(dialog, id));
}

void SetCheck(HWND dialog, int id, bool checked) {
    SendMessageW(GetDlgItem(dialog, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Click(HWND dialog, int id) {
    PostCommand(dialog, id);
}

void ClickNow(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::vector<std::wstring> ListItems(HWND dialog, int id) {
    std::vector<std::wstring> items;
    HWND list = GetDlgItem(dialog, id);
    int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        int length = static_cast<int>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
        std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
        text.resize(wcslen(text.c_str()));
        items.push_back(text);
    }
    return items;
}

void SelectListItem(HWND dialog, int id, int index) {
    SendMessageW(GetDlgItem(dialog, id), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {

struct OwnedSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindOwned(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<OwnedSearch*>(parameter);
    if (GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window) &&
        ClassOf(window) == L"#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Reads the box's text, answers it and waits until it is gone.
MessageBoxSeen Answer(HWND box, int button) {
    MessageBoxSeen seen;
    seen.window = box;
    if (!box)
        return seen;
    seen.owner = GetWindow(box, GW_OWNER);
    EnumChildWindows(box, CollectStatic, reinterpret_cast<LPARAM>(&seen.text));
    PostCommand(box, button);
    WaitUntilGone(box);
    return seen;
}

} // namespace

MessageBoxSeen AnswerMessageBoxOf(HWND owner, int button, DWORD ms) {
    return Answer(Poll(ms,
                       [&]() -> HWND {
                           OwnedSearch search{owner, nullptr};
                           EnumThreadWindows(GetWindowThreadProcessId(owner, nullptr), FindOwned,
                                             reinterpret_cast<LPARAM>(&search));
                           return search.found;
                       }),
                  button);
}

MessageBoxSeen AnswerMessageBox(const wchar_t* caption, int button, DWORD ms) {
    MessageBoxSeen seen;
    seen.window = WaitForDialog(caption, ms);
    if (!seen.window)
        return seen;
    seen.owner = GetWindow(seen.window, GW_OWNER);
    EnumChildWindows(seen.window, CollectStatic, reinterpret_cast<LPARAM>(&seen.text));
    PostCommand(seen.window, button);
    WaitUntilGone(seen.window);
    return seen;
}

bool AnswerFileDialog(const wchar_t* title, const std::wstring& path, DWORD ms) {
    HWND dialog = WaitForDialog(title, ms);
    if (!dialog)
        return false;
    if (path.empty()) {
        PostCommand(dialog, IDCANCEL);
        return WaitUntilGone(dialog);
    }
    SendMessageW(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostCommand(dialog, IDOK);
    // A file that does not exist yet makes the dialog ask whether to create it.
    DWORD start = GetTickCount();
    while (IsWindow(dialog) && GetTickCount() - start < ms) {
        if (HWND question = QuestionBeside(dialog)) {
            PostCommand(question, IDYES);
            WaitUntilGone(question);
        }
        Sleep(20);
    }
    if (!IsWindow(dialog))
        return true;
    // Never leave the test's thread inside the dialog.
    PostCommand(dialog, IDCANCEL);
    WaitUntilGone(dialog);
    return false;
}

bool AnswerFileDialog(const wchar_t* title, const std::wstring& folder,
                      const std::vector<std::wstring>& names, DWORD ms) {
    HWND dialog = WaitForDialog(title, ms);
    if (!dialog)
        return false;
    HWND box = FileNameBox(dialog);
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    PostCommand(dialog, IDOK);
    // Opening the folder empties the box.
    Poll(ms, [&] { return WindowText(box) != folder; });
    std::wstring chosen;
    for (const std::wstring& name : names)
        chosen += (chosen.empty() ? L"\"" : L" \"") + name + L"\"";
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
    PostCommand(dialog, IDOK);
    if (WaitUntilGone(dialog, ms))
        return true;
    PostCommand(dialog, IDCANCEL);
    WaitUntilGone(dialog);
    return false;
}

ColorDialogSeen AnswerColorDialog(bool accept, COLORREF color, DWORD ms) {
    // The red, green and blue boxes of the full colour dialog.
    const int kRed = 0x2C2, kGreen = 0x2C3, kBlue = 0x2C4;
    ColorDialogSeen seen;
    seen.window = WaitForDialog(L"Color", ms);
    if (!seen.window)
        return seen;
    seen.owner = GetWindow(seen.window, GW_OWNER);
    seen.initial = RGB(_wtoi(Text(seen.window, kRed).c_str()), _wtoi(Text(seen.window, kGreen).c_str()),
                       _wtoi(Text(seen.window, kBlue).c_str()));
    if (accept) {
        // Each box takes its value as it changes.
        SetText(seen.window, kRed, std::to_wstring(GetRValue(color)));
        SetText(seen.window, kGreen, std::to_wstring(GetGValue(color)));
        SetText(seen.window, kBlue, std::to_wstring(GetBValue(color)));
    }
    PostCommand(seen.window, accept ? IDOK : IDCANCEL);
    WaitUntilGone(seen.window, ms);
    return seen;
}

BOOL CALLBACK CloseOther(HWND window, LPARAM except) {
    if (window != reinterpret_cast<HWND>(except) && IsWindowVisible(window) && ClassOf(window) == L"#32770")
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

void CloseModals(HWND owner) {
    // Innermost first: the newest windows come first in the thread's list.
    for (int i = 0; i < 10; ++i)
        EnumThreadWindows(GetWindowThreadProcessId(owner, nullptr), CloseOther,
                          reinterpret_cast<LPARAM>(owner));
}

} // namespace test
