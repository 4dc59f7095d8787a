// The settings sheet through OnConfigure of the real DLL: the General page's
// buttons and their CurrentAccount rules, the commit on OK, and Cancel.
#include "docklet_exports.h"
#include "res/resource.h"
#include "ui_support.h"

#include <commctrl.h>

namespace {

using test::ConfiguredDocklet;

class SettingsSheet : public ConfiguredDocklet {};

enum class Action { Add, Delete, DeleteAnsweredNo, Up, Down };

struct ListCase {
    const char* what;
    std::vector<std::string> accounts;
    int current;
    Action action;
    int selected; // list entry selected before the button
    std::vector<std::wstring> expectedAccounts;
    int expectedCurrent;
};

TEST_F(SettingsSheet, ListButtonsKeepCurrentAccountInStep) {
    const ListCase cases[] = {
        {"add the first account", {}, -1, Action::Add, -1, {L"New Account"}, 0},
        {"add a further account", {"A", "B"}, 1, Action::Add, -1, {L"A", L"B", L"New Account"}, 1},
        {"delete the current account", {"A", "B", "C"}, 2, Action::Delete, 2, {L"A", L"B"}, 0},
        {"delete before the current one", {"A", "B", "C", "D"}, 3, Action::Delete, 1, {L"A", L"C", L"D"}, 2},
        {"delete after the current one", {"A", "B", "C"}, 1, Action::Delete, 2, {L"A", L"B"}, 1},
        {"delete the last account left", {"A"}, 0, Action::Delete, 0, {}, -1},
        {"delete answered No", {"A", "B"}, 1, Action::DeleteAnsweredNo, 0, {L"A", L"B"}, 1},
        {"up on the first entry", {"A", "B", "C"}, 2, Action::Up, 0, {L"A", L"B", L"C"}, 2},
        {"down on the third of five",
         {"A", "B", "C", "D", "E"},
         0,
         Action::Down,
         2,
         {L"A", L"B", L"D", L"C", L"E"},
         3},
        {"up on the fourth of five",
         {"A", "B", "C", "D", "E"},
         0,
         Action::Up,
         3,
         {L"A", L"B", L"D", L"C", L"E"},
         2},
        {"down on the last entry", {"A", "B", "C"}, 0, Action::Down, 2, {L"A", L"B", L"C"}, 0},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAccounts(c.accounts, c.current);
        Create();
        std::vector<std::wstring> shown;
        int selectionAfter = -2;
        Configure([&](HWND sheet) {
            HWND page = test::CurrentPage(sheet);
            test::SelectListItem(page, IDC_ACCOUNT_LIST, c.selected);
            switch (c.action) {
            case Action::Add:
                EXPECT_TRUE(InEditor(page, IDC_ADD_ACCOUNT, [](HWND editor) { test::PressOk(editor); }));
                break;
            case Action::Delete:
            case Action::DeleteAnsweredNo: {
                test::Click(page, IDC_DELETE_ACCOUNT);
                int answer = c.action == Action::Delete ? IDYES : IDNO;
                test::MessageBoxSeen box = test::AnswerMessageBox(L"Delete Account", answer);
                EXPECT_EQ(box.text, L"Do you really want to delete the account?");
                EXPECT_EQ(box.owner, window) << "owned by the docklet's window";
                SendMessageW(page, WM_NULL, 0, 0);
                break;
            }
            case Action::Up:
                test::ClickNow(page, IDC_MOVE_UP);
                break;
            case Action::Down:
                test::ClickNow(page, IDC_MOVE_DOWN);
                break;
            }
            shown = test::ListItems(page, IDC_ACCOUNT_LIST);
            selectionAfter =
                static_cast<int>(SendDlgItemMessageW(page, IDC_ACCOUNT_LIST, LB_GETCURSEL, 0, 0));
            test::PressOk(sheet);
        });
        EXPECT_EQ(shown, c.expectedAccounts) << "the list shows the working list";
        EXPECT_EQ(SavedAccounts(), c.expectedAccounts);
        EXPECT_EQ(SavedNumber(L"CurrentAccount"), c.expectedCurrent);
        if (c.action == Action::Up || c.action == Action::Down) {
            EXPECT_EQ(selectionAfter, c.expectedCurrent)
                << "the moved entry, or the current one, is selected";
        }
        test::Exports().OnDestroy(instance, window);
        instance = nullptr;
    }
}

// The page opens with no entry selected: the buttons that act on the
// selected account open nothing and change nothing, and select nothing.
TEST_F(SettingsSheet, ButtonsOfTheSelectedAccountDoNothingWithoutASelection) {
    WriteAccounts({"A", "B", "C"}, 1);
    Create();
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        ASSERT_EQ(SendDlgItemMessageW(page, IDC_ACCOUNT_LIST, LB_GETCURSEL, 0, 0), LB_ERR);
        for (int button :
             {IDC_EDIT_ACCOUNT, IDC_DELETE_ACCOUNT, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_EXPORT_ACCOUNT}) {
            SCOPED_TRACE(button);
            test::Click(page, button); // posted: a mistaken dialog must not hold this thread
            SendMessageW(page, WM_NULL, 0, 0);
            EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST), (std::vector<std::wstring>{L"A", L"B", L"C"}));
            EXPECT_EQ(SendDlgItemMessageW(page, IDC_ACCOUNT_LIST, LB_GETCURSEL, 0, 0), LB_ERR);
        }
        test::PressOk(sheet);
        EXPECT_EQ(DialogsUntilClosed(sheet), std::vector<std::wstring>{}) << "no button opened anything";
    });
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_EQ(SavedNumber(L"CurrentAccount"), 1);
}

