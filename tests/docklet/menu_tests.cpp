// The popup menu of accounts, shown for real and driven from another thread.
#include "checks/answer_checks.h"
#include "dialog_driver.h"
#include "docklet/exports.h"
#include "ground/docklet.h"
#include "ground/text.h"
#include "launch/launch_worker.h"
#include "launch/wake_up.h"
#include "loopback.h"
#include "modal.h"
#include "res/resource.h"
#include "sample_docklet.h"
#include "seams_scope.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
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
    std::vector<MenuEntry> submenu; // a group's entries, read from its submenu
    bool popup;
};

std::vector<MenuEntry> ReadMenu(HMENU menu) {
    std::vector<MenuEntry> entries;
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[600] = L"";
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_CHECKMARKS | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = 600;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        entries.push_back({info.wID, text, (info.fType & MFT_SEPARATOR) != 0,
                           (info.fState & MFS_CHECKED) != 0, info.hbmpChecked, info.hbmpUnchecked,
                           info.hSubMenu ? ReadMenu(info.hSubMenu) : std::vector<MenuEntry>{},
                           info.hSubMenu != nullptr});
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
            if (HANDLE client = docklet->AccountList[i]->hSessionProcess.get())
                TerminateProcess(client, 0); // a client a test started ends with it
        docklet.reset();
        devhost::ResetStates();
        DestroyWindow(window);
    }
    void AddAccounts(std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* name : names)
            docklet->AddAccount(test::AccountBuilder().Name(name).Computer(L"host.example.test").Build());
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
    test::SeamsScope seams;
};

TEST_F(PopupMenu, ListsTheAccountsWithTheCurrentOneCheckedThenTheFixedEntries) {
    AddAccounts({L"Alpha", L"B&eta", L"Gamma"});
    docklet->CurrentAccount = 1;
    std::vector<MenuEntry> seen;
    RightClick([&](HWND menuWindow, const std::vector<MenuEntry>& entries) {
        seen = entries;
        test::PostKey(menuWindow, VK_ESCAPE);
    });
    ASSERT_EQ(seen.size(), 8u);
    const UINT ids[] = {100, 101, 102, 2, 5, 3, 4, 1};
    const wchar_t* texts[] = {L"Alpha",         L"B&&eta",        L"Gamma",        L"",
                              L"Connect to...", L"About Pelorin", L"Remove Entry", L"Pelorin Settings..."};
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
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 50;
        s.launchBeforeDeleteMs = 200;
    });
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
    DuplicateHandle(GetCurrentProcess(), test::PeekHandle(account->hSessionProcess), GetCurrentProcess(),
                    &client, 0, FALSE, DUPLICATE_SAME_ACCESS);
    ASSERT_NE(client, nullptr);
    TerminateProcess(client, 0);
    WaitForSingleObject(client, 10000);
    CloseHandle(client);
    std::vector<std::wstring> texts = ShownTexts();
    EXPECT_EQ(texts[1], shown);
    ASSERT_TRUE(test::PumpUntil(60000, [&] { return test::PeekHandle(account->hLaunchThread) == nullptr; }));
}

