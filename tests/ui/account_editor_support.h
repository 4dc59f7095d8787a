// Shared by the tests of the account editor and of the dialogs its pages
// open: the user's gestures, sent from the driver's thread, and the editor
// opened through OnConfigure of the real DLL.
#pragma once
#include <windows.h>

#include "res/resource.h"
#include "store/password.h"
#include "ui_support.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace editor_test {

enum EditorPage { kGeneral, kDisplay, kLocal, kPrograms, kExperience, kAdvanced };

// The user's gestures on a page or dialog, sent from the driver's thread.
inline void Tick(HWND page, int id) {
    SendDlgItemMessageW(page, id, BM_CLICK, 0, 0);
}

inline bool Checked(HWND page, int id) {
    return SendDlgItemMessageW(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

inline void Choose(HWND page, int id, int entry) {
    HWND list = GetDlgItem(page, id);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

inline int Selected(HWND page, int id) {
    return static_cast<int>(SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0));
}

inline std::wstring SelectedText(HWND page, int id) {
    int selected = Selected(page, id);
    if (selected < 0)
        return L"<none>";
    wchar_t text[256] = L"";
    SendDlgItemMessageW(page, id, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                        reinterpret_cast<LPARAM>(text));
    return text;
}

// Keystrokes, one character at a time, as typing delivers them.
inline void Type(HWND page, int id, const std::wstring& text) {
    HWND edit = GetDlgItem(page, id);
    for (wchar_t c : text)
        SendMessageW(edit, WM_CHAR, c, 1);
}

inline std::wstring Number(int value) {
    return std::to_wstring(value);
}

// The slider dragged to position and let go, as the trackbar reports it.
inline void MoveSlider(HWND page, int position) {
    HWND slider = GetDlgItem(page, IDC_DISPLAY_SIZE);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    SendMessageW(page, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(slider));
}

inline int Centered(int screenMetric, int extent) {
    int screen = GetSystemMetrics(screenMetric);
    return screen >= extent ? (screen - extent) / 2 : 0;
}

class AccountEditor : public test::ConfiguredDocklet {
  protected:
    // One account per entry, named "A<i>", with these further keys (without
    // the "A<i>-" prefix); each is opened with Edit in turn, handed to its
    // driver (which closes the editor), and the settings sheet is accepted.
    void EditEach(const std::vector<std::vector<std::string>>& keys,
                  const std::function<void(size_t index, HWND editor)>& driver) {
        std::vector<std::string> lines{"Accounts=" + std::to_string(keys.size()), "CurrentAccount=0"};
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string group = "A" + std::to_string(i) + "-";
            lines.push_back(group + "AccountName=A" + std::to_string(i));
            lines.push_back(group + "ComputerName=a" + std::to_string(i) + ".example.test");
            for (const std::string& key : keys[i])
                lines.push_back(group + key);
        }
        WriteSettings(lines);
        Create();
        Configure([&](HWND sheet) {
            HWND general = test::CurrentPage(sheet);
            for (size_t i = 0; i < keys.size(); ++i) {
                SCOPED_TRACE(i);
                test::SelectListItem(general, IDC_ACCOUNT_LIST, static_cast<int>(i));
                EXPECT_TRUE(InEditor(general, IDC_EDIT_ACCOUNT, [&](HWND editor) { driver(i, editor); }));
            }
            test::PressOk(sheet);
        });
    }

    int Saved(size_t index, const wchar_t* field) {
        return SavedNumber(L"A" + std::to_wstring(index) + L"-" + field);
    }

    // The saved PasswordHash of account index, longer than SavedKey reads.
    std::wstring SavedHash(size_t index) {
        std::wstring key = L"A" + std::to_wstring(index) + L"-PasswordHash";
        SavedKey(key);
        std::wstring value(kPasswordHashChars, L'\0');
        DWORD length = GetPrivateProfileStringW(L"Docklet1", key.c_str(), L"", &value[0],
                                                static_cast<DWORD>(value.size()), ini.c_str());
        value.resize(length);
        return value;
    }

    // The page at index, shown.
    static HWND Show(HWND editor, int index) {
        test::SelectPage(editor, index);
        return test::CurrentPage(editor);
    }

    // The Advanced Display Settings dialog opened from the Display page; driver
    // gets it and closes it.
    static void InAdvancedDisplay(HWND display, const std::function<void(HWND dialog)>& driver) {
        test::Click(display, IDC_DISPLAY_ADVANCED);
        HWND dialog = test::WaitForDialog(L"Advanced Display Settings");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), GetAncestor(display, GA_ROOT)) << "owned by the editor";
        driver(dialog);
        if (!test::WaitUntilGone(dialog, 15000)) {
            ADD_FAILURE() << "the dialog was left open";
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            test::WaitUntilGone(dialog);
        }
        SendMessageW(display, WM_NULL, 0, 0);
    }

    // A dialog titled caption opened by button on page; driver gets it and closes it.
    static void InDialog(HWND page, int button, const wchar_t* caption,
                         const std::function<void(HWND dialog)>& driver) {
        test::Click(page, button);
        HWND dialog = test::WaitForDialog(caption);
        ASSERT_NE(dialog, nullptr) << test::Narrow(caption);
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), GetAncestor(page, GA_ROOT)) << "owned by the editor";
        driver(dialog);
        if (!test::WaitUntilGone(dialog, 15000)) {
            ADD_FAILURE() << "the dialog was left open";
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            test::WaitUntilGone(dialog);
        }
        SendMessageW(page, WM_NULL, 0, 0);
    }
};

} // namespace editor_test
