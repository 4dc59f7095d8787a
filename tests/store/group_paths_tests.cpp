// Group paths: what settling makes of a path, which paths name one group,
// the tree of groups the menu and the editor show, Find over paths, and the
// settings file and backups carrying them.
#include "docklet/exports.h"
#include "settings_support.h"
#include "store/account_groups.h"
#include "store/backup.h"
#include "store/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using store_test::Docklet;

const wchar_t kSectionW[] = L"Docklet_1";

// "1\2\...\count".
std::wstring Levels(int count) {
    std::wstring path;
    for (int i = 1; i <= count; ++i)
        path += (i > 1 ? L"\\" : L"") + std::to_wstring(i);
    return path;
}

TEST(GroupPaths, SettlingTrimsLevelsDropsEmptyOnesAndBoundsTheDepth) {
    struct Case {
        std::wstring written;
        std::wstring settled;
        size_t chars; // the buffer's room; 0: the account's field
    };
    const Case cases[] = {
        {L"Office", L"Office", 0},
        {L"R&D lab", L"R&D lab", 0},
        {L"Ops\\Berlin", L"Ops\\Berlin", 0},
        {L"  Ops  \\  Berlin  ", L"Ops\\Berlin", 0},
        {L"a b \\ c d", L"a b\\c d", 0},
        {L"\\Ops\\\\Berlin\\", L"Ops\\Berlin", 0},
        {L"Ops\\ \\Berlin\\Rack 1", L"Ops\\Berlin\\Rack 1", 0},
        {L"\\ \\\\", L"", 0},
        {L" ", L"", 0},
        {L"", L"", 0},
        {L"Ops\\Berlin\tWest\\Rack", L"Ops\\Berlin", 0}, // a tab ends the line
        {L"Ops\\\x2028"
         L"Berlin",
         L"Ops", 0},
        {Levels(16), Levels(16), 0},
        {Levels(20), Levels(16), 0},
        {L"Ops\\Berlin", L"Ops", 5}, // cut by its buffer to "Ops\", whose '\' then goes
        {L"Ops \\Berlin", L"Ops", 5},
    };
    for (const Case& c : cases) {
        std::vector<wchar_t> text(c.chars ? c.chars : sizeof(_ACCOUNT_DATA::Group) / sizeof(wchar_t), L'x');
        std::copy_n(c.written.c_str(), std::min(c.written.size() + 1, text.size()), text.begin());
        SettleGroupPath(text.data(), text.size());
        EXPECT_EQ(std::wstring(text.data()), c.settled) << test::Narrow(c.written);
    }
    // The account's own field, filled to its end.
    test::Account full = test::AccountBuilder().Build();
    std::fill(std::begin(full->Group), std::end(full->Group), L'g');
    full->Group[3] = L'\\';
    SettleGroup(*full);
    EXPECT_EQ(wcslen(full->Group), std::size(full->Group) - 1);
    EXPECT_EQ(full->Group[3], L'\\');
}

TEST(GroupPaths, PathsNameOneGroupLevelForLevelCaseIgnored) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    };
    const Case cases[] = {
        {L"Office", L"office", true},
        {L"Office", L"Offices", false},
        {L"Ops\\Berlin", L"OPS\\berlin", true},
        {L" Ops \\ Berlin\\", L"Ops\\Berlin", true},
        {L"Ops\\Berlin", L"Ops", false},
        {L"Ops", L"Ops\\Berlin", false},
        {L"Ops\\Berlin", L"OpsBerlin", false},
        {L"Ops\\Berlin", L"Berlin\\Ops", false},
        {L"Ops\\Berlin", L"Ops\\Berlin\\Rack", false},
        {L"", L"\\ ", true},
        {L"", L"Ops", false},
        {L"\x00C4rger", L"\x00E4rger", true}, // beyond ASCII, as Windows compares names
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameGroup(c.a, c.b), c.same) << test::Narrow(c.a) << " / " << test::Narrow(c.b);
        EXPECT_EQ(SameGroup(c.b, c.a), c.same) << test::Narrow(c.b) << " / " << test::Narrow(c.a);
    }
    std::wstring deep = Levels(16);
    EXPECT_TRUE(SameGroup(Levels(20).c_str(), deep.c_str())) << "levels past the bound are not read";
}

