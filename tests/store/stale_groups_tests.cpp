// The keys of deleted accounts through the real profile functions: a save
// takes out every key of the groups past its count, a file an earlier save
// left with such groups lends none of them to an account that takes their
// place, and backups written over larger ones keep only their own groups.
#include "account_builder.h"
#include "docklet/exports.h"
#include "settings_support.h"
#include "store/backup.h"
#include "store/settings_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using store_test::Docklet;

const char kSection[] = "Docklet_1";
const wchar_t kSectionW[] = L"Docklet_1";

// Every setting of a deleted account's group, as an earlier save left them:
// each option on, a saved password, a hotkey.
std::string UsedGroup(unsigned group) {
    std::string p = "A" + std::to_string(group) + "-";
    return p + "AccountName=Old " + std::to_string(group) + "\r\n" + p + "ComputerName=old.example.test\r\n" +
           p + "BackgroundImage=old.png\r\n" + p + "Port=3390\r\n" + p + "User=OLD\\admin\r\n" + p +
           "PasswordHash=01000000D08C9DDF0115D1118C7A00C04FC297EB\r\n" + p + "DesktopSize=6\r\n" + p +
           "DesktopBpp=4\r\n" + p + "WindowState=3\r\n" + p + "WindowPosition=1\r\n" + p + "Left=5\r\n" + p +
           "Top=5\r\n" + p + "Width=800\r\n" + p + "Height=600\r\n" + p + "SmartSizing=1\r\n" + p +
           "DisplayBar=1\r\n" + p + "RunProgram=1\r\n" + p + "ProgramToRun=cmd.exe\r\n" + p +
           "ProgramFolder=C:\\\r\n" + p + "RemoteSound=1\r\n" + p + "ApplyKeys=0\r\n" + p +
           "RedirectDevices=63\r\n" + p + "AllowOptions=0\r\n" + p + "Reconnect=1\r\n" + p +
           "ServerAuthentication=0\r\n" + p + "UseMultimon=1\r\n" + p +
           "SelectedMonitors=\\\\.\\DISPLAY2,1920,0,3840,1080\r\n" + p + "UseGateway=1\r\n" + p +
           "GatewayHostName=gw.old.example.test\r\n" + p + "GatewayBypassLocal=1\r\n" + p +
           "GatewayLogonMethod=0\r\n" + p + "GatewayCredentialsForComputer=0\r\n" + p +
           "AdministrativeSession=1\r\n" + p + "WebSignIn=1\r\n" + p + "Group=Old\r\n" + p +
           "WakeOnLan=1\r\n" + p + "WakeMac=00-11-22-33-44-55\r\n" + p + "WakeAddress=203.0.113.9\r\n" + p +
           "WakePort=7\r\n" + p + "Hotkey=1601\r\n";
}

const char kDockletKeys[] = "Title=RDP\r\nImagesFolder=icons\r\nBackgroundImage=background.png\r\n"
                            "IconMenu=menu.png\r\nFontName=Tahoma\r\nFontSize=16\r\nFontColor=16777215\r\n"
                            "FontAlpha=255\r\nBackgroundColor=0\r\nBackgroundAlpha=140\r\n";

class StaleGroups : public ::testing::Test {
  protected:
    void Load(Docklet& d, const std::string& path) { LoadSettings(&d, path.c_str(), kSection); }
    void Save(Docklet& d, const std::string& path) {
        OnSave(&d, const_cast<char*>(path.c_str()), const_cast<char*>(kSection), TRUE);
    }
    // The names of the section's keys that belong to group (any field).
    std::vector<std::wstring> GroupKeys(const std::wstring& file, unsigned group) {
        std::wstring prefix = L"A" + std::to_wstring(group) + L"-";
        std::vector<std::wstring> names;
        for (const auto& kv : store_test::ReadSection(file, kSectionW))
            if (kv.first.compare(0, prefix.size(), prefix) == 0)
                names.push_back(kv.first);
        return names;
    }
    // Loads the file afresh and expects account index to hold a new account's values alone.
    void ExpectNewAccountAt(const std::string& path, unsigned index, unsigned count) {
        Docklet fresh;
        Load(fresh, path);
        ASSERT_EQ(fresh.AccountCount, count);
        test::Account expected = test::AccountBuilder().Build();
        store_test::ExpectSameAccount(*fresh.AccountList[index], *expected, "the account added");
    }

    test::TempFolder folder;
};