TEST_F(SettingsSheet, CancelLeavesTheListButKeepsAnAccountEditedInPlace) {
    WriteAccounts({"A", "B", "C"}, 0);
    Create();
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::SelectListItem(page, IDC_ACCOUNT_LIST, 1);
        EXPECT_TRUE(InEditor(page, IDC_EDIT_ACCOUNT, [](HWND editor) {
            test::SetText(test::CurrentPage(editor), IDC_ACCOUNT_NAME, L"B edited");
            test::PressOk(editor);
        }));
        EXPECT_TRUE(InEditor(page, IDC_ADD_ACCOUNT, [](HWND editor) { test::PressOk(editor); }));
        test::SelectListItem(page, IDC_ACCOUNT_LIST, 0);
        test::Click(page, IDC_DELETE_ACCOUNT);
        test::AnswerMessageBox(L"Delete Account", IDYES);
        SendMessageW(page, WM_NULL, 0, 0);
        EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST),
                  (std::vector<std::wstring>{L"B edited", L"C", L"New Account"}));
        test::PressCancel(sheet);
    });
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A", L"B edited", L"C"}));
    EXPECT_EQ(SavedNumber(L"CurrentAccount"), 0);
}

TEST_F(SettingsSheet, EditorCancelledChangesNothing) {
    WriteAccounts({"A"}, 0);
    Create();
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::SelectListItem(page, IDC_ACCOUNT_LIST, 0);
        EXPECT_TRUE(InEditor(page, IDC_EDIT_ACCOUNT, [](HWND editor) {
            test::SetText(test::CurrentPage(editor), IDC_ACCOUNT_NAME, L"Renamed");
            test::PressCancel(editor);
        }));
        EXPECT_TRUE(InEditor(page, IDC_ADD_ACCOUNT, [](HWND editor) { test::PressCancel(editor); }));
        EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST), (std::vector<std::wstring>{L"A"}));
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A"}));
}

TEST_F(SettingsSheet, OkOnAnotherPageCommitsTheGeneralPageAsLastLeft) {
    for (int otherPage : {1, 2}) {
        SCOPED_TRACE(otherPage);
        WriteSettings({"Title=Before", "ConnectOnSelect=0"});
        Create();
        Configure([&](HWND sheet) {
            HWND page = test::CurrentPage(sheet);
            test::SetText(page, IDC_SETTINGS_LABEL, L"Left with this");
            test::SetCheck(page, IDC_CONNECT_ON_SELECT, true);
            test::SelectPage(sheet, otherPage);
            // Changed behind the page's back: never read, since OK leaves only the active page.
            test::SetText(page, IDC_SETTINGS_LABEL, L"Not read");
            test::SetCheck(page, IDC_CONNECT_ON_SELECT, false);
            test::PressOk(sheet);
        });
        EXPECT_EQ(SavedKey(L"Title"), L"Left with this");
        EXPECT_EQ(SavedNumber(L"ConnectOnSelect"), 1);
        test::Exports().OnDestroy(instance, window);
        instance = nullptr;
    }
}