// The tree as text: each group "name(accounts; groups)", the ungrouped
// accounts first.
std::wstring Shape(const AccountGroups& grouped, const std::vector<unsigned>& accounts,
                   const std::vector<unsigned>& groups) {
    std::wstring text;
    for (unsigned account : accounts)
        text += (text.empty() ? L"" : L",") + std::to_wstring(account);
    text += L";";
    for (unsigned group : groups) {
        const AccountGroup& g = grouped.groups[group];
        text += L" " + std::wstring(g.name) + L"(" + Shape(grouped, g.accounts, g.groups) + L")";
    }
    return text;
}

class GroupTree : public ::testing::Test {
  protected:
    void Add(std::initializer_list<const wchar_t*> groups) {
        for (const wchar_t* group : groups)
            docklet.AddAccount(test::AccountBuilder().Name(L"Account").Group(group).Build());
    }
    Docklet docklet;
};

TEST_F(GroupTree, GroupsHoldGroupsNamedAsTheirFirstAccountsWriteThem) {
    Add({
        L"",                       // 0
        L"Ops\\Berlin",            // 1
        L"Lab",                    // 2
        L"ops",                    // 3
        L"OPS\\berlin\\Rack 1",    // 4
        L"",                       // 5
        L"Ops\\Munich",            // 6
        L"Lab\\Old",               // 7
        L"Ops\\Berlin",            // 8
        L" lab \\ OLD\\",          // 9: as settling would leave it
        L"Ops\\Berlin\\Rack 1\\x", // 10
    });
    AccountGroups grouped;
    GroupAccounts(docklet, docklet.AccountCount, grouped);
    EXPECT_EQ(Shape(grouped, grouped.ungrouped, grouped.top),
              L"0,5; Ops(3; Berlin(1,8; Rack 1(4; x(10;))) Munich(6;)) Lab(2; Old(7,9;))");
    EXPECT_EQ(GroupPaths(grouped),
              (std::vector<std::wstring>{L"Ops", L"Ops\\Berlin", L"Ops\\Berlin\\Rack 1",
                                         L"Ops\\Berlin\\Rack 1\\x", L"Ops\\Munich", L"Lab", L"Lab\\Old"}));
    ASSERT_EQ(grouped.groups.size(), 7u);
    for (size_t i = 0; i < grouped.groups.size(); ++i) {
        const AccountGroup& group = grouped.groups[i];
        EXPECT_TRUE(group.parent == kNoGroup || group.parent < i)
            << i << ": a group comes after the group that holds it";
    }

    // The first accounts alone.
    GroupAccounts(docklet, 3, grouped);
    EXPECT_EQ(Shape(grouped, grouped.ungrouped, grouped.top), L"0; Ops(; Berlin(1;)) Lab(2;)");
    EXPECT_EQ(GroupPath(grouped, grouped.groups[grouped.top[0]].groups[0]), L"Ops\\Berlin");
    GroupAccounts(docklet, 0, grouped);
    EXPECT_EQ(Shape(grouped, grouped.ungrouped, grouped.top), L";");
    EXPECT_TRUE(GroupPaths(grouped).empty());
}

TEST_F(GroupTree, OneLevelGroupsGroupAsTheyAlwaysDid) {
    Add({L"Web", L"", L"db", L"WEB", L"DB", L"", L"R&D"});
    AccountGroups grouped;
    GroupAccounts(docklet, docklet.AccountCount, grouped);
    EXPECT_EQ(Shape(grouped, grouped.ungrouped, grouped.top), L"1,5; Web(0,3;) db(2,4;) R&D(6;)");
    EXPECT_EQ(GroupPaths(grouped), (std::vector<std::wstring>{L"Web", L"db", L"R&D"}));
}