TEST_F(PopupMenu, WithTheOptionOnEntriesShowWhetherTheirComputersAnswer) {
    test::LoopbackListener listening(test::LoopbackListener::kListening);
    test::LoopbackListener closed(test::LoopbackListener::kClosed);
    test::LoopbackListener silent(test::LoopbackListener::kFull);
    ASSERT_TRUE(listening.Ready() && closed.Ready() && silent.Ready());
    AddAccounts({L"Alpha", L"Beta", L"Gamma", L"Delta"});
    CopyText(docklet->AccountList[0]->ComputerName, listening.Address().c_str());
    CopyText(docklet->AccountList[1]->ComputerName, closed.Address().c_str());
    CopyText(docklet->AccountList[2]->ComputerName, silent.Address().c_str());
    // Through a gateway: never checked, whatever its computer would say.
    CopyText(docklet->AccountList[3]->ComputerName, listening.Address().c_str());
    docklet->AccountList[3]->UseGateway = 1;
    CopyText(docklet->AccountList[3]->GatewayHostName, closed.Address().c_str());

    EXPECT_EQ(ShownTexts()[0], L"Alpha") << "the option is off: no state";
    EXPECT_EQ(ShownTexts()[3], L"Delta");
    docklet->ShowAnswering = 1;
    // Opening the menu starts the checks and shows what is known so far.
    std::vector<std::wstring> texts = ShownTexts();
    EXPECT_EQ(texts[2], L"Gamma\tnot known yet") << "its check waits for the time-out";
    EXPECT_EQ(texts[3], L"Delta\tthrough a gateway");
    ASSERT_TRUE(test::PumpUntil(20000, [&] {
        return AnswerOf(docklet.get(), docklet->AccountList[0]) != Answer::kNotKnown &&
               AnswerOf(docklet.get(), docklet->AccountList[1]) != Answer::kNotKnown;
    }));
    texts = ShownTexts();
    EXPECT_EQ(texts[0], L"Alpha\tanswers");
    EXPECT_EQ(texts[1], L"Beta\tdoes not answer");
    // The silent computer settles once its check's time-out (2 s) has passed.
    ASSERT_TRUE(test::PumpUntil(20000, [&] {
        return AnswerOf(docklet.get(), docklet->AccountList[2]) != Answer::kNotKnown;
    })) << "the silent computer's check never ended";
    EXPECT_EQ(ShownTexts()[2], L"Gamma\tdoes not answer");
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

// A sleeping computer's entry wakes it when chosen, as a click would: the
// packet goes (here through its seam to a loopback listener), then the client
// starts once the computer answers.
TEST_F(PopupMenu, ChoosingASleepingComputerWakesIt) {
    test::TempFolder records;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 0;
        s.launchBeforeDeleteMs = 300;
    });
    test::LoopbackDatagrams packets;
    test::LoopbackListener computer(test::LoopbackListener::kListening);
    ASSERT_TRUE(packets.Ready() && computer.Ready());
    seams.Set([&](Seams& s) {
        s.wakeAddress = L"127.0.0.1";
        s.wakePort = packets.Port();
    });
    AddAccounts({L"Alpha", L"Sleeper"});
    _ACCOUNT_DATA* sleeper = docklet->AccountList[1];
    wcscpy(sleeper->ComputerName, computer.Address().c_str());
    sleeper->WakeOnLan = 1;
    wcscpy(sleeper->WakeMac, L"00-11-22-AA-BB-CC");
    docklet->ConnectOnSelect = 1;
    docklet->CurrentAccount = 0;
    RightClick([&](HWND menuWindow, const std::vector<MenuEntry>&) { Choose(menuWindow, 2); });
    EXPECT_EQ(docklet->CurrentAccount, 1);
    EXPECT_EQ(devhost::CallsNamed("DockletDoAttentionAnimation").size(), 1u);
    std::vector<unsigned char> expected(6, 0xFF);
    for (int i = 0; i < 16; ++i)
        expected.insert(expected.end(), {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC});
    EXPECT_EQ(packets.Receive(30000), expected);
    std::wstring file;
    EXPECT_TRUE(test::PumpUntil(60000, [&] {
        file = test::FirstFileName(records.Path() + L"\\*.rdp");
        return !file.empty();
    })) << "the client starts";
    if (HANDLE process =
            OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, wcstoul(file.c_str(), nullptr, 10))) {
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
    StopLaunches(docklet.get());
}

