// The hotkeys a settings file brings (written by hand, or by a restore), as
// OnCreate (this program's copy of the docklet's code, with Pelorin.dll's
// resources) registers them: only keys that keep the rule, each with
// MOD_NOREPEAT so that a key held down presses once. What the system holds is
// read back by registering the same key from the test, as another program
// would.
#include "docklet/exports.h"
#include "ground/docklet.h"
#include "ground/hotkey_registry.h"
#include "seams_scope.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<UINT, UINT>> registered; // modifiers and key of each registration

void Record(UINT modifiers, UINT key) {
    registered.emplace_back(modifiers, key);
}

// Whether the system lets another program take modifiers with key.
bool KeyFree(UINT modifiers, UINT key) {
    if (!RegisterHotKey(nullptr, 0x7000, modifiers, key))
        return false;
    UnregisterHotKey(nullptr, 0x7000);
    return true;
}

// Whether a loaded keyboard layout types a character with Ctrl+Alt and key,
// as VkKeyScanEx finds from the characters' side.
bool LayoutTypesWithCtrlAlt(UINT key) {
    HKL layouts[32];
    int count = GetKeyboardLayoutList(32, layouts);
    for (int i = 0; i < count; ++i)
        for (unsigned c = 0x20; c < 0xFFFF; ++c)
            if (c != 0x7F &&
                VkKeyScanExW(static_cast<wchar_t>(c), layouts[i]) == static_cast<SHORT>(0x600 | key))
                return true;
    return false;
}

class HotkeysFromAFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(test::PelorinDll(), nullptr);
        devhost::ClearCalls();
        devhost::SetRelativeFolder(".\\Docklets\\Pelorin\\");
        window = test::MakeDockletWindow();
        registered.clear();
        seams.Set([](Seams& s) { s.recordHotkey = Record; });
    }
    void TearDown() override {
        devhost::ResetStates();
        DestroyWindow(window);
    }
    _DOCKLET_DATA* Create(const std::string& settings) {
        test::WriteBytes(folder.File(L"dock.ini"),
                         "[Docklet1]\r\nAccounts=1\r\nCurrentAccount=0\r\n"
                         "A0-AccountName=Alpha\r\nA0-ComputerName=alpha.example.test\r\n" +
                             settings);
        return OnCreate(window, test::PelorinDll(), const_cast<char*>(folder.FileA(L"dock.ini").c_str()),
                        const_cast<char*>("Docklet1"));
    }
    test::TempFolder folder;
    HWND window = nullptr;
    test::SeamsScope seams;
};

TEST_F(HotkeysFromAFile, OnlyKeysThatKeepTheRuleAreRegisteredEachWithoutRepeat) {
    const bool euroLike = LayoutTypesWithCtrlAlt('E'); // false on Wine's one layout, US
    const struct Case {
        const char* line;
        UINT modifiers; // as registered
        UINT key;
        bool registered;
    } cases[] = {
        {"MenuHotkey=13", 0, VK_RETURN, false},                    // Enter
        {"A0-Hotkey=81", 0, 'Q', false},                           // Q
        {"A0-Hotkey=337", MOD_SHIFT, 'Q', false},                  // Shift+Q
        {"MenuHotkey=579", MOD_CONTROL, 'C', false},               // Ctrl+C
        {"A0-Hotkey=598", MOD_CONTROL, 'V', false},                // Ctrl+V
        {"A0-Hotkey=1139", MOD_ALT, VK_F4, false},                 // Alt+F4
        {"MenuHotkey=1124", MOD_CONTROL, VK_INSERT, false},        // Ctrl+Insert
        {"A0-Hotkey=1605", MOD_CONTROL | MOD_ALT, 'E', !euroLike}, // Ctrl+Alt+E
        {"MenuHotkey=1652", MOD_CONTROL | MOD_ALT, VK_F5, true},   // Ctrl+Alt+F5
        {"A0-Hotkey=1617", MOD_CONTROL | MOD_ALT, 'Q', true},      // Ctrl+Alt+Q
        {"A0-Hotkey=1361", MOD_ALT | MOD_SHIFT, 'Q', true},        // Alt+Shift+Q
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(KeyFree(c.modifiers, c.key)) << "free before";
        registered.clear();
        _DOCKLET_DATA* instance = Create(std::string(c.line) + "\r\n");
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(KeyFree(c.modifiers, c.key), !c.registered);
        std::vector<std::pair<UINT, UINT>> expected;
        if (c.registered)
            expected.emplace_back(c.modifiers | MOD_NOREPEAT, c.key);
        EXPECT_EQ(registered, expected);
        OnDestroy(instance, window);
        EXPECT_TRUE(KeyFree(c.modifiers, c.key)) << "let go with the instance";
    }
}

// Two places of one file with the same key: the first keeps it.
TEST_F(HotkeysFromAFile, AKeyGivenTwiceIsRegisteredOnce) {
    _DOCKLET_DATA* instance = Create("A0-Hotkey=1617\r\nMenuHotkey=1617\r\n");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(registered, (std::vector<std::pair<UINT, UINT>>{{MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'Q'}}));
    EXPECT_EQ(instance->MenuHotkey, 1617) << "a refused key stays in the settings at OnCreate";
    EXPECT_EQ(instance->AccountList[0]->Hotkey, 1617);
    OnDestroy(instance, window);
}

} // namespace