TEST_F(GroupTree, APathDeeperThanTheBoundEndsInItsDeepestGroup) {
    Add({Levels(20).c_str(), Levels(16).c_str()});
    AccountGroups grouped;
    GroupAccounts(docklet, docklet.AccountCount, grouped);
    ASSERT_EQ(grouped.groups.size(), 16u);
    const AccountGroup& deepest = grouped.groups.back();
    EXPECT_EQ(deepest.name, L"16");
    EXPECT_EQ(deepest.accounts, (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(GroupPath(grouped, 15), Levels(16));
}

TEST(GroupPaths, FindMatchesAnyLevelOfTheGroup) {
    test::Account account = test::AccountBuilder()
                                .Name(L"Build server")
                                .Computer(L"build01.example.test")
                                .Group(L"Ops\\Berlin\\Rack 1")
                                .Build();
    struct Case {
        const wchar_t* typed;
        bool found;
    };
    const Case cases[] = {
        {L"Ops", true},          {L"berlin", true},  {L"RACK 1", true},  {L"ops\\berlin", true},
        {L"Berlin\\Rack", true}, {L"lin\\Ra", true}, {L"Munich", false}, {L"Ops\\Rack", false},
        {L"build01", true},      {L"server", true},  {L"", true},        {L"Rack 2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountMatches(*account, c.typed), c.found) << test::Narrow(c.typed);
}

// ---- The settings file and backups

class GroupFiles : public store_test::SettingsFiles {};

// A file of one-level groups, as the profile functions wrote it key by key,
// loads each group as written and saves byte for byte.
TEST_F(GroupFiles, OneLevelGroupsLoadAndSaveByteForByte) {
    Docklet before;
    store_test::FillDistinct(before, 4);
    const wchar_t* groups[] = {L"Office", L"", L"R&D lab", L"office"};
    for (unsigned i = 0; i < 4; ++i)
        wcscpy(before.AccountList[i]->Group, groups[i]);
    // Once one account has a group, every account writes its group, empty
    // too, after its other keys.
    store_test::KeyValues keys = store_test::ExpectedKeys(before);
    auto lastOfA1 = std::find_if(keys.rbegin(), keys.rend(),
                                 [](const auto& kv) { return kv.first.compare(0, 3, L"A1-") == 0; });
    keys.insert(lastOfA1.base(), {L"A1-Group", L""});
    std::wstring file = folder.File(L"one-level.ini");
    store_test::WriteKeyByKey(keys, file, kSectionW);
    std::vector<unsigned char> written = test::ReadBytes(file);

    Docklet loaded;
    Load(loaded, file);
    ASSERT_EQ(loaded.AccountCount, 4u);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_STREQ(loaded.AccountList[i]->Group, groups[i]) << i;
    Save(loaded, file);
    std::vector<unsigned char> saved = test::ReadBytes(file);
    EXPECT_EQ(std::string(saved.begin(), saved.end()), std::string(written.begin(), written.end()));
}

// Paths load settled and whole, longer than a group of one level ever was;
// saved, they read back as settled; a backup carries them.
TEST_F(GroupFiles, PathsLoadSettledAndBackupsCarryThem) {
    std::wstring deep;
    for (int i = 0; i < 12; ++i)
        deep += (i ? L"\\" : L"") + std::wstring(L"Level ") + std::to_wstring(i) + L" of the site";
    ASSERT_GT(deep.size(), 200u);
    std::wstring file = folder.File(L"paths.ini");
    test::WriteBytes(file, "[Docklet_1]\r\nAccounts=3\r\nA0-AccountName=One\r\nA0-Group= Ops \\ Berlin\\\r\n"
                           "A1-AccountName=Two\r\nA1-Group=" +
                               test::Narrow(deep) + "\r\nA2-AccountName=Three\r\nA2-Group=Lab\r\n");
    Docklet loaded;
    Load(loaded, file);
    ASSERT_EQ(loaded.AccountCount, 3u);
    EXPECT_STREQ(loaded.AccountList[0]->Group, L"Ops\\Berlin");
    EXPECT_EQ(std::wstring(loaded.AccountList[1]->Group), deep);
    EXPECT_STREQ(loaded.AccountList[2]->Group, L"Lab");
    Save(loaded, file);
    wchar_t read[600] = L"";
    GetPrivateProfileStringW(kSectionW, L"A0-Group", L"", read, 600, file.c_str());
    EXPECT_STREQ(read, L"Ops\\Berlin");
    GetPrivateProfileStringW(kSectionW, L"A1-Group", L"", read, 600, file.c_str());
    EXPECT_EQ(std::wstring(read), deep);

    std::wstring backup = folder.File(L"backup.ini");
    ASSERT_TRUE(WriteBackup(&loaded, backup.c_str()));
    Docklet restored;
    restored.hwndDocklet = window;
    ReadBackup(&restored, backup.c_str());
    ASSERT_EQ(restored.AccountCount, 3u);
    EXPECT_STREQ(restored.AccountList[0]->Group, L"Ops\\Berlin");
    EXPECT_EQ(std::wstring(restored.AccountList[1]->Group), deep);
    EXPECT_STREQ(restored.AccountList[2]->Group, L"Lab");
}

} // namespace