TEST_F(PopupMenu, RemoveEntryAsksTheHostToRemoveTheDocklet) {
    AddAccounts({L"Alpha"});
    RightClick([&](HWND menuWindow, const std::vector<MenuEntry>&) { Choose(menuWindow, 4); });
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

// ---- Groups

// An entry as the menu must show it: an account's entry carries its command
// (100 + its place in the list) and the menu icon; a group's entry opens a
// submenu of its accounts.
struct Shown {
    const wchar_t* text;
    UINT id; // 0: a group's entry
    bool checked;
    std::vector<Shown> submenu;
};

void ExpectEntries(const std::vector<MenuEntry>& seen, const std::vector<Shown>& expected, HBITMAP bitmap,
                   const std::string& where) {
    ASSERT_EQ(seen.size(), expected.size()) << where;
    for (size_t i = 0; i < expected.size(); ++i) {
        std::string at = where + " entry " + std::to_string(i);
        const Shown& want = expected[i];
        EXPECT_EQ(seen[i].text, want.text) << at;
        EXPECT_EQ(seen[i].checked, want.checked) << at;
        EXPECT_EQ(seen[i].popup, want.id == 0) << at;
        if (want.id != 0) {
            EXPECT_EQ(seen[i].id, want.id) << at;
            EXPECT_EQ(seen[i].checkedBitmap, bitmap) << at;
            EXPECT_EQ(seen[i].uncheckedBitmap, bitmap) << at;
        } else {
            ExpectEntries(seen[i].submenu, want.submenu, bitmap, at);
        }
    }
}

struct GroupCase {
    const char* what;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> accounts; // name, group
    int current;
    std::vector<Shown> entries; // before the separator
    // The presses of the down key that reach the entry chosen: in the menu,
    // then in each submenu that the right key opens on its first entry.
    std::vector<int> downs;
    int chosen; // the account that becomes current
};

class GroupMenu : public PopupMenu {
  protected:
    // Shows the case's menu and reads it back, then chooses its entry.
    void ShowsAndChooses(const GroupCase& c) {
        SCOPED_TRACE(c.what);
        ReleaseAccounts(docklet.get());
        for (const auto& [name, group] : c.accounts)
            docklet->AddAccount(test::AccountBuilder().Name(name).Group(group).Build());
        docklet->CurrentAccount = c.current;
        std::vector<MenuEntry> seen;
        RightClick([&](HWND menuWindow, const std::vector<MenuEntry>& entries) {
            seen = entries;
            test::PostKey(menuWindow, VK_ESCAPE);
        });
        ASSERT_EQ(seen.size(), c.entries.size() + 5);
        std::vector<MenuEntry> accounts(seen.begin(), seen.begin() + static_cast<long>(c.entries.size()));
        ExpectEntries(accounts, c.entries, bitmap, c.what);
        const UINT fixed[] = {2, 5, 3, 4, 1};
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(seen[c.entries.size() + i].id, fixed[i]) << i;
        EXPECT_EQ(docklet->CurrentAccount, c.current) << "dismissing changes nothing";

        RightClick([&](HWND menuWindow, const std::vector<MenuEntry>&) {
            for (size_t level = 0; level < c.downs.size(); ++level) {
                if (level > 0)
                    test::PostKey(menuWindow, VK_RIGHT); // opens the submenu on its first entry
                for (int i = 0; i < c.downs[level]; ++i)
                    test::PostKey(menuWindow, VK_DOWN);
            }
            test::PostKey(menuWindow, VK_RETURN);
        });
        EXPECT_EQ(docklet->CurrentAccount, c.chosen);
        EXPECT_EQ(devhost::StateOf(window).label,
                  test::Narrow(docklet->AccountList[static_cast<unsigned>(c.chosen)]->AccountName));
    }
};

TEST_F(GroupMenu, GroupsShowAsSubmenusAfterTheAccountsWithoutOne) {
    const GroupCase cases[] = {
        {"no group",
         {{L"Alpha", L""}, {L"B&eta", L""}, {L"Gamma", L""}},
         1,
         {{L"Alpha", 100, false, {}}, {L"B&&eta", 101, true, {}}, {L"Gamma", 102, false, {}}},
         {3},
         2},
        {"one group",
         {{L"Alpha", L""}, {L"Web 1", L"Lab"}, {L"Web 2", L"Lab"}, {L"Delta", L""}},
         0,
         {{L"Alpha", 100, true, {}},
          {L"Delta", 103, false, {}},
          {L"Lab", 0, false, {{L"Web 1", 101, false, {}}, {L"Web 2", 102, false, {}}}}},
         {3, 1},
         2},
        {"groups interleaved, case ignored, named as first written",
         {{L"A", L"Web"}, {L"B", L""}, {L"C", L"db"}, {L"D", L"WEB"}, {L"E", L"DB"}, {L"F", L""}},
         5,
         {{L"B", 101, false, {}},
          {L"F", 105, true, {}},
          {L"Web", 0, false, {{L"A", 100, false, {}}, {L"D", 103, false, {}}}},
          {L"db", 0, false, {{L"C", 102, false, {}}, {L"E", 104, false, {}}}}},
         {4, 1},
         4},
        {"\"&\" in a group's name",
         {{L"One", L"R&D"}, {L"Two", L"&"}, {L"Three", L"R&D"}},
         -1,
         {{L"R&&D", 0, false, {{L"One", 100, false, {}}, {L"Three", 102, false, {}}}},
          {L"&&", 0, false, {{L"Two", 101, false, {}}}}},
         {2, 0},
         1},
        {"the current account inside a group",
         {{L"Alpha", L""}, {L"Ops 1", L"Ops"}, {L"Ops 2", L"Ops"}},
         2,
         {{L"Alpha", 100, false, {}},
          {L"Ops", 0, true, {{L"Ops 1", 101, false, {}}, {L"Ops 2", 102, true, {}}}}},
         {2, 0},
         1},
    };
    for (const GroupCase& c : cases)
        ShowsAndChooses(c);
}

// Groups of up to three levels among accounts without one: at every level
// the accounts in it first, then its groups, each a submenu inside its
// group's; a group's entry is checked when the current account is in it at
// any depth; the accounts keep their commands.
TEST_F(GroupMenu, GroupsInsideGroupsShowAsSubmenusInsideTheirGroups) {
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> mixed = {
        {L"Alpha", L""},
        {L"Berlin 1", L"Ops\\Berlin"},
        {L"Lab PC", L"Lab"},
        {L"Ops desk", L"Ops"},
        {L"Rack A", L"Ops\\Berlin\\Rack 1"},
        {L"Omega", L""},
        {L"Munich 1", L"ops\\Munich"},
        {L"Berlin 2", L"OPS\\Berlin"},
    };
    const Shown rack = {L"Rack 1", 0, true, {{L"Rack A", 104, true, {}}}};
    const GroupCase cases[] = {
        {"three levels, the current account in the deepest",
         mixed,
         4,
         {{L"Alpha", 100, false, {}},
          {L"Omega", 105, false, {}},
          {L"Ops",
           0,
           true,
           {{L"Ops desk", 103, false, {}},
            {L"Berlin", 0, true, {{L"Berlin 1", 101, false, {}}, {L"Berlin 2", 107, false, {}}, rack}},
            {L"Munich", 0, false, {{L"Munich 1", 106, false, {}}}}}},
          {L"Lab", 0, false, {{L"Lab PC", 102, false, {}}}}},
         {3, 2, 0},
         6},
        {"chosen three levels down",
         mixed,
         -1,
         {{L"Alpha", 100, false, {}},
          {L"Omega", 105, false, {}},
          {L"Ops",
           0,
           false,
           {{L"Ops desk", 103, false, {}},
            {L"Berlin",
             0,
             false,
             {{L"Berlin 1", 101, false, {}},
              {L"Berlin 2", 107, false, {}},
              {L"Rack 1", 0, false, {{L"Rack A", 104, false, {}}}}}},
            {L"Munich", 0, false, {{L"Munich 1", 106, false, {}}}}}},
          {L"Lab", 0, false, {{L"Lab PC", 102, false, {}}}}},
         {3, 1, 2, 0},
         4},
        {"a group that holds groups only",
         {{L"East 1", L"R&D\\East"}, {L"West 1", L"R&D\\West & more"}, {L"Solo", L""}},
         1,
         {{L"Solo", 102, false, {}},
          {L"R&&D",
           0,
           true,
           {{L"East", 0, false, {{L"East 1", 100, false, {}}}},
            {L"West && more", 0, true, {{L"West 1", 101, true, {}}}}}}},
         {2, 0, 0},
         0},
    };
    for (const GroupCase& c : cases)
        ShowsAndChooses(c);
}

// ---- Connect to...

class ConnectTo : public PopupMenu {
  protected:
    // Opens Connect to... from the menu (the entry after the separator);
    // driver gets the dialog; the click returns once it has closed.
    void InDialog(int entriesBefore, const std::function<void(HWND dialog)>& driver) {
        bool shown = false;
        RightClick([&](HWND menuWindow, const std::vector<MenuEntry>&) {
            Choose(menuWindow, entriesBefore + 1);
            HWND dialog = test::WaitForDialog(L"Connect to");
            shown = dialog != nullptr;
            if (!dialog)
                return;
            driver(dialog);
            if (!test::WaitUntilGone(dialog, 15000)) {
                ADD_FAILURE() << "the dialog was left open";
                SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        });
        EXPECT_TRUE(shown) << "Connect to never showed";
    }
    // Types text into the box a character at a time, as the keyboard does.
    static void Type(HWND dialog, const std::wstring& text) {
        HWND box = GetDlgItem(dialog, IDC_CONNECT_TO_TEXT);
        for (wchar_t c : text)
            SendMessageW(box, WM_CHAR, c, 1);
    }
    static std::wstring BoxText(HWND dialog) { return test::Text(dialog, IDC_CONNECT_TO_TEXT); }
    static std::pair<DWORD, DWORD> BoxSelection(HWND dialog) {
        DWORD start = 0, end = 0;
        SendDlgItemMessageW(dialog, IDC_CONNECT_TO_TEXT, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                            reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // The list's rows, each as "name|computer|group", and the selected row.
    static std::vector<std::wstring> Rows(HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_CONNECT_TO_LIST);
        std::vector<std::wstring> rows;
        int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::wstring row;
            for (int column = 0; column < 3; ++column)
                row += (column ? L"|" : L"") + test::ListViewText(list, i, column);
            rows.push_back(row);
        }
        return rows;
    }
    static int SelectedRow(HWND dialog) {
        return static_cast<int>(SendDlgItemMessageW(dialog, IDC_CONNECT_TO_LIST, LVM_GETNEXTITEM,
                                                    static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    // Enter in the box, as the dialog manager takes it.
    static void PressEnter(HWND dialog) { test::PostKey(GetDlgItem(dialog, IDC_CONNECT_TO_TEXT), VK_RETURN); }

    void AddLab() {
        // An account whose name cannot be a file launches nothing, so choosing
        // one connects without starting a client.
        const wchar_t* accounts[][3] = {{L"Mail:relay", L"mx1.example.test", L""},
                                        {L"Build:server", L"build01.example.test", L"Lab"},
                                        {L"Data:base", L"db7.example.test", L"Lab"},
                                        {L"Office:desk", L"desk42.example.test", L""}};
        for (const auto& a : accounts) {
            docklet->AddAccount(test::AccountBuilder()
                                    .Name(a[0])
                                    .Computer(a[1])
                                    .Group(a[2])
                                    .User(L"EXAMPLE\\someone")
                                    .Build());
        }
        docklet->CurrentAccount = 3;
    }
};

TEST_F(ConnectTo, ATypedPrefixCompletesAndEnterConnectsTheAccount) {
    AddLab();
    std::wstring completed;
    std::pair<DWORD, DWORD> selection;
    std::vector<std::wstring> rows, narrowed;
    int selected = -2;
    // Accounts without a group, then the group "Lab": four entries before the separator.
    InDialog(3, [&](HWND dialog) {
        rows = Rows(dialog);
        Type(dialog, L"db");
        completed = BoxText(dialog);
        selection = BoxSelection(dialog);
        narrowed = Rows(dialog);
        selected = SelectedRow(dialog);
        PressEnter(dialog);
    });
    EXPECT_EQ(rows, (std::vector<std::wstring>{
                        L"Mail:relay|mx1.example.test|", L"Build:server|build01.example.test|Lab",
                        L"Data:base|db7.example.test|Lab", L"Office:desk|desk42.example.test|"}))
        << "every account, in list order";
    EXPECT_EQ(completed, L"db7.example.test") << "completed from the computer";
    EXPECT_EQ(selection, (std::pair<DWORD, DWORD>{2, 16})) << "the completion stays selected";
    EXPECT_EQ(narrowed, (std::vector<std::wstring>{L"Data:base|db7.example.test|Lab"}));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(docklet->CurrentAccount, 2) << "the chosen account becomes current";
    EXPECT_EQ(devhost::StateOf(window).label, "Data:base");
    EXPECT_EQ(devhost::CallsNamed("DockletDoAttentionAnimation").size(), 1u)
        << "it connects, with Connect on select off";
    EXPECT_EQ(docklet->AccountCount, 4u);
}

TEST_F(ConnectTo, CompletionFollowsTheKeysAndTheListTheTypedText) {
    AddLab();
    struct Step {
        std::wstring typed; // characters typed, or "\b" for Backspace
        std::wstring box;
        std::vector<std::wstring> names; // the rows' names
        int selected;
    };
    // Completion takes, in list order, each account's name, then computer, then group.
    const Step steps[] = {
        {L"b", L"build:server", {L"Build:server", L"Data:base"}, 0}, // "b" also in their group "Lab"
        {L"u", L"build:server", {L"Build:server"}, 0},
        {L"\b", L"bu", {L"Build:server"}, -1}, // Backspace takes the completion away
        {L"\b", L"b", {L"Build:server", L"Data:base"}, -1},
        {L"\b", L"", {L"Mail:relay", L"Build:server", L"Data:base", L"Office:desk"}, -1},
        {L"LA", L"LAb", {L"Mail:relay", L"Build:server", L"Data:base"}, 1}, // a group: its first account
        {L"\bx", L"LAx", {}, -1},
    };
    InDialog(3, [&](HWND dialog) {
        HWND box = GetDlgItem(dialog, IDC_CONNECT_TO_TEXT);
        for (const Step& step : steps) {
            SCOPED_TRACE(test::Narrow(step.typed));
            for (wchar_t c : step.typed)
                SendMessageW(box, WM_CHAR, c, 1);
            EXPECT_EQ(BoxText(dialog), step.box);
            std::vector<std::wstring> names;
            for (const std::wstring& row : Rows(dialog))
                names.push_back(row.substr(0, row.find(L'|')));
            EXPECT_EQ(names, step.names);
            EXPECT_EQ(SelectedRow(dialog), step.selected);
        }
        test::PostKey(dialog, VK_ESCAPE);
    });
}

TEST_F(ConnectTo, AnUnknownComputerConnectsWithTheCurrentAccountsDisplayAndStoresNothing) {
    test::TempFolder records;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
    seams.Set([&](Seams& s) {
        s.launchBeforeStartMs = 50;
        s.launchBeforeDeleteMs = 60000;
    }); // the file stays until the client has read it; the stop ends the wait
    AddLab();
    // The current account's own settings, of which the connection takes the display's.
    CopyText(docklet->AccountList[3]->AccountName, L"Office desk");
    CopyText(docklet->AccountList[3]->User, L"EXAMPLE\\current-user");
    docklet->AccountList[3]->DesktopSize = 4; // 1280 wide; a new account is 1024
    // Its computer's MAC address is no address of the typed computer: nothing is woken.
    test::LoopbackDatagrams packets;
    ASSERT_TRUE(packets.Ready());
    seams.Set([&](Seams& s) {
        s.wakeAddress = L"127.0.0.1";
        s.wakePort = packets.Port();
    });
    docklet->AccountList[3]->WakeOnLan = 1;
    CopyText(docklet->AccountList[3]->WakeMac, L"00-11-22-AA-BB-CC");
    std::wstring note;
    bool enabled = false;
    InDialog(3, [&](HWND dialog) {
        Type(dialog, L"fresh-host.example.test:3390");
        note = test::Text(dialog, IDC_CONNECT_TO_NOTE);
        enabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
        PressEnter(dialog);
    });
    EXPECT_TRUE(enabled);
    EXPECT_EQ(note,
              L"Connect starts fresh-host.example.test:3390 with the display, sound, experience and keyboard "
              L"settings of \x201COffice desk\x201D: no user name or password, no gateway, nothing "
              L"shared, no start program. Nothing is stored.");
    std::wstring file;
    ASSERT_TRUE(test::PumpUntil(60000, [&] {
        file = test::FirstFileName(records.Path() + L"\\*.rdp");
        return !file.empty();
    }));
    // The client's own record of the file it was given.
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(test::PumpUntil(10000, [&] {
        bytes = test::ReadBytes(records.File(file.c_str()));
        return bytes.size() > 2;
    }));
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    EXPECT_NE(text.find(L"\r\nfull address:s:fresh-host.example.test:3390\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"\r\nusername:s:\r\n"), std::wstring::npos) << "no user name";
    EXPECT_NE(text.find(L"desktopwidth:i:1280\r\n"), std::wstring::npos) << "the current account's size";
    EXPECT_TRUE(packets.Receive(0).empty()) << "no wake-up packet before the client started";
    DWORD client = wcstoul(file.c_str(), nullptr, 10);
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, client)) {
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
    // Nothing stored: the same accounts, the same current one, the same label.
    ASSERT_EQ(docklet->AccountCount, 4u);
    ASSERT_EQ(docklet->AccountList.GetCount(), 4u);
    EXPECT_STREQ(docklet->AccountList[3]->ComputerName, L"desk42.example.test");
    EXPECT_FALSE(docklet->AccountList[3]->hSessionProcess) << "the account's own session is not this one";
    EXPECT_EQ(docklet->CurrentAccount, 3);
    EXPECT_TRUE(devhost::CallsNamed("DockletSetLabel").empty());
    EXPECT_EQ(devhost::CallsNamed("DockletDoAttentionAnimation").size(), 1u);
    StopLaunches(docklet.get());
}

TEST_F(ConnectTo, EscapeClosesAndNothingHappens) {
    AddLab();
    std::wstring note;
    bool enabled = true;
    InDialog(3, [&](HWND dialog) {
        Type(dialog, L"not a computer!");
        note = test::Text(dialog, IDC_CONNECT_TO_NOTE);
        enabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
        PressEnter(dialog); // nothing to connect: the dialog stays
        SendMessageW(dialog, WM_NULL, 0, 0);
        EXPECT_TRUE(IsWindowVisible(dialog));
        test::PostKey(GetDlgItem(dialog, IDC_CONNECT_TO_TEXT), VK_ESCAPE);
    });
    EXPECT_EQ(note, L"No account matches, and this is no computer name.");
    EXPECT_FALSE(enabled);
    EXPECT_EQ(docklet->CurrentAccount, 3);
    EXPECT_TRUE(devhost::CallsNamed("DockletDoAttentionAnimation").empty());
    EXPECT_TRUE(devhost::CallsNamed("DockletSetLabel").empty());
}

} // namespace
