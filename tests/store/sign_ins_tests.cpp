// Shared sign-ins in the settings file and in backups, through the real
// profile functions: where a save puts them, what a load keeps of a file
// written by hand, and the one way sign-ins from elsewhere join a list.
#include "docklet/exports.h"
#include "settings_support.h"
#include "store/backup.h"
#include "store/settings_file.h"
#include "store/sign_ins.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using store_test::Docklet;
using store_test::KeyValues;

const wchar_t kSectionW[] = L"Docklet_1";

class SignInSettingsFile : public store_test::SettingsFiles {};

// The keys of the section from the first of that name on.
KeyValues From(const KeyValues& keys, const std::wstring& first) {
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].first == first)
            return KeyValues(keys.begin() + static_cast<std::ptrdiff_t>(i), keys.end());
    return {};
}

TEST_F(SignInSettingsFile, SignInsComeAfterEveryOtherKeyAndLoadBack) {
    Docklet d;
    store_test::FillDistinct(d, 2);
    store_test::AddSignIns(d, 2);
    std::wstring file = folder.File(L"signins.ini");
    Save(d, file);
    KeyValues keys = store_test::ReadSection(file, kSectionW);
    const KeyValues expected = {
        {L"SignIns", L"2"},
        {L"S0-Name", L"Sign-in 0"},
        {L"S0-User", L"user0"},
        {L"S0-Domain", L"CORP"},
        {L"S0-PasswordHash", L"01000000D08C9DDF00000"},
        {L"S1-Name", L"Sign-in 1"},
        {L"S1-User", L"user1"},
        {L"S1-Domain", L""},
        {L"S1-PasswordHash", L"01000000D08C9DDF00010"},
    };
    EXPECT_EQ(From(keys, L"SignIns"), expected);
    EXPECT_EQ(From(keys, L"A0-SignIn").front().second, L"Sign-in 0");
    // Once written, a late key is written for every account after it.
    EXPECT_EQ(From(keys, L"A1-SignIn").front().second, L"");

    Docklet loaded;
    Load(loaded, file);
    ASSERT_EQ(loaded.SignIns.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_STREQ(loaded.SignIns[i].Name, d.SignIns[i].Name);
        EXPECT_STREQ(loaded.SignIns[i].User, d.SignIns[i].User);
        EXPECT_STREQ(loaded.SignIns[i].Domain, d.SignIns[i].Domain);
        EXPECT_STREQ(loaded.SignIns[i].PasswordHash, d.SignIns[i].PasswordHash);
    }
    EXPECT_STREQ(loaded.AccountList[0]->SignIn, L"Sign-in 0");

    // Fewer sign-ins take the groups past the count out; none leaves the count.
    loaded.SignIns.resize(1);
    Save(loaded, file);
    KeyValues one(expected.begin(), expected.begin() + 5);
    one[0].second = L"1";
    EXPECT_EQ(From(store_test::ReadSection(file, kSectionW), L"SignIns"), one);
    Docklet again;
    Load(again, file);
    again.SignIns.clear();
    again.AccountList[0]->SignIn[0] = 0;
    Save(again, file);
    EXPECT_EQ(From(store_test::ReadSection(file, kSectionW), L"SignIns"), (KeyValues{{L"SignIns", L"0"}}));
}

TEST_F(SignInSettingsFile, AFileWithoutSignInsStaysByteForByte) {
    Docklet d;
    store_test::FillDistinct(d, 3);
    std::wstring file = folder.File(L"plain.ini");
    store_test::WriteKeyByKey(store_test::ExpectedKeys(d), file, kSectionW);
    std::vector<unsigned char> before = test::ReadBytes(file);
    Docklet loaded;
    Load(loaded, file);
    EXPECT_TRUE(loaded.SignIns.empty());
    Save(loaded, file);
    EXPECT_EQ(test::ReadBytes(file), before);
}

// A file edited by hand: nameless and repeated sign-ins go, and an account
// naming none that is left signs in with its own fields.
TEST_F(SignInSettingsFile, ALoadDropsNamelessAndRepeatedSignInsAndNamesOnlyOnesItKeeps) {
    std::wstring file = folder.File(L"hand.ini");
    test::WriteBytes(file, "[Docklet_1]\r\nAccounts=3\r\n"
                           "A0-AccountName=a\r\nA0-SignIn=ops\r\n"
                           "A1-AccountName=b\r\nA1-User=mine\r\nA1-SignIn=Removed\r\n"
                           "A2-AccountName=c\r\nA2-SignIn=Web\r\n"
                           "SignIns=4\r\n"
                           "S0-Name=\r\nS0-User=nameless\r\n"
                           "S1-Name=Ops\r\nS1-User=admin\r\nS1-Domain=CORP\r\n"
                           "S2-Name=OPS\r\nS2-User=second\r\n"
                           "S3-Name=Web\r\nS3-User=w\r\n");
    Docklet d;
    Load(d, file);
    ASSERT_EQ(d.SignIns.size(), 2u);
    EXPECT_STREQ(d.SignIns[0].Name, L"Ops");
    EXPECT_STREQ(d.SignIns[0].User, L"admin");
    EXPECT_STREQ(d.SignIns[1].Name, L"Web");
    ASSERT_EQ(d.AccountCount, 3u);
    EXPECT_STREQ(d.AccountList[0]->SignIn, L"ops");
    EXPECT_STREQ(d.AccountList[1]->SignIn, L"");
    EXPECT_STREQ(d.AccountList[1]->User, L"mine");
    EXPECT_STREQ(d.AccountList[2]->SignIn, L"Web");
}

