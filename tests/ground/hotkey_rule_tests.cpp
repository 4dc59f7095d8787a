// The hotkey's value and the rule every key obeys, asked of the keyboard
// layouts that Wine (or Windows) has loaded.
#include "ground/hotkeys.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// As the hotkey control gives them: HOTKEYF_* in the high byte, the key in the low.
constexpr int kCtrl = HOTKEYF_CONTROL << 8;
constexpr int kAlt = HOTKEYF_ALT << 8;
constexpr int kShift = HOTKEYF_SHIFT << 8;
constexpr int kExt = HOTKEYF_EXT << 8;

std::wstring Text(Hotkey key) {
    wchar_t text[kHotkeyTextChars];
    HotkeyText(text, key);
    return text;
}

std::string Name(int value) {
    return test::Narrow(Text(Hotkey::FromValue(value))) + " (" + std::to_string(value) + ")";
}

// The layouts the user has, German added when the system has it.
std::vector<HKL> Layouts() {
    LoadKeyboardLayoutW(L"00000407", 0);
    HKL list[32];
    int count = GetKeyboardLayoutList(32, list);
    return std::vector<HKL>(list, list + (count > 0 ? count : 0));
}

// The keys with which layout types a character with Ctrl+Alt (and Shift),
// as VkKeyScanEx tells it the other way round: from each character to its
// key. Each as the control's value.
std::set<int> CtrlAltCharacterKeys(HKL layout) {
    std::set<int> keys;
    for (unsigned c = 0x20; c < 0xFFFF; ++c) {
        SHORT scan = c == 0x7F ? -1 : VkKeyScanExW(static_cast<wchar_t>(c), layout);
        if (scan == -1 || ((scan >> 8) & 6) != 6)
            continue;
        keys.insert(kCtrl | kAlt | ((scan >> 8) & 1 ? kShift : 0) | (scan & 0xFF));
    }
    return keys;
}