TEST_F(SettingsSheet, LongLabelKeepsItsFirst499Characters) {
    WriteSettings({"Title=Short"});
    Create();
    std::wstring typed(600, L'x');
    for (size_t i = 0; i < typed.size(); ++i)
        typed[i] = static_cast<wchar_t>(L'a' + i % 26);
    Configure([&](HWND sheet) {
        test::SetText(test::CurrentPage(sheet), IDC_SETTINGS_LABEL, typed);
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedKey(L"Title"), typed.substr(0, 499));
}

TEST_F(SettingsSheet, OkRefreshesTheDockIconAndCancelDoesNot) {
    WriteAccounts({"A", "B"}, 0);
    Create();
    devhost::ClearCalls();
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::SelectListItem(page, IDC_ACCOUNT_LIST, 1);
        test::ClickNow(page, IDC_MOVE_UP); // B becomes first and current
        test::PressCancel(sheet);
    });
    EXPECT_TRUE(devhost::CallsNamed("DockletSetLabel").empty());
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::SelectListItem(page, IDC_ACCOUNT_LIST, 1);
        test::ClickNow(page, IDC_MOVE_UP);
        test::PressOk(sheet);
    });
    auto labels = devhost::CallsNamed("DockletSetLabel");
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back().text, "B");
}

TEST_F(SettingsSheet, ShowsItsPagesWithCommonControls6) {
    WriteAccounts({"A"}, 0);
    Create();
    Configure([&](HWND sheet) {
        EXPECT_EQ(test::TabTitles(sheet), (std::vector<std::wstring>{L"General", L"Icons", L"Font",
                                                                     L"Connection Files", L"Sign-ins"}));
        EXPECT_EQ(GetWindowLongW(sheet, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0) << "no help button";
        RECT rect{};
        GetWindowRect(sheet, &rect);
        EXPECT_NEAR((rect.left + rect.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1)
            << "centred on the screen";
        EXPECT_NEAR((rect.top + rect.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
        EXPECT_EQ(GetDlgItem(sheet, 0x3021 /* Apply */) && IsWindowVisible(GetDlgItem(sheet, 0x3021)), false);
        // Only buttons of common controls 6 answer BCM_GETIDEALSIZE; this
        // program's own manifest asks for none.
        HWND add = GetDlgItem(test::CurrentPage(sheet), IDC_ADD_ACCOUNT);
        SIZE ideal{};
        EXPECT_TRUE(SendMessageW(add, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
        HWND plain =
            CreateWindowW(L"Button", L"plain", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
        EXPECT_FALSE(SendMessageW(plain, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)))
            << "a button made outside the docklet's windows is an old one";
        DestroyWindow(plain);
        test::PressCancel(sheet);
    });
}

// ---- Groups and Find

struct Listed {
    const char* name;
    const char* computer;
    const char* group;
};

class FindAccounts : public ConfiguredDocklet {
  protected:
    void WriteListed(const std::vector<Listed>& accounts, int current) {
        std::vector<std::string> lines{"Accounts=" + std::to_string(accounts.size()),
                                       "CurrentAccount=" + std::to_string(current)};
        for (size_t i = 0; i < accounts.size(); ++i) {
            std::string prefix = "A" + std::to_string(i) + "-";
            lines.push_back(prefix + "AccountName=" + accounts[i].name);
            lines.push_back(prefix + "ComputerName=" + accounts[i].computer);
            if (*accounts[i].group)
                lines.push_back(prefix + "Group=" + accounts[i].group);
        }
        WriteSettings(lines);
    }
    const std::vector<Listed> lab = {{"Build server", "build01.example.test", ""},
                                     {"Office desk", "desk42.example.test", "Office"},
                                     {"Mail relay", "mx1.example.test", "Office"},
                                     {"Lab printer", "lp.example.test", "R&D"}};
};

TEST_F(FindAccounts, FindNarrowsTheListToNameComputerOrGroupCaseIgnored) {
    struct Case {
        std::vector<Listed> accounts;
        std::vector<std::pair<std::wstring, std::vector<std::wstring>>> finds; // typed, entries shown
    };
    const Case cases[] = {
        {lab,
         {{L"",
           {L"Build server", L"Office desk \x2014 Office", L"Mail relay \x2014 Office",
            L"Lab printer \x2014 R&D"}},
          {L"office", {L"Office desk \x2014 Office", L"Mail relay \x2014 Office"}},
          {L"DESK4", {L"Office desk \x2014 Office"}},
          {L"r&d", {L"Lab printer \x2014 R&D"}},
          {L"EXAMPLE.test",
           {L"Build server", L"Office desk \x2014 Office", L"Mail relay \x2014 Office",
            L"Lab printer \x2014 R&D"}},
          {L"zzz", {}},
          {L"",
           {L"Build server", L"Office desk \x2014 Office", L"Mail relay \x2014 Office",
            L"Lab printer \x2014 R&D"}}}},
        {{{"A", "a.example.test", ""}, {"B", "b.example.test", ""}},
         {{L"b", {L"B"}}, {L"a.e", {L"A"}}, {L"", {L"A", L"B"}}}},
        {{}, {{L"a", {}}, {L"", {}}}},
    };
    for (const Case& c : cases) {
        WriteListed(c.accounts, c.accounts.empty() ? -1 : 0);
        Create();
        Configure([&](HWND sheet) {
            HWND page = test::CurrentPage(sheet);
            for (const auto& [typed, shown] : c.finds) {
                SCOPED_TRACE(test::Narrow(typed));
                test::SetText(page, IDC_ACCOUNT_FIND, typed);
                EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST), shown);
            }
            test::PressCancel(sheet);
        });
        test::Exports().OnDestroy(instance, window);
        instance = nullptr;
    }
}

TEST_F(FindAccounts, ButtonsActOnTheSelectedNarrowedEntryAndUpDownKeepTheFullOrder) {
    WriteListed(lab, 0);
    Create();
    std::wstring edited;
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::SetText(page, IDC_ACCOUNT_FIND, L"lab");
        ASSERT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST),
                  std::vector<std::wstring>{L"Lab printer \x2014 R&D"});
        test::SelectListItem(page, IDC_ACCOUNT_LIST, 0);
        EXPECT_TRUE(InEditor(page, IDC_EDIT_ACCOUNT, [&](HWND editor) {
            edited = test::Text(test::CurrentPage(editor), IDC_ACCOUNT_NAME);
            test::PressCancel(editor);
        }));

        // Up on the second of two Office entries: it passes over its
        // neighbour in the whole list, which is itself.
        test::SetText(page, IDC_ACCOUNT_FIND, L"office");
        test::SelectListItem(page, IDC_ACCOUNT_LIST, 1);
        test::ClickNow(page, IDC_MOVE_UP);
        EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST),
                  (std::vector<std::wstring>{L"Mail relay \x2014 Office", L"Office desk \x2014 Office"}));
        EXPECT_EQ(SendDlgItemMessageW(page, IDC_ACCOUNT_LIST, LB_GETCURSEL, 0, 0), 0);
        // Down twice: among all accounts, past the hidden "Lab printer".
        test::ClickNow(page, IDC_MOVE_DOWN);
        test::ClickNow(page, IDC_MOVE_DOWN);
        EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST),
                  (std::vector<std::wstring>{L"Office desk \x2014 Office", L"Mail relay \x2014 Office"}));
        EXPECT_EQ(SendDlgItemMessageW(page, IDC_ACCOUNT_LIST, LB_GETCURSEL, 0, 0), 1);

        // Delete the first narrowed entry: "Office desk".
        test::SelectListItem(page, IDC_ACCOUNT_LIST, 0);
        test::Click(page, IDC_DELETE_ACCOUNT);
        test::AnswerMessageBox(L"Delete Account", IDYES);
        SendMessageW(page, WM_NULL, 0, 0);
        EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST),
                  std::vector<std::wstring>{L"Mail relay \x2014 Office"});
        test::SetText(page, IDC_ACCOUNT_FIND, L"");
        EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST),
                  (std::vector<std::wstring>{L"Build server", L"Lab printer \x2014 R&D",
                                             L"Mail relay \x2014 Office"}));
        test::PressOk(sheet);
    });
    EXPECT_EQ(edited, L"Lab printer");
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"Build server", L"Lab printer", L"Mail relay"}));
    EXPECT_EQ(SavedNumber(L"CurrentAccount"), 2) << "the moved account stays current";
}

