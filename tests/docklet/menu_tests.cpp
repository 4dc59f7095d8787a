// The popup menu of accounts, shown for real and driven from another thread.
#include "ground/docklet.h"
#include "docklet/exports.h"
#include "dialog_driver.h"
#include "modal.h"
#include "sample_docklet.h"
#include "test_support.h"
#include "ground/text.h"
#include "launch/answer_checks.h"
#include "launch/launch_worker.h"
#include "loopback.h"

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
        wchar_t text[600] = L"";
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_CHECKMARKS;
        info.dwTypeData = text;
        info.cch = 600;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        entries.push_back({info.wID, text, (info.fType & MFT_SEPARATOR) != 0,
                           (info.fState & MFS_CHECKED) != 0, info.hbmpChecked, info.hbmpUnchecked});
    }
    return entries;
}

// A name as its entry shows it: "&" doubled.
std::wstring FormatName(const wchar_t* name) {
    std::wstring text;
    for (; *name; ++name)
        text += *name == L'&' ? L"&&" : std::wstring(1, *name);
    return text;
}

class PopupMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        devhost::ClearCalls();
        window = test::MakeDockletWindow();
        docklet = std::make_unique<test::SampleDocklet>(window);
        docklet->hInstance = test::PelorinDll();
        bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
        docklet->hMenuBitmap.reset(bitmap);
    }
    void TearDown() override {
        StopAnswerChecks(docklet.get());
        StopLaunches(docklet.get());
        for (unsigned i = 0; i < docklet->AccountList.GetCount(); ++i)
            if (HANDLE client = docklet->AccountList[i]->hSessionProcess)
                TerminateProcess(client, 0); // a client a test started ends with it
        docklet.reset();
        devhost::ResetStates();
        DestroyWindow(window);
    }
    void AddAccounts(std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* name : names)
            wcscpy(docklet->AddAccount(name)->ComputerName, L"host.example.test");
    }
    // The entries' texts, read from the menu as it is shown and dismissed.
    std::vector<std::wstring> ShownTexts() {
        std::vector<std::wstring> texts;
        RightClick([&](HWND menuWindow, const std::vector<MenuEntry>& entries) {
            for (const MenuEntry& entry : entries)
                texts.push_back(entry.text);
            test::PostKey(menuWindow, VK_ESCAPE);
        });
        return texts;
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
    std::unique_ptr<test::SampleDocklet> docklet;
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
        L"Alpha", L"B&&eta", L"Gamma", L"", L"About Pelorin", L"Remove Entry", L"Pelorin Settings..."};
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

TEST_F(PopupMenu, NamesShowEveryCharacterAsWritten) {
    // "&" is doubled in the entry's text, so the menu shows it instead of
    // underlining the character after it.
    std::wstring ampersands(255, L'&');
    struct Case {
        const wchar_t* name;
        std::wstring text;
    } cases[] = {
        {L"R&D build", L"R&&D build"},
        {L"&&", L"&&&&"},
        {L"Lab&", L"Lab&&"},
        {L"&", L"&&"},
        {L"Plain", L"Plain"},
        {ampersands.c_str(), std::wstring(510, L'&')}, // the longest name, every one doubled
    };
    for (const Case& c : cases)
        AddAccounts({c.name});
    std::vector<std::wstring> texts = ShownTexts();
    ASSERT_GE(texts.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(texts[i], cases[i].text) << i;
}

TEST_F(PopupMenu, ASessionStartedFromTheMenuIsMarkedConnectedUntilItEnds) {
    test::TempFolder records;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
    SetLaunchDelaysForTesting(50, 200);
    wchar_t name[64];
    FormatText(name, 64, L"Menu & mark %lu", GetCurrentProcessId());
    AddAccounts({L"Alpha", name});
    docklet->ConnectOnSelect = 1;
    docklet->CurrentAccount = 0;
    _ACCOUNT_DATA* account = docklet->AccountList[1];
    RightClick([&](HWND menuWindow, const std::vector<MenuEntry>&) { Choose(menuWindow, 2); });
    ASSERT_EQ(docklet->CurrentAccount, 1);
    ASSERT_TRUE(test::PumpUntil(60000, [&] { return IsAccountConnected(account); }));

    std::wstring shown = FormatName(name);
    std::vector<MenuEntry> seen;
    RightClick([&](HWND menuWindow, const std::vector<MenuEntry>& entries) {
        seen = entries;
        test::PostKey(menuWindow, VK_ESCAPE);
    });
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, L"Alpha");
    EXPECT_EQ(seen[1].text, shown + L"\tconnected");
    EXPECT_TRUE(seen[1].checked) << "the current account keeps its own check";

    // The client ends: the mark goes with it.
    HANDLE client = nullptr;
    DuplicateHandle(GetCurrentProcess(),
                    InterlockedCompareExchangePointer(&account->hSessionProcess, nullptr, nullptr),
                    GetCurrentProcess(), &client, 0, FALSE, DUPLICATE_SAME_ACCESS);
    ASSERT_NE(client, nullptr);
    TerminateProcess(client, 0);
    WaitForSingleObject(client, 10000);
    CloseHandle(client);
    std::vector<std::wstring> texts = ShownTexts();
    EXPECT_EQ(texts[1], shown);
    ASSERT_TRUE(test::PumpUntil(60000, [&] {
        return InterlockedCompareExchangePointer(&account->hLaunchThread, nullptr, nullptr) == nullptr;
    }));
    SetLaunchDelaysForTesting(500, 5000);
}

TEST_F(PopupMenu, WithTheOptionOnEntriesShowWhetherTheirComputersAnswer) {
    test::LoopbackListener listening(test::LoopbackListener::kListening);
    test::LoopbackListener closed(test::LoopbackListener::kClosed);
    test::LoopbackListener silent(test::LoopbackListener::kFull);
    ASSERT_TRUE(listening.Ready() && closed.Ready() && silent.Ready());
    AddAccounts({L"Alpha", L"Beta", L"Gamma"});
    CopyText(docklet->AccountList[0]->ComputerName, listening.Address().c_str());
    CopyText(docklet->AccountList[1]->ComputerName, closed.Address().c_str());
    CopyText(docklet->AccountList[2]->ComputerName, silent.Address().c_str());

    EXPECT_EQ(ShownTexts()[0], L"Alpha") << "the option is off: no state";
    docklet->ShowAnswering = 1;
    // Opening the menu starts the checks and shows what is known so far.
    std::vector<std::wstring> texts = ShownTexts();
    EXPECT_EQ(texts[2], L"Gamma\tnot known yet") << "its check waits for the time-out";
    ASSERT_TRUE(test::PumpUntil(20000, [&] {
        return AnswerOf(docklet.get(), docklet->AccountList[0]) != Reach::kNotKnown &&
               AnswerOf(docklet.get(), docklet->AccountList[1]) != Reach::kNotKnown;
    }));
    texts = ShownTexts();
    EXPECT_EQ(texts[0], L"Alpha\tanswers");
    EXPECT_EQ(texts[1], L"Beta\tdoes not answer");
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