TEST(HotkeyValue, NamesAKeyOnlyWithinTheControlsTwoBytes) {
    const struct {
        int value;
        int kept;
    } cases[] = {
        {0, 0},           {-1, 0},
        {0x10051, 0},     {kCtrl | kAlt, 0}, // no virtual key
        {'Q', 'Q'},       {kCtrl | 'Q', kCtrl | 'Q'},
        {0xFFFF, 0xFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hotkey::FromValue(c.value).Value(), c.kept) << c.value;
}

TEST(HotkeyValue, IsTheSameKeyWhateverTheControlsExtendedMark) {
    EXPECT_EQ(Hotkey::FromValue(kCtrl | kAlt | VK_DELETE),
              Hotkey::FromValue(kCtrl | kAlt | kExt | VK_DELETE));
    EXPECT_NE(Hotkey::FromValue(kCtrl | 'Q'), Hotkey::FromValue(kAlt | 'Q'));
    EXPECT_NE(Hotkey::FromValue(kCtrl | 'Q'), Hotkey::FromValue(kCtrl | 'W'));
    EXPECT_EQ(Hotkey::FromValue(kCtrl | kAlt | kShift | 'Q').Modifiers(),
              static_cast<UINT>(MOD_CONTROL | MOD_ALT | MOD_SHIFT));
}

TEST(HotkeyValue, ReadsAsTheUserTypesIt) {
    EXPECT_EQ(Text(Hotkey::FromValue(kCtrl | kAlt | 'R')), L"Ctrl+Alt+R");
    EXPECT_EQ(Text(Hotkey::FromValue(kShift | VK_F5)), L"Shift+F5");
    EXPECT_EQ(Text(Hotkey::FromValue(kCtrl | kAlt | kShift | '7')), L"Ctrl+Alt+Shift+7");
    EXPECT_EQ(Text(Hotkey()), L"");
}

TEST(HotkeyRuleOf, RefusesPlainKeysAndCommonShortcuts) {
    const struct {
        int value;
        HotkeyRule rule;
    } cases[] = {
        {VK_RETURN, HotkeyRule::kNeedsCtrlOrAlt},
        {'Q', HotkeyRule::kNeedsCtrlOrAlt},
        {kShift | 'Q', HotkeyRule::kNeedsCtrlOrAlt},
        {kShift | VK_INSERT, HotkeyRule::kNeedsCtrlOrAlt},
        {kShift | VK_F5, HotkeyRule::kNeedsCtrlOrAlt},
        {kCtrl | 'C', HotkeyRule::kCommonShortcut},
        {kCtrl | 'V', HotkeyRule::kCommonShortcut},
        {kCtrl | 'X', HotkeyRule::kCommonShortcut},
        {kCtrl | 'Z', HotkeyRule::kCommonShortcut},
        {kCtrl | kShift | 'Z', HotkeyRule::kCommonShortcut},
        {kCtrl | 'Y', HotkeyRule::kCommonShortcut},
        {kCtrl | 'A', HotkeyRule::kCommonShortcut},
        {kCtrl | 'S', HotkeyRule::kCommonShortcut},
        {kCtrl | VK_INSERT, HotkeyRule::kCommonShortcut},
        {kCtrl | kExt | VK_INSERT, HotkeyRule::kCommonShortcut},
        {kCtrl | kShift | VK_LEFT, HotkeyRule::kCommonShortcut},
        {kAlt | VK_F4, HotkeyRule::kCommonShortcut},
        {kAlt | VK_TAB, HotkeyRule::kCommonShortcut},
        {kAlt | kShift | VK_TAB, HotkeyRule::kCommonShortcut},
        {kAlt | VK_ESCAPE, HotkeyRule::kCommonShortcut},
        {kCtrl | VK_ESCAPE, HotkeyRule::kCommonShortcut},
        {kCtrl | kShift | VK_ESCAPE, HotkeyRule::kCommonShortcut},
        {kCtrl | kAlt | VK_DELETE, HotkeyRule::kCommonShortcut},
        {kAlt | VK_NUMPAD4, HotkeyRule::kCommonShortcut},
        {kAlt | kShift | VK_NUMPAD0, HotkeyRule::kCommonShortcut},
        {kCtrl | kAlt | VK_NUMPAD4, HotkeyRule::kFits},
        {kCtrl | kAlt | VK_F5, HotkeyRule::kFits},
        {kCtrl | kShift | 'C', HotkeyRule::kFits},
        {kCtrl | 'Q', HotkeyRule::kFits},
        {kAlt | 'Q', HotkeyRule::kFits},
        {kAlt | kShift | VK_F4, HotkeyRule::kFits},
        {0, HotkeyRule::kFits},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RuleOf(Hotkey::FromValue(c.value)), c.rule) << Name(c.value);
}

// Ctrl+Alt is AltGr: a Ctrl+Alt key is refused exactly when a loaded layout
// types a character with it, as VkKeyScanEx finds from the characters' side.
// Wine has one layout, US, which types nothing with Ctrl+Alt (a German one,
// where Ctrl+Alt+E is "€", is checked wherever the system can load it).
TEST(HotkeyRuleOf, RefusesACtrlAltKeyALoadedLayoutTypesACharacterWith) {
    std::vector<HKL> layouts = Layouts();
    ASSERT_FALSE(layouts.empty());
    std::vector<std::set<int>> typing;
    for (HKL layout : layouts)
        typing.push_back(CtrlAltCharacterKeys(layout));
    const int keys[] = {'E', 'Q', '2', '7', 'M', VK_OEM_PLUS, VK_OEM_4, VK_OEM_102, VK_F5};
    for (int shift : {0, kShift})
        for (int vk : keys) {
            int value = kCtrl | kAlt | shift | vk;
            bool anyLayout = false;
            for (size_t i = 0; i < layouts.size(); ++i) {
                bool expected = typing[i].count(value) > 0;
                EXPECT_EQ(LayoutTypesCharacter(Hotkey::FromValue(value), layouts[i]), expected)
                    << Name(value);
                anyLayout = anyLayout || expected;
            }
            EXPECT_EQ(RuleOf(Hotkey::FromValue(value)),
                      anyLayout ? HotkeyRule::kTypesCharacter : HotkeyRule::kFits)
                << Name(value);
        }
    HKL german = nullptr;
    for (HKL layout : layouts)
        if (LOWORD(reinterpret_cast<UINT_PTR>(layout)) == 0x0407)
            german = layout;
    if (german)
        EXPECT_TRUE(LayoutTypesCharacter(Hotkey::FromValue(kCtrl | kAlt | 'E'), german)) << "the euro sign";
    else
        std::printf("No German keyboard layout here: Ctrl+Alt keys checked against %u layout(s)\n",
                    static_cast<unsigned>(layouts.size()));
}

} // namespace
