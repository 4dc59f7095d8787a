// The hotkeys of the two General pages through the real registration: the
// keys the instance of Pelorin.dll registers on its own message window, a
// press as a WM_HOTKEY posted to that window, and keys that a window of the
// test holds as another program would.
#include "dialog_driver.h"
#include "docklet_exports.h"
#include "modal.h"
#include "res/resource.h"
#include "test_support.h"
#include "ui_support.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

// As the hotkey control gives them: HOTKEYF_* in the high byte, the key in the low.
constexpr int kCtrlAltQ = 0x0651;
constexpr int kCtrlAltW = 0x0657;

// Whether Ctrl+Alt+key is free: the test registers it on its own thread, as
// another program would, and lets it go again.
bool KeyFree(UINT key) {
    if (!RegisterHotKey(nullptr, 0x7000, MOD_CONTROL | MOD_ALT, key))
        return false;
    UnregisterHotKey(nullptr, 0x7000);
    return true;
}

// Ctrl+Alt+key held by a window of the test for its lifetime.
class HeldElsewhere {
  public:
    explicit HeldElsewhere(UINT key) : window_(test::MakeDockletWindow()) {
        held_ = key && RegisterHotKey(window_, 1, MOD_CONTROL | MOD_ALT, key);
    }
    ~HeldElsewhere() {
        UnregisterHotKey(window_, 1);
        DestroyWindow(window_);
    }
    bool Held() const { return held_; }

  private:
    HWND window_;
    bool held_ = false;
};

// The system's name of the Enter key ("Enter" on Windows, "Return" under Wine).
std::wstring EnterName() {
    wchar_t name[32] = L"";
    GetKeyNameTextW(static_cast<LONG>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC)) << 16, name, 32);
    return name;
}

// Pelorin's hotkey window, found by its class among the message-only windows.
HWND PelorinHotkeyWindow() {
    return FindWindowExW(HWND_MESSAGE, nullptr, L"PelorinHotkeys", nullptr);
}

class Hotkeys : public test::ConfiguredDocklet {
  protected:
    void WriteTwoAccounts(std::vector<std::string> more) {
        std::vector<std::string> lines{"Accounts=2",           "CurrentAccount=0",
                                       "A0-AccountName=Alpha", "A0-ComputerName=alpha.example.test",
                                       "A1-AccountName=Beta",  "A1-ComputerName=beta.example.test"};
        lines.insert(lines.end(), more.begin(), more.end());
        WriteSettings(lines);
    }
    void Destroy() {
        if (instance)
            test::Exports().OnDestroy(instance, window);
        instance = nullptr;
    }
    static void SetKey(HWND page, int id, int value) {
        SendDlgItemMessageW(page, id, HKM_SETHOTKEY, static_cast<WPARAM>(value), 0);
    }
};

