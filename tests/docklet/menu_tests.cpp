// The popup menu of accounts, shown for real and driven from another thread.
#include "ground/docklet.h"
#include "docklet/exports.h"
#include "dialog_driver.h"
#include "modal.h"
#include "test_support.h"
#include "store/account_defaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct MenuEntry {
    UINT id;
    std::wstring text;
    bool separator;
    bool checked;
    HBITMAP checkedBitmap;
    HBITMAP uncheckedBitmap;
};

std::vector<MenuEntry> ReadMenu(HMENU menu) {
    std::vector<MenuEntry> entries;
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[300] = L"";
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_CHECKMARKS;
        info.dwTypeData = text;
        info.cch = 300;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        entries.push_back({info.wID, text, (info.fType & MFT_SEPARATOR) != 0,
                           (info.fState & MFS_CHECKED) != 0, info.hbmpChecked, info.hbmpUnchecked});
    }
    return entries;
}

class PopupMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        devhost::ClearCalls();
        window = test::MakeDockletWindow();
        docklet = std::make_unique<_DOCKLET_DATA>();
        docklet->hwndDocklet = window;
        docklet->hInstance = test::PelorinDll();
        docklet->CurrentAccount = -1;
        wcscpy(docklet->FontName, L"Tahoma");
        docklet->FontSize = 16;
        docklet->FontAlpha = 255;
        docklet->FontColor = 0xFFFFFF;
        wcscpy(docklet->ImagesFolder, L"icons");
        wcscpy(docklet->BackgroundImage, L"background.png");
        bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
        docklet->hMenuBitmap = bitmap;
    }
    void TearDown() override {
        for (unsigned i = 0; i < docklet->AccountList.GetCount(); ++i)
            AccountRelease(docklet->AccountList[i]);
        DeleteObject(bitmap);
        devhost::ResetStates();
        DestroyWindow(window);
    }
    void AddAccounts(std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* name : names) {
            _ACCOUNT_DATA* account = CreateAccount();
            SetNewAccountDefaults(account);
            wcscpy(account->AccountName, name);
            wcscpy(account->ComputerName, L"host.example.test");
            docklet->AccountList.Add(account);
        }
        docklet->AccountCount = docklet->AccountList.GetCount();
    }
    // Opens the menu; driver(menuWindow, entries) inspects it and ends it.
    void RightClick(std::function<void(HWND, const std::vector<MenuEntry>&)> driver) {
        test::WhileModal<BOOL>(
            [&] {
                POINT cursor{5, 5};
                SIZE size{128, 128};
                return OnRightButtonClick(docklet.get(), &cursor, &size);
            },
            [&] {
                HWND menuWindow = test::WaitForWindow(L"#32768", nullptr);
                ASSERT_NE(menuWindow, nullptr);
                HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
                lockedWhileShown = devhost::StateOf(window).mouseLocked;
                driver(menuWindow, ReadMenu(menu));
            });
    }
    // Chooses the entry at position n (separators are passed over by the keys).
    static void Choose(HWND menuWindow, int downs) {
        for (int i = 0; i < downs; ++i)
            test::PostKey(menuWindow, VK_DOWN);
        test::PostKey(menuWindow, VK_RETURN);
    }
    HWND window = nullptr;
    HBITMAP bitmap = nullptr;
    bool lockedWhileShown = false;
    std::unique_ptr<_DOCKLET_DATA> docklet;
};

TEST_F(PopupMenu, ListsTheAccountsWithTheCurrentOneCheckedThenTheFixedEntries) {
    AddAccounts({L"Alpha", L"B&eta", L"Gamma"});
    docklet->CurrentAccount = 1;
    std::vector<MenuEntry> seen;
    RightClick([&](HWND menuWindow, const std::vector<MenuEntry>& entries) {
        seen = entries;
        test::PostKey(menuWindow, VK_ESCAPE);
    });
    ASSERT_EQ(seen.size(), 7u);
    const UINT ids[] = {100, 101, 102, 2, 3, 4, 1};
    const wchar_t* texts[] = {
        L"Alpha", L"B&eta", L"Gamma", L"", L"About Pelorin", L"Remove Entry", L"Pelorin Settings..."};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].id, ids[i]) << i;
        EXPECT_EQ(seen[i].text, texts[i]) << i;
        EXPECT_EQ(seen[i].separator, i == 3) << i;
        EXPECT_EQ(seen[i].checked, i == 1) << i;
        HBITMAP expected = i < 3 ? bitmap : nullptr;
        EXPECT_EQ(seen[i].checkedBitmap, expected) << i;
        EXPECT_EQ(seen[i].uncheckedBitmap, expected) << i;
    }
    EXPECT_TRUE(lockedWhileShown);
    EXPECT_FALSE(devhost::StateOf(window).mouseLocked);
    EXPECT_EQ(docklet->CurrentAccount, 1) << "dismissing changes nothing";
    EXPECT_TRUE(devhost::CallsNamed("DockletSetLabel").empty());
}