// Delete an account that used every option, save, (restart,) add one, save:
// the added account, at the deleted group's place, has a new account's
// values and nothing of the deleted one, whether the save merges the
// section or goes key by key (a comment in the section).
TEST_F(StaleGroups, ADeletedAccountLendsNothingToTheNextAccount) {
    const struct Case {
        const char* what;
        unsigned deleted; // of three
        bool restart;     // a fresh load between the delete and the add
        bool keyByKey;
    } cases[] = {
        {"last, restart", 2, true, false},
        {"middle, restart", 1, true, false},
        {"first, restart", 0, true, false},
        {"last, no restart", 2, false, false},
        {"last, restart, key by key", 2, true, true},
        {"middle, no restart, key by key", 1, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring name = L"delete" + std::to_wstring(n++) + L".ini";
        std::wstring file = folder.File(name.c_str());
        std::string path = folder.FileA(name.c_str());
        if (c.keyByKey)
            test::WriteBytes(file, "[Docklet_1]\r\n; the user's note\r\n");
        {
            Docklet used;
            store_test::FillDistinct(used, 3);
            Save(used, path);
        }
        Docklet session;
        Load(session, path);
        ASSERT_EQ(session.AccountCount, 3u);
        AccountRelease(session.AccountList[c.deleted]);
        session.AccountList.RemoveAt(c.deleted);
        session.AccountCount = 2;
        session.CurrentAccount = 0;
        Save(session, path);
        EXPECT_EQ(GroupKeys(file, 2), std::vector<std::wstring>{}) << "every key of the third group is gone";

        Docklet restarted;
        Docklet& adding = c.restart ? restarted : session;
        if (c.restart)
            Load(restarted, path);
        adding.AddAccount();
        Save(adding, path);
        ExpectNewAccountAt(path, 2, 3);
    }
}

// A file that an earlier save left with the groups of deleted accounts past
// its count (hand-made, with the keys such saves wrote): it loads with one
// section read, its account keeps its own values, an account added takes
// nothing of the old groups, and a save without an addition takes them out.
// The groups may end the section, come before the docklet's late keys, or
// sit in a section only key-by-key writes may touch.
TEST_F(StaleGroups, AFileWithTheGroupsOfDeletedAccountsLendsThemToNoAccount) {
    const struct Case {
        const char* what;
        std::string after; // lines after the stale groups
        bool comment;
    } cases[] = {
        {"stale groups last", "", false},
        {"the docklet's later keys after them", "ShowAnswering=1\r\nMenuHotkey=1602\r\n", false},
        {"a comment in the section", "; note\r\n", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = std::string("[Docklet_1]\r\n") + kDockletKeys +
                           "Accounts=1\r\nCurrentAccount=0\r\nConnectOnSelect=0\r\n"
                           "A0-AccountName=Kept\r\nA0-ComputerName=kept.example.test\r\n" +
                           UsedGroup(1) + UsedGroup(2) + c.after;
        for (bool add : {true, false}) {
            std::wstring name = L"stale" + std::to_wstring(n++) + L".ini";
            std::wstring file = folder.File(name.c_str());
            std::string path = folder.FileA(name.c_str());
            test::WriteBytes(file, text);
            Docklet d;
            ProfileCallCounts calls = store_test::ProfileCallsOf([&] { Load(d, path); });
            EXPECT_EQ(calls.sectionReads, 1u);
            EXPECT_EQ(calls.keyReads, 0u);
            ASSERT_EQ(d.AccountCount, 1u);
            EXPECT_STREQ(d.AccountList[0]->ComputerName, L"kept.example.test");
            if (add)
                d.AddAccount();
            Save(d, path);
            if (add) {
                ExpectNewAccountAt(path, 1, 2);
                Docklet again;
                Load(again, path);
                EXPECT_STREQ(again.AccountList[0]->ComputerName, L"kept.example.test");
                EXPECT_EQ(again.AccountList[0]->UseGateway, 0);
            } else {
                EXPECT_EQ(GroupKeys(file, 1), std::vector<std::wstring>{});
            }
            EXPECT_EQ(GroupKeys(file, 2), std::vector<std::wstring>{});
            EXPECT_EQ(GetPrivateProfileIntW(kSectionW, L"ShowAnswering", 0, file.c_str()),
                      c.after.empty() || c.comment ? 0u : 1u)
                << "the docklet's keys stay";
        }
    }
}

// A file that needs no repair (no groups past its count) is left byte for
// byte by a load and a save, whatever late keys it holds.
TEST_F(StaleGroups, AFileWithoutSuchGroupsStaysAsItIs) {
    std::wstring file = folder.File(L"clean.ini");
    std::string path = folder.FileA(L"clean.ini");
    {
        Docklet used;
        store_test::FillDistinct(used, 3);
        Save(used, path);
        used.AccountList[1]->UseGateway = 0; // a later key written, then back to unset
        Save(used, path);
    }
    std::vector<unsigned char> saved = test::ReadBytes(file);
    Docklet d;
    Load(d, path);
    Save(d, path);
    EXPECT_EQ(test::ReadBytes(file), saved);
}

// Back Up over a backup of more accounts keeps only its own groups, and over
// one that a save left with deleted accounts' groups, an
// account at their place restores with its own values alone.
TEST_F(StaleGroups, BackUpOverALargerBackupKeepsOnlyItsOwnGroups) {
    std::wstring backup = folder.File(L"backup.ini");
    {
        Docklet three;
        store_test::FillDistinct(three, 3);
        ASSERT_TRUE(WriteBackup(&three, backup.c_str()));
    }
    Docklet one;
    store_test::FillDistinct(one, 1);
    ASSERT_TRUE(WriteBackup(&one, backup.c_str()));
    for (unsigned group : {1u, 2u}) {
        std::wstring prefix = L"A" + std::to_wstring(group) + L"-";
        for (const auto& kv : store_test::ReadSection(backup, L"Pelorin"))
            EXPECT_NE(kv.first.compare(0, prefix.size(), prefix), 0) << test::Narrow(kv.first);
    }

    std::wstring stale = folder.File(L"stale-backup.ini");
    test::WriteBytes(stale,
                     std::string("[Pelorin]\r\n") + kDockletKeys +
                         "Accounts=1\r\nCurrentAccount=0\r\nConnectOnSelect=0\r\nA0-AccountName=Kept\r\n" +
                         UsedGroup(1));
    Docklet two;
    two.AddAccount(L"First");
    two.AddAccount();
    two.CurrentAccount = 0;
    ASSERT_TRUE(WriteBackup(&two, stale.c_str()));
    Docklet restored;
    ReadBackup(&restored, stale.c_str());
    ASSERT_EQ(restored.AccountCount, 2u);
    test::Account expected = test::AccountBuilder().Build();
    store_test::ExpectSameAccount(*restored.AccountList[1], *expected, "the new account");
}

} // namespace