TEST_F(FindAccounts, AnAccountAddedWhileFindHidesItClearsFind) {
    WriteListed(lab, 0);
    Create();
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::SetText(page, IDC_ACCOUNT_FIND, L"office");
        EXPECT_TRUE(InEditor(page, IDC_ADD_ACCOUNT, [](HWND editor) { test::PressOk(editor); }));
        EXPECT_EQ(test::Text(page, IDC_ACCOUNT_FIND), L"");
        EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST).size(), 5u);
        EXPECT_EQ(SendDlgItemMessageW(page, IDC_ACCOUNT_LIST, LB_GETCURSEL, 0, 0), 4) << "the new account";
        test::PressCancel(sheet);
    });
}

// The editor's Group box offers the groups in use, in the order they first
// appear; a group typed another way takes the offered one, and the spaces
// around it go.
TEST_F(FindAccounts, TheGroupBoxOffersTheGroupsInUse) {
    WriteListed(lab, 0);
    Create();
    std::vector<std::wstring> offered;
    std::wstring shown;
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::SelectListItem(page, IDC_ACCOUNT_LIST, 3);
        EXPECT_TRUE(InEditor(page, IDC_EDIT_ACCOUNT, [&](HWND editor) {
            HWND general = test::CurrentPage(editor);
            HWND box = GetDlgItem(general, IDC_ACCOUNT_GROUP);
            int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                wchar_t text[200] = L"";
                SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                offered.push_back(text);
            }
            shown = test::Text(general, IDC_ACCOUNT_GROUP);
            test::SetText(general, IDC_ACCOUNT_GROUP, L"  office ");
            test::PressOk(editor);
        }));
        EXPECT_TRUE(InEditor(page, IDC_ADD_ACCOUNT, [&](HWND editor) {
            test::SetText(test::CurrentPage(editor), IDC_ACCOUNT_GROUP, L"New group");
            test::PressOk(editor);
        }));
        EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST),
                  (std::vector<std::wstring>{L"Build server", L"Office desk \x2014 Office",
                                             L"Mail relay \x2014 Office", L"Lab printer \x2014 Office",
                                             L"New Account \x2014 New group"}));
        test::PressOk(sheet);
    });
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"Office", L"R&D"}));
    EXPECT_EQ(shown, L"R&D");
    EXPECT_EQ(SavedKey(L"A3-Group"), L"Office");
    EXPECT_EQ(SavedKey(L"A4-Group"), L"New group");
}