// Keys accepted with OK are saved as the control gives them, held while the
// instance lives, and all released by OnDestroy with the window.
TEST_F(Hotkeys, AcceptedKeysAreSavedAndHeldUntilOnDestroy) {
    ASSERT_TRUE(KeyFree('Q'));
    ASSERT_TRUE(KeyFree('W'));
    WriteTwoAccounts({});
    Create();
    ASSERT_NE(PelorinHotkeyWindow(), nullptr) << "made with the instance";
    Configure([&](HWND sheet) {
        HWND general = test::CurrentPage(sheet);
        SetKey(general, IDC_MENU_HOTKEY, kCtrlAltQ);
        test::SelectListItem(general, IDC_ACCOUNT_LIST, 1);
        EXPECT_TRUE(InEditor(general, IDC_EDIT_ACCOUNT, [&](HWND editor) {
            SetKey(test::CurrentPage(editor), IDC_ACCOUNT_HOTKEY, kCtrlAltW);
            test::PressOk(editor);
        }));
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedKey(L"MenuHotkey"), L"1617");
    EXPECT_EQ(SavedKey(L"A1-Hotkey"), L"1623");
    EXPECT_EQ(SavedKey(L"A0-Hotkey"), L"0") << "written for every account once one has it";
    EXPECT_FALSE(KeyFree('Q')) << "the menu's key is held";
    EXPECT_FALSE(KeyFree('W')) << "the account's key is held";

    Destroy();
    EXPECT_TRUE(KeyFree('Q'));
    EXPECT_TRUE(KeyFree('W'));
    EXPECT_EQ(PelorinHotkeyWindow(), nullptr) << "the window goes with the instance";
}

// A key someone else has is refused when the sheet closes with OK: a message
// names the key and whose it was to be, the sheet stays, and the rest of what
// the page holds is kept once the key is changed.
TEST_F(Hotkeys, AKeySomeoneElseHasIsRefusedWithItsNameAndNothingElseIsLost) {
    const struct Case {
        const char* setting; // in the file; empty: none
        bool heldElsewhere;
        bool otherInstance;
        bool menu; // the menu's box, else Alpha's in the editor
        const wchar_t* message;
    } cases[] = {
        {"", true, false, true,
         L"Ctrl+Alt+Q cannot be the hotkey of the menu: Windows or another program has it."},
        {"A1-Hotkey=1617", false, false, true,
         L"Ctrl+Alt+Q cannot be the hotkey of the menu: the account \"Beta\" has it."},
        {"", false, true, true, L"Ctrl+Alt+Q cannot be the hotkey of the menu: another Pelorin icon has it."},
        {"", true, false, false,
         L"Ctrl+Alt+Q cannot be the hotkey of the account \"Alpha\": Windows or another program has it."},
        {"A1-Hotkey=1617", false, false, false,
         L"Ctrl+Alt+Q cannot be the hotkey of the account \"Alpha\": the account \"Beta\" has it."},
        {"MenuHotkey=1617", false, false, false,
         L"Ctrl+Alt+Q cannot be the hotkey of the account \"Alpha\": the menu has it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::Narrow(c.message));
        ASSERT_TRUE(KeyFree('Q'));
        HeldElsewhere elsewhere(c.heldElsewhere ? 'Q' : 0);
        ASSERT_EQ(elsewhere.Held(), c.heldElsewhere);
        void* other = nullptr;
        HWND otherWindow = nullptr;
        if (c.otherInstance) {
            otherWindow = test::MakeDockletWindow(); // another icon of the dock
            test::WriteBytes(folder.File(L"other.ini"), "[Other]\r\nAccounts=0\r\nMenuHotkey=1617\r\n");
            std::string path = test::Narrow(folder.File(L"other.ini"));
            other = test::Exports().OnCreate(otherWindow, test::PelorinDll(), &path[0],
                                             const_cast<char*>("Other"));
            ASSERT_NE(other, nullptr);
            ASSERT_FALSE(KeyFree('Q'));
        }
        WriteTwoAccounts(*c.setting ? std::vector<std::string>{c.setting} : std::vector<std::string>{});
        Create();
        Configure([&](HWND sheet) {
            HWND general = test::CurrentPage(sheet);
            test::SetText(general, IDC_SETTINGS_LABEL, L"Kept label");
            auto refuse = [&](HWND dialog, HWND page, int box) {
                SetKey(page, box, kCtrlAltQ);
                test::PressOk(dialog);
                test::MessageBoxSeen refusal = test::AnswerMessageBoxOf(dialog, IDOK);
                EXPECT_EQ(refusal.text, c.message);
                SendMessageW(dialog, WM_NULL, 0, 0);
                EXPECT_TRUE(IsWindow(dialog)) << "the sheet stays";
                EXPECT_EQ(test::CurrentPage(dialog), page);
                SetKey(page, box, 0);
                test::PressOk(dialog);
            };
            if (c.menu) {
                refuse(sheet, general, IDC_MENU_HOTKEY);
            } else {
                test::SelectListItem(general, IDC_ACCOUNT_LIST, 0);
                EXPECT_TRUE(InEditor(general, IDC_EDIT_ACCOUNT, [&](HWND editor) {
                    HWND page = test::CurrentPage(editor);
                    test::SetText(page, IDC_ACCOUNT_USER, L"kept-user");
                    refuse(editor, page, IDC_ACCOUNT_HOTKEY);
                }));
                test::PressOk(sheet);
            }
        });
        EXPECT_EQ(SavedKey(L"Title"), L"Kept label");
        if (!c.menu) {
            EXPECT_EQ(SavedKey(L"A0-User"), L"kept-user");
        }
        // No key for Alpha: none written, or 0 once the file held one for Beta.
        EXPECT_EQ(SavedKey(L"A0-Hotkey"), std::string(c.setting).rfind("A1-", 0) == 0 ? L"0" : L"<missing>");
        Destroy();
        if (other)
            test::Exports().OnDestroy(other, otherWindow);
        if (otherWindow)
            DestroyWindow(otherWindow);
    }
}

// The menu's key opens the account menu at the mouse pointer, as a right
// click does: the same entries and marks, the arrows and Enter choose.
TEST_F(Hotkeys, TheMenuKeyOpensTheAccountMenu) {
    WriteTwoAccounts({"MenuHotkey=1617"});
    Create();
    EXPECT_FALSE(KeyFree('Q')) << "registered at OnCreate";
    HWND keys = PelorinHotkeyWindow();
    ASSERT_NE(keys, nullptr);
    bool done = false;
    std::vector<std::wstring> texts;
    std::vector<bool> checks;
    test::WhileModal<bool>(
        [&] {
            PostMessageW(keys, WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'Q'));
            return test::PumpUntil(30000, [&] { return done; });
        },
        [&] {
            HWND menuWindow = test::WaitForWindow(L"#32768", nullptr);
            EXPECT_NE(menuWindow, nullptr);
            if (menuWindow) {
                HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
                for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                    wchar_t text[300] = L"";
                    GetMenuStringW(menu, static_cast<UINT>(i), text, 300, MF_BYPOSITION);
                    texts.push_back(text);
                    checks.push_back((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) !=
                                     0);
                }
                test::PostKey(menuWindow, VK_DOWN);
                test::PostKey(menuWindow, VK_DOWN);
                test::PostKey(menuWindow, VK_RETURN); // Beta
                test::WaitUntilGone(menuWindow);
            }
            done = true;
        });
    const std::vector<std::wstring> expected{
        L"Alpha", L"Beta", L"", L"Connect to...", L"About Pelorin", L"Remove Entry", L"Pelorin Settings..."};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(checks, (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(SavedKey(L"CurrentAccount"), L"1") << "chosen with the keys";
}

// An account's key makes it current and connects it: the stand-in client
// records its start.
TEST_F(Hotkeys, AnAccountsKeyMakesItCurrentAndConnects) {
    test::TempFolder records;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
    WriteTwoAccounts({"A1-Hotkey=1623"});
    Create();
    EXPECT_FALSE(KeyFree('W')) << "registered at OnCreate";
    HWND keys = PelorinHotkeyWindow();
    ASSERT_NE(keys, nullptr);
    // The id of the second account's key: the menu's is 1, the accounts' follow.
    PostMessageW(keys, WM_HOTKEY, 3, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'W'));
    std::wstring rdp;
    EXPECT_TRUE(test::PumpUntil(60000, [&] {
        rdp = test::FirstFileName(records.File(L"*.rdp"));
        return !rdp.empty() && !test::ReadBytes(records.File(rdp.c_str())).empty();
    }));
    ASSERT_FALSE(rdp.empty());
    std::vector<unsigned char> bytes = test::ReadBytes(records.File(rdp.c_str()));
    std::wstring wide; // UTF-16LE, as the connection file is written
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        wide += static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
    EXPECT_NE(wide.find(L"beta.example.test"), std::wstring::npos) << "Beta's computer";
    EXPECT_EQ(SavedKey(L"CurrentAccount"), L"1");
    Destroy();
    // The client the key started ends with the test (its record is named by its process id).
    if (HANDLE client =
            OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, wcstoul(rdp.c_str(), nullptr, 10))) {
        TerminateProcess(client, 0);
        WaitForSingleObject(client, 10000);
        CloseHandle(client);
    }
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", nullptr);
}