TEST_F(PopupMenu, WithoutAccountsOnlyTheThreeFixedEntries) {
    std::vector<MenuEntry> seen;
    RightClick([&](HWND menuWindow, const std::vector<MenuEntry>& entries) {
        seen = entries;
        test::PostKey(menuWindow, VK_ESCAPE);
    });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].id, 3u);
    EXPECT_EQ(seen[1].id, 4u);
    EXPECT_EQ(seen[2].id, 1u);
}

TEST_F(PopupMenu, ChoosingAnAccountMakesItCurrentAndRefreshesWithoutConnecting) {
    AddAccounts({L"Alpha", L"Beta", L"Gamma"});
    docklet->CurrentAccount = 1;
    RightClick([&](HWND menuWindow, const std::vector<MenuEntry>&) { Choose(menuWindow, 3); });
    EXPECT_EQ(docklet->CurrentAccount, 2);
    EXPECT_EQ(devhost::StateOf(window).label, "Gamma");
    EXPECT_FALSE(devhost::StateOf(window).mouseLocked);
    EXPECT_TRUE(devhost::CallsNamed("DockletDoAttentionAnimation").empty()) << "ConnectOnSelect is off";
}

TEST_F(PopupMenu, WithConnectOnSelectChoosingConnects) {
    AddAccounts({L"Alpha", L"Beta"});
    docklet->ConnectOnSelect = 1;
    docklet->CurrentAccount = 0;
    // An account whose name cannot be a file launches nothing, so the test starts no client.
    wcscpy(docklet->AccountList[0]->AccountName, L"no:file");
    RightClick([&](HWND menuWindow, const std::vector<MenuEntry>&) { Choose(menuWindow, 1); });
    EXPECT_EQ(docklet->CurrentAccount, 0) << "choosing the current account does the same";
    EXPECT_EQ(devhost::CallsNamed("DockletDoAttentionAnimation").size(), 1u);
}

TEST_F(PopupMenu, RemoveEntryAsksTheHostToRemoveTheDocklet) {
    AddAccounts({L"Alpha"});
    RightClick([&](HWND menuWindow, const std::vector<MenuEntry>&) { Choose(menuWindow, 3); });
    auto removes = devhost::CallsNamed("DockletRemoveSelf");
    ASSERT_EQ(removes.size(), 1u);
    EXPECT_EQ(removes[0].hwnd, window);
    EXPECT_EQ(removes[0].value, 1);
}

TEST_F(PopupMenu, AboutAndSettingsOpenTheirDialogs) {
    // About: the dialog opens once the menu has closed; Escape ends it.
    bool aboutShown = false;
    RightClick([&](HWND menuWindow, const std::vector<MenuEntry>&) {
        Choose(menuWindow, 1);
        HWND about = test::WaitForWindow(nullptr, L"About Pelorin v0.1.0.5b");
        aboutShown = about != nullptr;
        if (about)
            test::PostKey(about, VK_ESCAPE);
    });
    EXPECT_TRUE(aboutShown);
    // Settings: the settings sheet opens (the placeholder is never shown) and
    // the click returns once it has been cancelled.
    bool sheetShown = false, placeholderShown = true;
    RightClick([&](HWND menuWindow, const std::vector<MenuEntry>&) {
        Choose(menuWindow, 3);
        HWND sheet = test::WaitForDialog(L"Configure Pelorin");
        sheetShown = sheet != nullptr;
        placeholderShown = test::WaitForDialog(L"Placeholder", 0) != nullptr;
        if (sheet)
            test::PressCancel(sheet);
    });
    EXPECT_TRUE(sheetShown);
    EXPECT_FALSE(placeholderShown);
}

TEST_F(PopupMenu, LeftClickNeverReadsOutsideTheList) {
    POINT cursor{1, 1};
    SIZE size{128, 128};
    // No accounts: a stale current account is reset and nothing is connected.
    for (int stale : {0, 2}) {
        devhost::ClearCalls();
        docklet->CurrentAccount = stale;
        EXPECT_TRUE(OnLeftButtonClick(docklet.get(), &cursor, &size));
        EXPECT_EQ(docklet->CurrentAccount, -1) << stale;
        EXPECT_TRUE(devhost::Calls().empty()) << stale;
    }

    AddAccounts({L"Alpha"});
    for (int current : {-1, 1, 5000}) {
        devhost::ClearCalls();
        docklet->CurrentAccount = current;
        EXPECT_TRUE(OnLeftButtonClick(docklet.get(), &cursor, &size));
        EXPECT_TRUE(devhost::Calls().empty()) << current;
    }
}

} // namespace