// Paths of groups show as written in the list, Find finds them by any level,
// and the Group box offers every path in use, each after the group holding
// it; a path typed with spaces around its levels or another case is settled
// and takes the offered spelling.
TEST_F(FindAccounts, NestedGroupsShowAsPathsAndTheGroupBoxOffersEveryLevel) {
    WriteListed({{"Build server", "build01.example.test", ""},
                 {"Berlin 1", "b1.example.test", "Ops\\Berlin"},
                 {"Lab printer", "lp.example.test", "Lab"},
                 {"Rack A", "ra.example.test", "Ops\\Berlin\\Rack 1"},
                 {"Munich 1", "m1.example.test", "Ops\\Munich"},
                 {"Ops desk", "od.example.test", "Ops"}},
                0);
    Create();
    std::vector<std::wstring> offered;
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST),
                  (std::vector<std::wstring>{L"Build server", L"Berlin 1 \x2014 Ops\\Berlin",
                                             L"Lab printer \x2014 Lab", L"Rack A \x2014 Ops\\Berlin\\Rack 1",
                                             L"Munich 1 \x2014 Ops\\Munich", L"Ops desk \x2014 Ops"}));
        const std::pair<std::wstring, std::vector<std::wstring>> finds[] = {
            {L"berlin", {L"Berlin 1 \x2014 Ops\\Berlin", L"Rack A \x2014 Ops\\Berlin\\Rack 1"}},
            {L"RACK 1", {L"Rack A \x2014 Ops\\Berlin\\Rack 1"}},
            {L"ops\\munich", {L"Munich 1 \x2014 Ops\\Munich"}},
            {L"Ops\\Rack", {}},
        };
        for (const auto& [typed, shown] : finds) {
            test::SetText(page, IDC_ACCOUNT_FIND, typed);
            EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST), shown) << test::Narrow(typed);
        }
        test::SetText(page, IDC_ACCOUNT_FIND, L"");

        test::SelectListItem(page, IDC_ACCOUNT_LIST, 0);
        EXPECT_TRUE(InEditor(page, IDC_EDIT_ACCOUNT, [&](HWND editor) {
            HWND general = test::CurrentPage(editor);
            HWND box = GetDlgItem(general, IDC_ACCOUNT_GROUP);
            int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                wchar_t text[600] = L"";
                SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                offered.push_back(text);
            }
            test::SetText(general, IDC_ACCOUNT_GROUP, L" ops \\ BERLIN \\ ");
            test::PressOk(editor);
        }));
        EXPECT_TRUE(InEditor(page, IDC_ADD_ACCOUNT, [&](HWND editor) {
            test::SetText(test::CurrentPage(editor), IDC_ACCOUNT_GROUP, L"\\Ops \\\\ New\\");
            test::PressOk(editor);
        }));
        std::vector<std::wstring> items = test::ListItems(page, IDC_ACCOUNT_LIST);
        ASSERT_EQ(items.size(), 7u);
        EXPECT_EQ(items[0], L"Build server \x2014 Ops\\Berlin");
        EXPECT_EQ(items[6], L"New Account \x2014 Ops\\New");
        test::PressOk(sheet);
    });
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"Ops", L"Ops\\Berlin", L"Ops\\Berlin\\Rack 1",
                                                  L"Ops\\Munich", L"Lab"}));
    EXPECT_EQ(SavedKey(L"A0-Group"), L"Ops\\Berlin");
    EXPECT_EQ(SavedKey(L"A6-Group"), L"Ops\\New");
}

} // namespace