// A window of this thread that notes a message posted to it after a press:
// posted messages come in order, so once it is seen the press was handled.
class QueueMark {
  public:
    QueueMark() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PelorinTestMark";
        RegisterClassW(&windowClass);
        window_ = CreateWindowW(L"PelorinTestMark", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    }
    ~QueueMark() { DestroyWindow(window_); }
    // From another thread: posts press to keys, then the mark, and waits
    // until the mark is seen.
    bool PressAndWait(HWND keys, WPARAM id) {
        seen = false;
        PostMessageW(keys, WM_HOTKEY, id, 0);
        PostMessageW(window_, WM_APP, 0, 0);
        DWORD start = GetTickCount();
        while (!seen && GetTickCount() - start < 15000)
            Sleep(10);
        return seen;
    }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_APP)
            seen = true;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static volatile bool seen;
    HWND window_;
};
volatile bool QueueMark::seen = false;

// While the dock's thread shows something modal, Pelorin's or the dock's
// own, an account's key does nothing (as a click could not happen either).
// The icon is a child of the dock's window, as a dock's icons may be, so that
// the dialog a docklet shows over its icon disables the dock's window, not
// the icon's own.
TEST_F(Hotkeys, AKeyDoesNothingWhileTheDocksThreadShowsSomethingModal) {
    WriteTwoAccounts({"A1-Hotkey=1623", "MenuHotkey=1617"});
    HWND dock = window; // the fixture's top-level window, as the dock's
    HWND icon = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 0, 0, 48, 48, dock, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    HWND preferences = test::MakeDockletWindow(); // another window of the dock
    ASSERT_NE(icon, nullptr);
    std::string path = test::Narrow(ini);
    instance = test::Exports().OnCreate(icon, test::PelorinDll(), &path[0], const_cast<char*>("Docklet1"));
    ASSERT_NE(instance, nullptr);
    HWND keys = PelorinHotkeyWindow();
    ASSERT_NE(keys, nullptr);
    QueueMark mark;
    auto closeMenu = [] {
        HWND menu = test::WaitForWindow(L"#32768", nullptr);
        EXPECT_NE(menu, nullptr);
        return menu;
    };
    const struct Case {
        const char* name;
        std::function<void()> open; // on this thread, returns once closed
        std::function<HWND()> find; // the modal window, from the driver
        std::function<void(HWND)> close;
    } cases[] = {
        {"Pelorin's About", [&] { test::Exports().OnAbout(instance); },
         [] { return test::WaitForDialog(L"About Pelorin v0.1.0.5b"); },
         [](HWND about) { PostMessageW(about, WM_COMMAND, IDOK, 0); }},
        {"Pelorin's settings sheet", [&] { test::Exports().OnConfigure(instance); },
         [] { return test::WaitForDialog(L"Configure Pelorin"); },
         [](HWND sheet) { test::PressCancel(sheet); }},
        {"Pelorin's account menu",
         [&] {
             POINT point{10, 10};
             SIZE size{48, 48};
             test::Exports().OnRightButtonClick(instance, &point, &size);
         },
         closeMenu, [](HWND menu) { test::PostKey(menu, VK_ESCAPE); }},
        {"the dock's message box over another of its windows",
         [&] { MessageBoxW(preferences, L"The dock asks", L"Dock", MB_OK); },
         [] { return test::WaitForDialog(L"Dock"); },
         [](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); }},
        {"the dock's own menu",
         [&] {
             HMENU menu = CreatePopupMenu();
             AppendMenuW(menu, MF_STRING, 1, L"Dock entry");
             SetForegroundWindow(dock);
             TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, dock, nullptr);
             DestroyMenu(menu);
         },
         closeMenu, [](HWND menu) { test::PostKey(menu, VK_ESCAPE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool pressed = false;
        test::WhileModal<bool>(
            [&] {
                c.open();
                return true;
            },
            [&] {
                HWND modal = c.find();
                if (!modal)
                    return;
                pressed = mark.PressAndWait(keys, 3); // Beta's key
                c.close(modal);
                test::WaitUntilGone(modal);
            });
        EXPECT_TRUE(pressed);
        EXPECT_EQ(SavedKey(L"CurrentAccount"), L"0") << "Beta neither current nor connected";
    }
    // With nothing modal, the menu's key opens the menu over the same icon.
    bool menuShown = false;
    test::WhileModal<bool>(
        [&] {
            PostMessageW(keys, WM_HOTKEY, 1, 0);
            return test::PumpUntil(30000, [&] { return menuShown; });
        },
        [&] {
            HWND menu = test::WaitForWindow(L"#32768", nullptr);
            if (menu) {
                test::PostKey(menu, VK_ESCAPE);
                test::WaitUntilGone(menu);
            }
            menuShown = true;
            EXPECT_NE(menu, nullptr) << "the key works once nothing is modal";
        });
    Destroy();
    DestroyWindow(preferences);
    DestroyWindow(icon);
}

// The box gives a key with Ctrl or Alt as the user types it; a key set
// otherwise, or a shortcut every program has, is refused on OK as any taken
// key is, and a key that keeps the rule is then accepted and held.
TEST_F(Hotkeys, KeysThatBreakTheRuleAreRefusedFromTheBox) {
    const struct Case {
        bool menu; // the menu's box, else Alpha's in the editor
        int value;
        const wchar_t* message;
    } cases[] = {
        {true, 0x0243,
         L"Ctrl+C cannot be the hotkey of the menu: programs and Windows use it as a shortcut."},
        {true, 0x0151, L"Shift+Q cannot be the hotkey of the menu: a hotkey needs Ctrl or Alt."},
        {true, 0x0473,
         L"Alt+F4 cannot be the hotkey of the menu: programs and Windows use it as a shortcut."},
        {false, 0x025A,
         L"Ctrl+Z cannot be the hotkey of the account \"Alpha\": programs and Windows use it as a shortcut."},
        {false, 0x0051, L"Q cannot be the hotkey of the account \"Alpha\": a hotkey needs Ctrl or Alt."},
    };
    constexpr int kCtrlAltF5 = 0x0674;
    for (const Case& c : cases) {
        SCOPED_TRACE(test::Narrow(c.message));
        ASSERT_TRUE(RegisterHotKey(nullptr, 0x7000, MOD_CONTROL | MOD_ALT, VK_F5));
        UnregisterHotKey(nullptr, 0x7000);
        WriteTwoAccounts({});
        Create();
        Configure([&](HWND sheet) {
            HWND general = test::CurrentPage(sheet);
            auto refuse = [&](HWND dialog, HWND page, int box) {
                SetKey(page, box, c.value);
                test::PressOk(dialog);
                EXPECT_EQ(test::AnswerMessageBoxOf(dialog, IDOK).text, c.message);
                SendMessageW(dialog, WM_NULL, 0, 0);
                EXPECT_TRUE(IsWindow(dialog)) << "the sheet stays";
                SetKey(page, box, kCtrlAltF5);
                test::PressOk(dialog);
            };
            if (c.menu) {
                refuse(sheet, general, IDC_MENU_HOTKEY);
            } else {
                test::SelectListItem(general, IDC_ACCOUNT_LIST, 0);
                EXPECT_TRUE(InEditor(general, IDC_EDIT_ACCOUNT, [&](HWND editor) {
                    refuse(editor, test::CurrentPage(editor), IDC_ACCOUNT_HOTKEY);
                }));
                test::PressOk(sheet);
            }
        });
        EXPECT_EQ(SavedKey(c.menu ? L"MenuHotkey" : L"A0-Hotkey"), L"1652") << "Ctrl+Alt+F5";
        EXPECT_FALSE(RegisterHotKey(nullptr, 0x7000, MOD_CONTROL | MOD_ALT, VK_F5)) << "held";
        Destroy();
    }
}

// A key that a file brings and that breaks the rule is never registered:
// the page that shows it says so beside the box, until the box holds a key
// that keeps the rule.
TEST_F(Hotkeys, AStoredKeyThatBreaksTheRuleIsNotedBesideItsBox) {
    WriteTwoAccounts({"A0-Hotkey=579", "A1-Hotkey=1617", "MenuHotkey=13"});
    Create();
    auto changed = [](HWND page, int box) {
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(box, EN_CHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, box)));
    };
    std::vector<std::wstring> notes;
    Configure([&](HWND sheet) {
        HWND general = test::CurrentPage(sheet);
        notes.push_back(test::Text(general, IDC_MENU_HOTKEY_NOTE));
        for (int account : {0, 1}) {
            test::SelectListItem(general, IDC_ACCOUNT_LIST, account);
            EXPECT_TRUE(InEditor(general, IDC_EDIT_ACCOUNT, [&](HWND editor) {
                HWND page = test::CurrentPage(editor);
                notes.push_back(test::Text(page, IDC_ACCOUNT_HOTKEY_NOTE));
                SetKey(page, IDC_ACCOUNT_HOTKEY, kCtrlAltW);
                changed(page, IDC_ACCOUNT_HOTKEY);
                notes.push_back(test::Text(page, IDC_ACCOUNT_HOTKEY_NOTE));
                test::PressCancel(editor);
            }));
        }
        SetKey(general, IDC_MENU_HOTKEY, 0x0256); // Ctrl+V, as a box given it by message would hold it
        changed(general, IDC_MENU_HOTKEY);
        notes.push_back(test::Text(general, IDC_MENU_HOTKEY_NOTE));
        test::PressCancel(sheet);
    });
    const std::vector<std::wstring> expected{
        EnterName() + L" is not in use: a hotkey needs Ctrl or Alt.",
        L"Ctrl+C is not in use: programs and Windows use it as a shortcut.",
        L"",
        L"",
        L"",
        L"Ctrl+V is not in use: programs and Windows use it as a shortcut.",
    };
    EXPECT_EQ(notes, expected);
    EXPECT_FALSE(KeyFree('Q')) << "Beta's key keeps the rule and is held";
}