TEST_F(SignInSettingsFile, BackupsCarryTheSignIns) {
    Docklet d;
    store_test::FillDistinct(d, 2);
    store_test::AddSignIns(d, 3);
    std::wstring backup = folder.File(L"backup.ini");
    ASSERT_TRUE(WriteBackup(&d, backup.c_str()));
    Docklet restored;
    ReadBackup(&restored, backup.c_str());
    ASSERT_EQ(restored.SignIns.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(restored.SignIns[i].Name, d.SignIns[i].Name);
        EXPECT_STREQ(restored.SignIns[i].User, d.SignIns[i].User);
        EXPECT_STREQ(restored.SignIns[i].PasswordHash, d.SignIns[i].PasswordHash);
    }
    EXPECT_STREQ(restored.AccountList[0]->SignIn, L"Sign-in 0");

    // A backup of fewer over it keeps none of the older groups.
    d.SignIns.resize(1);
    ASSERT_TRUE(WriteBackup(&d, backup.c_str()));
    Docklet fewer;
    ReadBackup(&fewer, backup.c_str());
    EXPECT_EQ(fewer.SignIns.size(), 1u);
    wchar_t text[50] = L"";
    GetPrivateProfileStringW(L"Pelorin", L"S1-Name", L"(gone)", text, 50, backup.c_str());
    EXPECT_STREQ(text, L"(gone)");
}

// Sign-ins from elsewhere join under names of their own; each account that
// came with them follows the one it named as it came, renamed once.
TEST(AddSignIns, MapsEachSignInToItsNameOnceAndTheAccountsFollowTheMap) {
    struct Case {
        const char* what;
        std::vector<const wchar_t*> held;     // the docklet's sign-ins
        std::vector<const wchar_t*> imported; // the list's, in its order
        std::vector<const wchar_t*> added;    // the names they join under
        // The SignIn of each account, as it came and as it ends.
        std::vector<std::pair<const wchar_t*, const wchar_t*>> accounts;
    } const cases[] = {
        {"no clash", {L"Ops"}, {L"New"}, {L"New"}, {{L"New", L"New"}, {L"Other", L"Other"}}},
        {"a held name, without regard to case",
         {L"Ops", L"Ops (2)"},
         {L"ops"},
         {L"ops (3)"},
         {{L"ops", L"ops (3)"}, {L"", L""}}},
        {"X and X (2) over a held X",
         {L"X"},
         {L"X", L"X (2)"},
         {L"X (2)", L"X (2) (2)"},
         {{L"X", L"X (2)"}, {L"X (2)", L"X (2) (2)"}, {L"x (2)", L"X (2) (2)"}}},
        {"X (2) before X over a held X",
         {L"X"},
         {L"X (2)", L"X"},
         {L"X (2)", L"X (3)"},
         {{L"X", L"X (3)"}, {L"X (2)", L"X (2)"}}},
        {"a chain over held X and X (2)",
         {L"X", L"X (2)"},
         {L"X", L"X (2)", L"X (3)"},
         {L"X (3)", L"X (2) (2)", L"X (3) (2)"},
         {{L"X", L"X (3)"}, {L"X (2)", L"X (2) (2)"}, {L"X (3)", L"X (3) (2)"}}},
        {"two nameless", {}, {L"", L""}, {L"Sign-in", L"Sign-in (2)"}, {{L"", L""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SignInList list(c.held.size());
        for (size_t i = 0; i < c.held.size(); ++i)
            CopyText(list[i].Name, c.held[i]);
        SignInList imported(c.imported.size());
        for (size_t i = 0; i < c.imported.size(); ++i) {
            CopyText(imported[i].Name, c.imported[i]);
            CopyText(imported[i].User, (L"user" + std::to_wstring(i)).c_str());
        }
        std::vector<AccountReference> accounts;
        for (const auto& account : c.accounts)
            accounts.push_back(test::AccountBuilder().Text(&_ACCOUNT_DATA::SignIn, account.first).Build());

        std::vector<std::wstring> names = AddSignIns(list, imported, accounts);

        ASSERT_EQ(names, std::vector<std::wstring>(c.added.begin(), c.added.end()));
        ASSERT_EQ(list.size(), c.held.size() + c.imported.size());
        for (size_t i = 0; i < c.held.size(); ++i)
            EXPECT_STREQ(list[i].Name, c.held[i]) << "a held sign-in keeps its name";
        for (size_t i = 0; i < c.imported.size(); ++i) {
            EXPECT_STREQ(list[c.held.size() + i].Name, c.added[i]);
            EXPECT_EQ(list[c.held.size() + i].User, L"user" + std::to_wstring(i));
        }
        for (size_t a = 0; a < accounts.size(); ++a)
            EXPECT_STREQ(accounts[a]->SignIn, c.accounts[a].second) << "account " << a;
    }
}

} // namespace