// A restored backup's keys obey the rule as well: the menu's is noted and
// refused on OK like any, and an account's that breaks it is dropped when the
// sheet is accepted, with a message naming it; keys that keep it are held.
TEST_F(Hotkeys, ARestoredKeyThatBreaksTheRuleIsDroppedWithItsName) {
    ASSERT_TRUE(KeyFree('Q'));
    WriteTwoAccounts({});
    std::wstring backup = folder.File(L"backup.ini");
    test::WriteBytes(backup, "[Pelorin]\r\nAccounts=2\r\nA0-AccountName=Restored\r\nA0-Hotkey=598\r\n"
                             "A1-AccountName=Kept\r\nA1-Hotkey=1617\r\nMenuHotkey=13\r\n");
    Create();
    std::wstring note;
    std::wstring refusal;
    test::MessageBoxSeen dropped;
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::Click(page, IDC_RESTORE);
        EXPECT_TRUE(test::AnswerFileDialog(L"Pelorin Accounts BackUp File", backup));
        test::AnswerMessageBox(L"Restore Accounts", IDYES);
        SendMessageW(page, WM_NULL, 0, 0);
        note = test::Text(page, IDC_MENU_HOTKEY_NOTE);
        test::PressOk(sheet);
        refusal = test::AnswerMessageBoxOf(sheet, IDOK).text;
        SendMessageW(sheet, WM_NULL, 0, 0);
        SetKey(page, IDC_MENU_HOTKEY, 0);
        test::PressOk(sheet);
        test::WaitUntilGone(sheet);
        dropped = test::AnswerMessageBox(L"Pelorin", IDOK);
    });
    EXPECT_EQ(note, EnterName() + L" is not in use: a hotkey needs Ctrl or Alt.");
    EXPECT_EQ(refusal, EnterName() + L" cannot be the hotkey of the menu: a hotkey needs Ctrl or Alt.");
    EXPECT_EQ(dropped.text, L"Ctrl+V cannot be the hotkey of the account \"Restored\": programs and Windows "
                            L"use it as a shortcut.\n");
    EXPECT_EQ(SavedKey(L"A0-Hotkey"), L"<missing>") << "dropped: no key, so none written";
    EXPECT_EQ(SavedKey(L"A1-Hotkey"), L"1617");
    EXPECT_EQ(SavedKey(L"MenuHotkey"), L"<missing>");
    EXPECT_FALSE(KeyFree('Q')) << "Kept's key is held";
}

} // namespace
