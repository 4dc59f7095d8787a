// The settings file through the real profile functions: what loading makes of
// files (written by the profile functions or by hand), what saving leaves in
// them, and the first run.
#include "account_builder.h"
#include "docklet/exports.h"
#include "ground/text.h"
#include "settings_support.h"
#include "store/account_defaults.h"
#include "store/backup.h"
#include "store/option_tables.h"
#include "store/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using store_test::Docklet;
using store_test::KeyValues;

const char kSection[] = "Docklet_1";
const wchar_t kSectionW[] = L"Docklet_1";

class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        devhost::ClearCalls();
        window = test::MakeDockletWindow();
    }
    void TearDown() override { DestroyWindow(window); }

    // A file written by hand (8-bit text).
    std::string HandWritten(const std::string& text, const wchar_t* name = L"hand.ini") {
        test::WriteBytes(folder.File(name), text);
        return folder.FileA(name);
    }
    void Load(Docklet& d, const std::string& path, const char* section = kSection) {
        d.hwndDocklet = window;
        LoadSettings(&d, path.c_str(), section);
    }
    void Save(Docklet& d, const std::string& path, const char* section = kSection) {
        OnSave(&d, const_cast<char*>(path.c_str()), const_cast<char*>(section), TRUE);
    }

    test::TempFolder folder;
    HWND window = nullptr;
};

// The record that loading makes for an account whose keys are all missing.
void ExpectDefaultAccount(const _ACCOUNT_DATA& a, const std::string& what) {
    test::Account expected = test::AccountBuilder().Build();
    store_test::ExpectSameAccount(a, *expected, what);
}

TEST_F(Settings, MissingKeysGiveTheDefaults) {
    for (const char* text : {"", "[Docklet_1]\r\n", "[Other]\r\nTitle=x\r\n"}) {
        Docklet d;
        d.ConnectOnSelect = 1;
        Load(d, HandWritten(text));
        EXPECT_STREQ(d.Title, L"RDP") << text;
        EXPECT_STREQ(d.ImagesFolder, L"icons");
        EXPECT_STREQ(d.BackgroundImage, L"background.png");
        EXPECT_STREQ(d.IconMenu, L"menu.png");
        EXPECT_STREQ(d.FontName, L"Tahoma");
        EXPECT_EQ(d.FontSize, 16);
        EXPECT_EQ(d.FontColor, 16777215u);
        EXPECT_EQ(d.FontAlpha, 255);
        EXPECT_EQ(d.BackgroundColor, 0u);
        EXPECT_EQ(d.BackgroundAlpha, 140);
        EXPECT_EQ(d.AccountCount, 0u);
        EXPECT_EQ(d.AccountList.GetCount(), 0u);
        EXPECT_EQ(d.CurrentAccount, -1);
        EXPECT_EQ(d.ConnectOnSelect, 0);
    }
    Docklet missingFile;
    Load(missingFile, folder.FileA(L"none.ini"));
    EXPECT_EQ(missingFile.FontSize, 16);
    EXPECT_FALSE(test::FileExists(folder.File(L"none.ini"))) << "loading never creates the file";
    EXPECT_TRUE(devhost::CallsNamed("DockletSetLabel").empty());
}

TEST_F(Settings, AccountsWithoutKeysGetTheValuesOfANewAccount) {
    Docklet d;
    Load(d, HandWritten("[Docklet_1]\r\nAccounts=2\r\n"));
    ASSERT_EQ(d.AccountCount, 2u);
    ASSERT_EQ(d.AccountList.GetCount(), 2u);
    for (unsigned i = 0; i < 2; ++i) {
        const _ACCOUNT_DATA& a = *d.AccountList[i];
        ExpectDefaultAccount(a, "account " + std::to_string(i));
        // The same values, spelled out.
        EXPECT_STREQ(a.AccountName, L"New Account");
        EXPECT_STREQ(a.BackgroundImage, L"background.png");
        EXPECT_EQ(a.Port, 33389);
        EXPECT_EQ(a.DesktopSize, 2);
        EXPECT_EQ(a.Width, 1024);
        EXPECT_EQ(a.Height, 768);
        EXPECT_EQ(a.DesktopBpp, 3);
        EXPECT_EQ(a.WindowState, 1);
        EXPECT_EQ(a.WindowPosition, 2);
        EXPECT_EQ(a.ApplyKeys, 2);
        EXPECT_EQ(a.RedirectDevices, 9);
        EXPECT_EQ(a.AllowOptions, 252);
        EXPECT_EQ(a.ServerAuthentication, 2);
        EXPECT_EQ(a.UseMultimon, 0);
        EXPECT_STREQ(a.SelectedMonitors, L"");
        EXPECT_EQ(a.UseGateway, 0);
        EXPECT_EQ(a.GatewayLogonMethod, 2);
        EXPECT_EQ(a.GatewayCredentialsForComputer, 1);
        EXPECT_EQ(a.AdministrativeSession, 0);
        EXPECT_EQ(a.WebSignIn, 0);
        EXPECT_EQ(a.hInstance, nullptr);
    }
    EXPECT_NE(d.AccountList[0], d.AccountList[1]);
}

TEST_F(Settings, FirstRunTakesItsOwnValuesAndTouchesNoFile) {
    for (int which = 0; which < 3; ++which) {
        Docklet d;
        d.hwndDocklet = window;
        d.ConnectOnSelect = 1;
        d.AddAccount(); // released, not leaked
        devhost::ClearCalls();
        std::string path = folder.FileA(L"first.ini");
        const char* label =
            LoadSettings(&d, which == 1 ? nullptr : path.c_str(), which == 2 ? nullptr : kSection);
        if (which == 0) {
            // A normal load of a missing file, for contrast: the file's
            // defaults, no first-run label.
            EXPECT_EQ(d.FontSize, 16);
            EXPECT_EQ(d.BackgroundAlpha, 140);
            EXPECT_EQ(d.ConnectOnSelect, 0);
            EXPECT_EQ(label, nullptr);
            EXPECT_TRUE(devhost::CallsNamed("DockletSetLabel").empty());
            continue;
        }
        EXPECT_STREQ(d.Title, L"RDP");
        EXPECT_STREQ(d.FontName, L"Tahoma");
        EXPECT_EQ(d.FontSize, 12);
        EXPECT_EQ(d.FontColor, 16777215u);
        EXPECT_EQ(d.FontAlpha, 255);
        EXPECT_EQ(d.BackgroundColor, 0u);
        EXPECT_EQ(d.BackgroundAlpha, 160);
        EXPECT_EQ(d.AccountCount, 0u);
        EXPECT_EQ(d.AccountList.GetCount(), 0u);
        EXPECT_EQ(d.CurrentAccount, -1);
        EXPECT_EQ(d.ConnectOnSelect, 1) << "kept";
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ(label, "RDP... configure docklet!");
        EXPECT_TRUE(devhost::CallsNamed("DockletSetLabel").empty()) << "the docklet shows it";
    }
    EXPECT_FALSE(test::FileExists(folder.File(L"first.ini")));
}

TEST_F(Settings, SaveWritesEveryKeyInOrderAndLoadGivesItBack) {
    Docklet d;
    store_test::FillDistinct(d, 3);
    std::string path = folder.FileA(L"saved.ini");
    Save(d, path);
    EXPECT_EQ(store_test::ReadSection(folder.File(L"saved.ini"), kSectionW), store_test::ExpectedKeys(d));

    Docklet loaded;
    Load(loaded, path);
    EXPECT_STREQ(loaded.Title, d.Title);
    EXPECT_STREQ(loaded.ImagesFolder, d.ImagesFolder);
    EXPECT_STREQ(loaded.BackgroundImage, d.BackgroundImage);
    EXPECT_STREQ(loaded.IconMenu, d.IconMenu);
    EXPECT_STREQ(loaded.FontName, d.FontName);
    EXPECT_EQ(loaded.FontSize, d.FontSize);
    EXPECT_EQ(loaded.FontColor, d.FontColor);
    EXPECT_EQ(loaded.FontAlpha, d.FontAlpha);
    EXPECT_EQ(loaded.BackgroundColor, d.BackgroundColor);
    EXPECT_EQ(loaded.BackgroundAlpha, d.BackgroundAlpha);
    EXPECT_EQ(loaded.CurrentAccount, 2);
    EXPECT_EQ(loaded.ConnectOnSelect, 1);
    ASSERT_EQ(loaded.AccountCount, 3u);
    ASSERT_EQ(loaded.AccountList.GetCount(), 3u);
    for (unsigned i = 0; i < 3; ++i)
        store_test::ExpectSameAccount(*loaded.AccountList[i], *d.AccountList[i],
                                      "account " + std::to_string(i));

    // Numbers in their written form.
    d.CurrentAccount = -1;
    d.FontColor = 0xFFFFFFFF;
    Save(d, path);
    wchar_t text[100];
    GetPrivateProfileStringW(kSectionW, L"CurrentAccount", L"", text, 100, folder.File(L"saved.ini").c_str());
    EXPECT_STREQ(text, L"-1");
    GetPrivateProfileStringW(kSectionW, L"FontColor", L"", text, 100, folder.File(L"saved.ini").c_str());
    EXPECT_STREQ(text, L"-1");
    Docklet again;
    Load(again, path);
    EXPECT_EQ(again.CurrentAccount, -1);
    EXPECT_EQ(again.FontColor, 0xFFFFFFFFu);
}

TEST_F(Settings, SavingFewerAccountsRemovesTheOtherGroups) {
    Docklet three;
    store_test::FillDistinct(three, 3);
    std::string path = folder.FileA(L"shrink.ini");
    Save(three, path);

    Docklet one;
    one.AddAccount();
    one.CurrentAccount = 0;
    Save(one, path);
    wchar_t text[300];
    std::wstring file = folder.File(L"shrink.ini");
    GetPrivateProfileStringW(kSectionW, L"Accounts", L"", text, 300, file.c_str());
    EXPECT_STREQ(text, L"1");
    GetPrivateProfileStringW(kSectionW, L"A0-AccountName", L"", text, 300, file.c_str());
    EXPECT_STREQ(text, L"New Account");
    for (const auto& kv : store_test::ReadSection(file, kSectionW))
        EXPECT_TRUE(kv.first.rfind(L"A1-", 0) != 0 && kv.first.rfind(L"A2-", 0) != 0)
            << test::Narrow(kv.first) << ": the old groups go";

    Docklet loaded;
    Load(loaded, path);
    EXPECT_EQ(loaded.AccountCount, 1u);
    EXPECT_EQ(loaded.AccountList.GetCount(), 1u);
}

TEST_F(Settings, TheAnswerOptionIsWrittenOnceTurnedOnAfterEveryOtherKey) {
    Docklet d;
    store_test::FillDistinct(d, 2);
    std::string path = folder.FileA(L"answers.ini");
    std::wstring file = folder.File(L"answers.ini");
    Save(d, path);
    std::vector<unsigned char> before = test::ReadBytes(file);

    // A file that never held the key: off, and saved again byte for byte.
    Docklet loaded;
    Load(loaded, path);
    EXPECT_EQ(loaded.ShowAnswering, 0);
    Save(loaded, path);
    EXPECT_EQ(test::ReadBytes(file), before);

    // On: the key comes after the last account group; off then stays written.
    for (int value : {1, 0}) {
        loaded.ShowAnswering = value;
        Save(loaded, path);
        KeyValues keys = store_test::ReadSection(file, kSectionW);
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys.back().first, L"ShowAnswering");
        EXPECT_EQ(keys.back().second, std::to_wstring(value));
        EXPECT_EQ(keys[keys.size() - 2].first, store_test::ExpectedKeys(loaded).back().first);
        Docklet again;
        Load(again, path);
        EXPECT_EQ(again.ShowAnswering, value);
    }

    // A backup of an instance that never had the option: the key stays out
    // of a new file, and the value of a backup written over is overwritten with off.
    Docklet never;
    store_test::FillDistinct(never, 1);
    for (const char* older : {"", "[Pelorin]\r\nShowAnswering=1\r\n"}) {
        std::wstring backup = folder.File(L"backup.ini");
        test::WriteBytes(backup, older);
        ASSERT_TRUE(WriteBackup(&never, backup.c_str()));
        wchar_t text[16];
        GetPrivateProfileStringW(L"Pelorin", L"ShowAnswering", L"<missing>", text, 16, backup.c_str());
        EXPECT_STREQ(text, *older ? L"0" : L"<missing>");
        EXPECT_EQ(never.ShowAnswering, 0) << "the instance keeps its own value";
    }

    struct Case {
        const char* line;
        INT loaded;
    } cases[] = {{"ShowAnswering=5", 1}, {"ShowAnswering=", 0}, {"ShowAnswering=-1", 1}, {"", 0}};
    for (const Case& c : cases) {
        Docklet hand;
        hand.ShowAnswering = 1;
        Load(hand, HandWritten(std::string("[Docklet_1]\r\nAccounts=0\r\n") + c.line + "\r\n"));
        EXPECT_EQ(hand.ShowAnswering, c.loaded) << c.line;
    }
}

struct ValueCase {
    const char* lines; // after "[Docklet_1]" and "Accounts=1"
    std::function<void(const Docklet&)> check;
};

std::wstring Repeat(wchar_t c, size_t n) {
    return std::wstring(n, c);
}

TEST_F(Settings, ValuesReadTheWayTheFileHoldsThem) {
    const _ACCOUNT_DATA* a0 = nullptr;
    auto first = [&a0](const Docklet& d) -> const _ACCOUNT_DATA& { return *(a0 = d.AccountList[0]); };
    const ValueCase cases[] = {
        {"FontColor=12abc", [](const Docklet& d) { EXPECT_EQ(d.FontColor, 12u); }},
        {"FontSize=  -7 px", [](const Docklet& d) { EXPECT_EQ(d.FontSize, -7); }},
        {"FontSize=+15", [](const Docklet& d) { EXPECT_EQ(d.FontSize, 15); }},
        {"FontSize=px", [](const Docklet& d) { EXPECT_EQ(d.FontSize, 0); }},
        {"FontSize=", [](const Docklet& d) { EXPECT_EQ(d.FontSize, 0) << "present but empty is 0"; }},
        {"Title=", [](const Docklet& d) { EXPECT_STREQ(d.Title, L""); }},
        // A number is read as at most 19 characters.
        {"FontSize=00000000000000000042", [](const Docklet& d) { EXPECT_EQ(d.FontSize, 4); }},
        {"ConnectOnSelect=5", [](const Docklet& d) { EXPECT_EQ(d.ConnectOnSelect, 1); }},
        {"ConnectOnSelect=-2", [](const Docklet& d) { EXPECT_EQ(d.ConnectOnSelect, 1); }},
        {"ConnectOnSelect=0", [](const Docklet& d) { EXPECT_EQ(d.ConnectOnSelect, 0); }},
        {"A0-SmartSizing=5", [&](const Docklet& d) { EXPECT_EQ(first(d).SmartSizing, 5); }},
        {"A0-Port=", [&](const Docklet& d) { EXPECT_EQ(first(d).Port, 0) << "not 33389"; }},
        {"A0-ComputerName=", [&](const Docklet& d) { EXPECT_STREQ(first(d).ComputerName, L""); }},
        {"a0-accountname=lower case key",
         [&](const Docklet& d) { EXPECT_STREQ(first(d).AccountName, L"lower case key"); }},
        {"A0-User=first\r\nA0-User=second", [&](const Docklet& d) { EXPECT_STREQ(first(d).User, L"first"); }},
        {"A0-AccountName=\"quoted\"",
         [&](const Docklet& d) { EXPECT_STREQ(first(d).AccountName, L"quoted"); }},
        {"A0-AccountName",
         [&](const Docklet& d) {
             EXPECT_STREQ(first(d).AccountName, L"New Account") << "a key without '=' has no value";
         }},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.lines);
        Docklet d;
        Load(d, HandWritten(std::string("[Docklet_1]\r\nAccounts=1\r\n") + c.lines + "\r\n"));
        ASSERT_EQ(d.AccountList.GetCount(), 1u);
        c.check(d);
    }
}

TEST_F(Settings, LongTextsAreCutAtTheirFields) {
    std::string lines = "[Docklet_1]\r\nAccounts=1\r\n";
    auto add = [&lines](const char* key, size_t n) {
        lines += std::string(key) + "=" + std::string(n, 'x') + "\r\n";
    };
    add("Title", 600);
    add("ImagesFolder", 400);
    add("BackgroundImage", 400);
    add("IconMenu", 400);
    add("FontName", 40);
    add("A0-AccountName", 300);
    add("A0-ComputerName", 300);
    add("A0-BackgroundImage", 300);
    add("A0-User", 400);
    add("A0-PasswordHash", 1600);
    add("A0-ProgramToRun", 300);
    add("A0-ProgramFolder", 300);
    Docklet d;
    Load(d, HandWritten(lines));
    ASSERT_EQ(d.AccountList.GetCount(), 1u);
    const _ACCOUNT_DATA& a = *d.AccountList[0];
    EXPECT_EQ(std::wstring(d.Title), Repeat(L'x', 259));
    EXPECT_EQ(std::wstring(d.ImagesFolder), Repeat(L'x', 259));
    EXPECT_EQ(std::wstring(d.BackgroundImage), Repeat(L'x', 259));
    EXPECT_EQ(std::wstring(d.IconMenu), Repeat(L'x', 259));
    EXPECT_EQ(std::wstring(d.FontName), Repeat(L'x', 31));
    EXPECT_EQ(std::wstring(a.AccountName), Repeat(L'x', 255));
    EXPECT_EQ(std::wstring(a.ComputerName), Repeat(L'x', 253));
    EXPECT_EQ(std::wstring(a.BackgroundImage), Repeat(L'x', 259));
    EXPECT_EQ(std::wstring(a.User), Repeat(L'x', 384));
    EXPECT_EQ(std::wstring(a.PasswordHash), Repeat(L'x', 1497));
    EXPECT_EQ(std::wstring(a.ProgramToRun), Repeat(L'x', 259));
    EXPECT_EQ(std::wstring(a.ProgramFolder), Repeat(L'x', 259));
}

struct DamagedCase {
    const char* what;
    std::string text;
    unsigned accounts;
    int current;
    // What the first account holds, for rows about one value.
    std::function<void(const _ACCOUNT_DATA&)> check = nullptr;
};

// A file of one account with these lines in its group.
std::string OneAccount(const std::string& lines) {
    return "[Docklet_1]\r\nAccounts=1\r\nCurrentAccount=0\r\nA0-AccountName=One\r\n" + lines;
}

TEST_F(Settings, DamagedFilesLoadIntoSafeValues) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 37 + i / 7) & 0xFF);
    for (char& c : garbage)
        if (c == '[')
            c = '(';
    const DamagedCase cases[] = {
        {"negative count", "[Docklet_1]\r\nAccounts=-3\r\nCurrentAccount=0\r\n", 0, -1},
        // A count far beyond the account groups the file holds keys of
        // becomes the groups it holds; one within kKeylessAccounts of them stands.
        {"count past the maximum, no groups", "[Docklet_1]\r\nAccounts=2000000000\r\nCurrentAccount=5\r\n", 0,
         -1},
        {"count past 32 bits, no groups", "[Docklet_1]\r\nAccounts=99999999999\r\nCurrentAccount=1\r\n", 0,
         -1},
        {"count 2147483647 over three groups",
         "[Docklet_1]\r\nAccounts=2147483647\r\nCurrentAccount=1\r\nA0-AccountName=One\r\nA1-Port=3390\r\n"
         "a2-user=someone\r\n",
         3, 1},
        {"count far beyond a gap in the groups",
         "[Docklet_1]\r\nAccounts=5000\r\nCurrentAccount=6\r\nA0-AccountName=One\r\nA6-Top=5\r\n", 7, 6},
        {"count within the keyless accounts",
         "[Docklet_1]\r\nAccounts=" + std::to_string(kKeylessAccounts + 1) +
             "\r\nCurrentAccount=1\r\nA0-AccountName=One\r\n",
         kKeylessAccounts + 1, 1},
        // The last line alone may show the count within reach; a group
        // before it may too.
        {"count just past the reach of the last line's group",
         "[Docklet_1]\r\nAccounts=" + std::to_string(kKeylessAccounts + 151) +
             "\r\nCurrentAccount=0\r\nA0-AccountName=One\r\nA149-Top=5\r\n",
         150, 0},
        {"count within the reach of a group before the last line",
         "[Docklet_1]\r\nAccounts=" + std::to_string(kKeylessAccounts + 150) +
             "\r\nCurrentAccount=0\r\nA149-Top=5\r\nA0-AccountName=One\r\n",
         kKeylessAccounts + 150, 0},
        {"count past the maximum over a group past it",
         "[Docklet_1]\r\nAccounts=2147483647\r\nCurrentAccount=1\r\nA20000-AccountName=Far\r\n", kMaxAccounts,
         1},
        {"count over names that are no account keys",
         "[Docklet_1]\r\nAccounts=2147483647\r\nCurrentAccount=0\r\nA01-AccountName=x\r\nA3-Colour=1\r\n"
         "B4-AccountName=x\r\nA5AccountName=x\r\n",
         0, -1},
        {"count -1", "[Docklet_1]\r\nAccounts=-1\r\nCurrentAccount=-1\r\n", 0, -1},
        {"current past the accounts", "[Docklet_1]\r\nAccounts=2\r\nCurrentAccount=2\r\n", 2, -1},
        {"current below -1", "[Docklet_1]\r\nAccounts=2\r\nCurrentAccount=-7\r\n", 2, -1},
        {"current without accounts", "[Docklet_1]\r\nAccounts=0\r\nCurrentAccount=0\r\n", 0, -1},
        {"current in range", "[Docklet_1]\r\nAccounts=2\r\nCurrentAccount=1\r\n", 2, 1},
        {"current is text", "[Docklet_1]\r\nAccounts=2\r\nCurrentAccount=last\r\n", 2, 0},
        {"binary garbage", garbage, 0, -1},
        {"garbage inside the section", "[Docklet_1]\r\n" + garbage + "\r\nAccounts=1\r\n", 1, -1},
        // Late options: what no choice gives falls back to the default.
        {"monitor flag out of range", OneAccount("A0-UseMultimon=7\r\n"), 1, 0,
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(a.UseMultimon, 0); }},
        {"monitor list of no device names",
         OneAccount("A0-UseMultimon=1\r\nA0-SelectedMonitors=\\\\.\\PRINTER1,0,0,10,10\r\n"), 1, 0,
         [](const _ACCOUNT_DATA& a) {
             EXPECT_EQ(a.UseMultimon, 1);
             EXPECT_STREQ(a.SelectedMonitors, L"");
         }},
        {"monitor list naming a monitor twice",
         OneAccount("A0-SelectedMonitors=\\\\.\\DISPLAY1,0,0,10,10;\\\\.\\display1,10,0,20,10\r\n"), 1, 0,
         [](const _ACCOUNT_DATA& a) { EXPECT_STREQ(a.SelectedMonitors, L""); }},
        {"monitor list with an empty rectangle",
         OneAccount("A0-SelectedMonitors=\\\\.\\DISPLAY1,0,0,0,10\r\n"), 1, 0,
         [](const _ACCOUNT_DATA& a) { EXPECT_STREQ(a.SelectedMonitors, L""); }},
        {"monitor list cut at its field",
         OneAccount("A0-SelectedMonitors=" +
                    [] {
                        std::string list;
                        for (int i = 1; i <= 40; ++i)
                            list += (i > 1 ? ";" : "") + std::string("\\\\.\\DISPLAY") + std::to_string(i) +
                                    ",-2147483648,-2147483648,2147483647,2147483647";
                        return list;
                    }() +
                    "\r\n"),
         1, 0, [](const _ACCOUNT_DATA& a) { EXPECT_STREQ(a.SelectedMonitors, L""); }},
        {"monitor list with a control character",
         OneAccount("A0-SelectedMonitors=\\\\.\\DISPLAY1,0,0\x0b,10,10\r\n"), 1, 0,
         [](const _ACCOUNT_DATA& a) { EXPECT_STREQ(a.SelectedMonitors, L""); }},
        {"gateway address with characters no computer name has",
         OneAccount("A0-UseGateway=1\r\nA0-GatewayHostName=gw.test\x0bscreen mode id:i:2\r\n"), 1, 0,
         [](const _ACCOUNT_DATA& a) {
             EXPECT_STREQ(a.GatewayHostName, L"");
             EXPECT_EQ(a.UseGateway, 0);
         }},
        {"gateway address with a bad port",
         OneAccount("A0-UseGateway=1\r\nA0-GatewayHostName=gw.test:70000\r\n"), 1, 0,
         [](const _ACCOUNT_DATA& a) {
             EXPECT_STREQ(a.GatewayHostName, L"");
             EXPECT_EQ(a.UseGateway, 0);
         }},
        {"gateway logon method out of range", OneAccount("A0-GatewayLogonMethod=3\r\n"), 1, 0,
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(a.GatewayLogonMethod, 2); }},
        {"gateway flags out of range",
         OneAccount("A0-UseGateway=2\r\nA0-GatewayBypassLocal=-1\r\nA0-GatewayCredentialsForComputer=9\r\n"),
         1, 0,
         [](const _ACCOUNT_DATA& a) {
             EXPECT_EQ(a.UseGateway, 0);
             EXPECT_EQ(a.GatewayBypassLocal, 0);
             EXPECT_EQ(a.GatewayCredentialsForComputer, 1);
         }},
        {"sign-in flags out of range", OneAccount("A0-AdministrativeSession=5\r\nA0-WebSignIn=x\r\n"), 1, 0,
         [](const _ACCOUNT_DATA& a) {
             EXPECT_EQ(a.AdministrativeSession, 0);
             EXPECT_EQ(a.WebSignIn, 0);
         }},
        {"sign-in protection past the choice", OneAccount("A0-ProtectSignIn=7\r\n"), 1, 0,
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(a.ProtectSignIn, 0); }},
        {"sign-in protection below the choice", OneAccount("A0-ProtectSignIn=-1\r\n"), 1, 0,
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(a.ProtectSignIn, 0); }},
        {"sign-in protection in the choice", OneAccount("A0-ProtectSignIn=2\r\n"), 1, 0,
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(a.ProtectSignIn, 2); }},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        Docklet d;
        Load(d, HandWritten(c.text));
        EXPECT_EQ(d.AccountCount, c.accounts);
        EXPECT_EQ(d.AccountList.GetCount(), d.AccountCount);
        EXPECT_EQ(d.CurrentAccount, c.current);
        EXPECT_EQ(CurrentAccountOf(&d), c.current < 0 ? nullptr : d.AccountList[c.current]);
        for (unsigned i = 0; i < d.AccountList.GetCount(); ++i)
            ASSERT_NE(d.AccountList[i], nullptr);
        if (c.check && d.AccountList.GetCount() > 0) {
            c.check(*d.AccountList[0]);
            EXPECT_STREQ(d.AccountList[0]->AccountName, L"One") << "the account stays";
        }
    }
}

// Late options are stored only away from their defaults: a file stays
// what it is until one is turned on, and turning it off again, or moving an
// account without it into the place of one with it, is written.
TEST_F(Settings, LaterOptionsAreStoredOnlyWhenTurnedOn) {
    std::string path = HandWritten("[Docklet_1]\r\nTitle=RDP\r\n", L"later.ini");
    Docklet d;
    d.AddAccount();
    d.CurrentAccount = 0;
    Save(d, path);
    KeyValues before = store_test::ReadSection(folder.File(L"later.ini"), kSectionW);
    for (const auto& kv : before)
        EXPECT_EQ(kv.first.find(L"Gateway"), std::wstring::npos) << "no later key at its default";
    EXPECT_EQ(before.back().first, L"A0-ServerAuthentication");

    _ACCOUNT_DATA& a = *d.AccountList[0];
    a.UseGateway = 1;
    wcscpy(a.GatewayHostName, L"gw.example.test");
    a.WebSignIn = 1;
    Save(d, path);
    KeyValues on = store_test::ReadSection(folder.File(L"later.ini"), kSectionW);
    EXPECT_EQ(on, store_test::ExpectedKeys(d));
    EXPECT_EQ(on.back(), (std::pair<std::wstring, std::wstring>{L"A0-WebSignIn", L"1"}));

    // Off again, by either way of saving (over 20 accounts the section is
    // written once): the keys that were used hold their unset values, in
    // every group; an option never used still has no key.
    for (unsigned accounts : {1u, 25u}) {
        SCOPED_TRACE(accounts);
        while (d.AccountList.GetCount() < accounts)
            d.AddAccount();
        for (unsigned i = 0; i < accounts; ++i) {
            d.AccountList[i]->UseGateway = 1;
            wcscpy(d.AccountList[i]->GatewayHostName, L"gw.example.test");
        }
        Save(d, path);
        for (unsigned i = 0; i < accounts; ++i) {
            d.AccountList[i]->UseGateway = 0;
            d.AccountList[i]->GatewayHostName[0] = 0;
            d.AccountList[i]->WebSignIn = 0;
        }
        Save(d, path);
        KeyValues off = store_test::ReadSection(folder.File(L"later.ini"), kSectionW);
        for (unsigned i = 0; i < accounts; ++i) {
            std::wstring p = L"A" + std::to_wstring(i) + L"-";
            for (auto [key, value] : {std::pair<std::wstring, std::wstring>{L"UseGateway", L"0"},
                                      {L"GatewayHostName", L""},
                                      {L"WebSignIn", L"0"}})
                EXPECT_NE(std::find(off.begin(), off.end(), std::make_pair(p + key, value)), off.end())
                    << p + key;
            for (const auto& kv : off)
                EXPECT_NE(kv.first, p + L"UseMultimon");
        }
        Docklet loaded;
        Load(loaded, path);
        ASSERT_EQ(loaded.AccountCount, accounts);
        for (unsigned i = 0; i < accounts; ++i) {
            EXPECT_EQ(loaded.AccountList[i]->UseGateway, 0);
            EXPECT_EQ(loaded.AccountList[i]->WebSignIn, 0);
        }
    }

    // A file with a gateway in its first group, loaded anew: the account
    // without one that moves into that place takes it over without a gateway.
    Docklet two;
    two.AddAccount(L"With");
    two.AddAccount(L"Without");
    two.AccountList[0]->UseGateway = 1;
    wcscpy(two.AccountList[0]->GatewayHostName, L"gw.example.test");
    std::string movedPath = folder.FileA(L"moved.ini");
    Save(two, movedPath);
    Docklet loaded;
    Load(loaded, movedPath);
    std::swap(loaded.AccountList[0], loaded.AccountList[1]);
    Save(loaded, movedPath);
    Docklet moved;
    Load(moved, movedPath);
    ASSERT_EQ(moved.AccountCount, 2u);
    EXPECT_STREQ(moved.AccountList[0]->AccountName, L"Without");
    EXPECT_EQ(moved.AccountList[0]->UseGateway, 0);
    EXPECT_STREQ(moved.AccountList[0]->GatewayHostName, L"");
    EXPECT_EQ(moved.AccountList[1]->UseGateway, 1);
}

TEST_F(Settings, ALoadReadsOnlyItsOwnSectionAfterALargerOne) {
    // The read buffer is kept from one load to the next: what a larger
    // section left in it must not count, here by the rule for damaged counts.
    Docklet large;
    store_test::FillDistinct(large, 150);
    Save(large, folder.FileA(L"large.ini"));
    Docklet d;
    Load(d, folder.FileA(L"large.ini"));
    ASSERT_EQ(d.AccountCount, 150u);
    // Another section makes the file, and so the buffer read into, about
    // half the size of the larger section's text.
    Load(d, HandWritten("[Docklet_1]\r\nAccounts=" + std::to_string(kKeylessAccounts + 2) +
                        "\r\nA0-AccountName=One\r\n[Other]\r\nFiller=" +
                        std::string(test::ReadBytes(folder.File(L"large.ini")).size() / 2, 'x') + "\r\n"));
    EXPECT_EQ(d.AccountCount, 1u);
    ASSERT_EQ(d.AccountList.GetCount(), 1u);
    EXPECT_STREQ(d.AccountList[0]->AccountName, L"One");
}

TEST_F(Settings, IndexesOutsideTheTablesAreKeptAsStored) {
    std::string path = HandWritten("[Docklet_1]\r\nAccounts=1\r\nA0-DesktopSize=7\r\nA0-DesktopBpp=-1\r\n"
                                   "A0-RemoteSound=3\r\nA0-ApplyKeys=99\r\nA0-ServerAuthentication=-5\r\n");
    Docklet d;
    Load(d, path);
    ASSERT_EQ(d.AccountList.GetCount(), 1u);
    const _ACCOUNT_DATA& a = *d.AccountList[0];
    EXPECT_EQ(a.DesktopSize, 7);
    EXPECT_EQ(a.DesktopBpp, -1);
    EXPECT_EQ(a.RemoteSound, 3);
    EXPECT_EQ(a.ApplyKeys, 99);
    EXPECT_EQ(a.ServerAuthentication, -5);
    EXPECT_EQ(OptionIndex(a.DesktopSize, kResolutionCount), -1);
    EXPECT_EQ(OptionIndex(a.DesktopBpp, kColorDepthCount), -1);

    Save(d, path);
    Docklet again;
    Load(again, path);
    store_test::ExpectSameAccount(*again.AccountList[0], a, "saved back");
}

TEST_F(Settings, LongPathAndSectionAreCutAt259Characters) {
    // The full path is longer than 259 characters; the file used is its first 259.
    std::wstring base = folder.Path() + L"\\";
    std::wstring name = Repeat(L'n', 251) + L".ini";
    std::wstring full = base + name;
    ASSERT_GT(full.size(), 259u);
    ASSERT_LE(name.size(), 255u);
    std::wstring cutPath = full.substr(0, 259);
    std::string section = std::string(200, 's') + std::string(200, 't');
    std::wstring cutSection = Repeat(L's', 200) + Repeat(L't', 59);

    Docklet d;
    store_test::FillDistinct(d, 1);
    Save(d, test::Narrow(full), section.c_str());
    ASSERT_TRUE(test::FileExists(cutPath));
    EXPECT_EQ(store_test::ReadSection(cutPath, cutSection.c_str()), store_test::ExpectedKeys(d));

    Docklet loaded;
    Load(loaded, test::Narrow(full), section.c_str());
    ASSERT_EQ(loaded.AccountList.GetCount(), 1u);
    EXPECT_STREQ(loaded.Title, d.Title);
    store_test::ExpectSameAccount(*loaded.AccountList[0], *d.AccountList[0], "long names");
}

TEST_F(Settings, LoadingReleasesTheRecordsTheListHeld) {
    Docklet d;
    _ACCOUNT_DATA* old = d.AddAccount();
    AccountAddRef(old); // as a launch worker would hold it
    Load(d, HandWritten("[Docklet_1]\r\nAccounts=1\r\nA0-AccountName=new\r\n"));
    ASSERT_EQ(d.AccountList.GetCount(), 1u);
    EXPECT_NE(d.AccountList[0], old);
    EXPECT_STREQ(d.AccountList[0]->AccountName, L"new");
    EXPECT_EQ(old->RefCount, 1) << "the list's reference was dropped";
    AccountRelease(old);
}

TEST_F(Settings, NullArgumentsDoNothing) {
    // The profile functions put a relative name in the Windows folder, and a
    // null file name means win.ini there: neither may be written.
    wchar_t windows[MAX_PATH] = L"";
    ASSERT_NE(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    std::string relative = "pelorin-null-" + std::to_string(GetCurrentProcessId()) + ".ini";
    std::wstring landing = std::wstring(windows) + L"\\" + test::Wide(relative);
    ASSERT_FALSE(test::FileExists(landing));
    auto inWinIni = [&] {
        wchar_t value[32] = L"";
        GetPrivateProfileStringW(kSectionW, L"Accounts", L"<missing>", value, 32, L"win.ini");
        return std::wstring(value);
    };
    ASSERT_EQ(inWinIni(), L"<missing>");

    LoadSettings(nullptr, relative.c_str(), kSection);
    OnSave(nullptr, &relative[0], const_cast<char*>(kSection), TRUE);
    Docklet d;
    store_test::FillDistinct(d, 1);
    std::string path = folder.FileA(L"null.ini");
    OnSave(&d, nullptr, const_cast<char*>(kSection), TRUE);
    OnSave(&d, const_cast<char*>(path.c_str()), nullptr, TRUE);
    EXPECT_FALSE(test::FileExists(folder.File(L"null.ini")));
    EXPECT_FALSE(test::FileExists(landing)) << "nothing written into the Windows folder";
    EXPECT_EQ(inWinIni(), L"<missing>") << "nothing written into win.ini";
}

// The signing certificate: no key at all while nothing signs, so files stay
// as they are; once set, its key comes after every other and a load (or a
// restore of a backup, which reads the same way) gives it back; turned off,
// the key goes and the file is what it was before.
TEST_F(Settings, SigningCertificateIsWrittenOnceSet) {
    const wchar_t kThumbprint[] = L"0123456789ABCDEF0123456789ABCDEF01234567";
    for (const char* section : {kSection, "Pelorin"}) {
        SCOPED_TRACE(section);
        std::wstring name = test::Wide(section) + L".ini";
        std::string path = folder.FileA(name.c_str());
        auto section_ = [&] {
            return store_test::ReadSection(folder.File(name.c_str()), test::Wide(section).c_str());
        };
        Docklet d;
        store_test::FillDistinct(d, 2);
        Save(d, path, section);
        KeyValues expected = store_test::ExpectedKeys(d);
        EXPECT_EQ(section_(), expected) << "never set: no key";
        Docklet loaded;
        Load(loaded, path, section);
        EXPECT_STREQ(loaded.SigningCertificate, L"");

        CopyText(d.SigningCertificate, kThumbprint);
        Save(d, path, section);
        expected.push_back({L"SigningCertificate", kThumbprint});
        EXPECT_EQ(section_(), expected);
        Docklet signing;
        Load(signing, path, section);
        EXPECT_STREQ(signing.SigningCertificate, kThumbprint);
        Save(signing, path, section);
        EXPECT_EQ(section_(), expected) << "saved again unchanged";

        // Turned off in an instance that loaded it: written empty, which
        // loads as no signing, and stays so.
        signing.SigningCertificate[0] = 0;
        Save(signing, path, section);
        expected.back().second = L"";
        EXPECT_EQ(section_(), expected);
        Docklet off;
        Load(off, path, section);
        EXPECT_STREQ(off.SigningCertificate, L"");
        Save(off, path, section);
        EXPECT_EQ(section_(), expected);
    }
}

// The group is a late key: a file that never held one stays byte for byte
// what it is, the key is written after an account's other keys once the account has
// a group, and written empty once it had one; backups carry it.
TEST_F(Settings, GroupIsWrittenOnceAnAccountHasOne) {
    std::string path = HandWritten("[Docklet_1]\r\nAccounts=2\r\nCurrentAccount=1\r\nA0-AccountName=One\r\n"
                                   "A0-ComputerName=one.example.test\r\nA1-AccountName=Two\r\n",
                                   L"groups.ini");
    std::wstring file = folder.File(L"groups.ini");
    Docklet first;
    Load(first, path);
    Save(first, path);
    std::vector<unsigned char> saved = test::ReadBytes(file);
    for (const auto& kv : store_test::ReadSection(file, kSectionW))
        EXPECT_EQ(kv.first.find(L"Group"), std::wstring::npos) << "no group key without a group";
    Docklet again;
    Load(again, path);
    EXPECT_STREQ(again.AccountList[0]->Group, L"");
    Save(again, path);
    EXPECT_EQ(test::ReadBytes(file), saved) << "saved again byte for byte";

    wcscpy(again.AccountList[1]->Group, L"R&D lab");
    Save(again, path);
    KeyValues keys = store_test::ReadSection(file, kSectionW);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), (std::pair<std::wstring, std::wstring>{L"A1-Group", L"R&D lab"}));
    EXPECT_EQ(keys[keys.size() - 2].first, L"A1-ServerAuthentication");
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const auto& kv) { return kv.first == L"A0-Group"; }),
              0);
    Docklet grouped;
    Load(grouped, path);
    EXPECT_STREQ(grouped.AccountList[0]->Group, L"");
    EXPECT_STREQ(grouped.AccountList[1]->Group, L"R&D lab");

    // Left the group: written empty, and, as for every later key, in each
    // account once the file held it for one.
    grouped.AccountList[1]->Group[0] = 0;
    Save(grouped, path);
    keys = store_test::ReadSection(file, kSectionW);
    for (const wchar_t* key : {L"A0-Group", L"A1-Group"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), std::make_pair(std::wstring(key), std::wstring())),
                  keys.end())
            << test::Narrow(key);
    Docklet left;
    Load(left, path);
    EXPECT_STREQ(left.AccountList[1]->Group, L"");

    // A backup carries the group and brings it back.
    Docklet backedUp;
    store_test::FillDistinct(backedUp, 3);
    std::wstring backup = folder.File(L"backup.ini");
    ASSERT_TRUE(WriteBackup(&backedUp, backup.c_str()));
    Docklet restored;
    ReadBackup(&restored, backup.c_str());
    ASSERT_EQ(restored.AccountCount, 3u);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_STREQ(restored.AccountList[i]->Group, i % 2 ? L"Group & 1" : L"Group & 0") << i;

    // A hand-written group ends at its first character that cannot stand in a line.
    struct Case {
        const char* value;
        const wchar_t* loaded;
    } cases[] = {{"Lab\tWest", L"Lab"}, {"\x01Lab", L""}, {"Lab", L"Lab"}};
    for (const Case& c : cases) {
        Docklet hand;
        Load(hand, HandWritten(std::string("[Docklet_1]\r\nAccounts=1\r\nA0-Group=") + c.value + "\r\n"));
        ASSERT_EQ(hand.AccountCount, 1u);
        EXPECT_STREQ(hand.AccountList[0]->Group, c.loaded) << c.value;
    }
}

} // namespace

namespace {

// Waking's keys are late keys: a file that never held them stays byte for
// byte what it is; the keys are written after an account's others once it is used;
// a backup carries them; hand-written values load as written, but one that
// holds a character that cannot stand in a line is emptied.
TEST_F(Settings, WakeKeysAreWrittenOnceUsed) {
    std::string path =
        HandWritten("[Docklet_1]\r\nAccounts=2\r\nCurrentAccount=0\r\nA0-AccountName=One\r\n"
                    "A0-ComputerName=one.example.test\r\nA1-AccountName=Two\r\nA1-Group=Lab\r\n",
                    L"wake.ini");
    std::wstring file = folder.File(L"wake.ini");
    Docklet first;
    Load(first, path);
    Save(first, path);
    std::vector<unsigned char> saved = test::ReadBytes(file);
    for (const auto& kv : store_test::ReadSection(file, kSectionW))
        EXPECT_EQ(kv.first.find(L"Wake"), std::wstring::npos) << "no wake key while unused";
    Docklet again;
    Load(again, path);
    EXPECT_EQ(again.AccountList[1]->WakeOnLan, 0);
    EXPECT_EQ(again.AccountList[1]->WakePort, 9);
    Save(again, path);
    EXPECT_EQ(test::ReadBytes(file), saved) << "saved again byte for byte";

    _ACCOUNT_DATA& two = *again.AccountList[1];
    two.WakeOnLan = 1;
    wcscpy(two.WakeMac, L"00-11-22-AA-BB-CC");
    Save(again, path);
    KeyValues keys = store_test::ReadSection(file, kSectionW);
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[keys.size() - 3].first, L"A1-ServerAuthentication") << "after the account's other keys";
    EXPECT_EQ(keys[keys.size() - 2], (std::pair<std::wstring, std::wstring>{L"A1-WakeOnLan", L"1"}));
    EXPECT_EQ(keys.back(), (std::pair<std::wstring, std::wstring>{L"A1-WakeMac", L"00-11-22-AA-BB-CC"}));
    Docklet woken;
    Load(woken, path);
    EXPECT_EQ(woken.AccountList[1]->WakeOnLan, 1);
    EXPECT_STREQ(woken.AccountList[1]->WakeMac, L"00-11-22-AA-BB-CC");
    EXPECT_STREQ(woken.AccountList[1]->WakeAddress, L"");
    EXPECT_EQ(woken.AccountList[1]->WakePort, 9);
    EXPECT_EQ(woken.AccountList[0]->WakeOnLan, 0);

    // Turned off again: written off.
    woken.AccountList[1]->WakeOnLan = 0;
    Save(woken, path);
    keys = store_test::ReadSection(file, kSectionW);
    EXPECT_NE(std::find(keys.begin(), keys.end(),
                        std::make_pair(std::wstring(L"A1-WakeOnLan"), std::wstring(L"0"))),
              keys.end());

    // A backup carries every wake key and brings it back.
    Docklet backedUp;
    store_test::FillDistinct(backedUp, 3);
    std::wstring backup = folder.File(L"backup.ini");
    ASSERT_TRUE(WriteBackup(&backedUp, backup.c_str()));
    Docklet restored;
    ReadBackup(&restored, backup.c_str());
    ASSERT_EQ(restored.AccountCount, 3u);
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(restored.AccountList[i]->WakeOnLan, 1);
        EXPECT_STREQ(restored.AccountList[i]->WakeMac, backedUp.AccountList[i]->WakeMac);
        EXPECT_STREQ(restored.AccountList[i]->WakeAddress, L"192.168.1.255");
        EXPECT_EQ(restored.AccountList[i]->WakePort, 7);
    }

    // Hand-written values load as written (a click reads them again), save
    // for a line break or control character, which empties the value.
    struct Case {
        const char* mac;
        const char* address;
        const wchar_t* loadedMac;
        const wchar_t* loadedAddress;
    } cases[] = {
        {"00:11:22:aa:bb:cc", "10.0.0.255", L"00:11:22:aa:bb:cc", L"10.0.0.255"},
        {"office pc", "broadcast", L"office pc", L"broadcast"},
        {"00-11-22-AA-BB-CC\tx", "10.0.0.255\x01", L"", L""},
        {"00-11-22-AA-BB-CC-DD-EE-FF-00-11-22-33", "", L"00-11-22-AA-BB-CC-DD-EE-FF-00-1", L""},
    };
    for (const Case& c : cases) {
        Docklet hand;
        Load(hand, HandWritten(std::string("[Docklet_1]\r\nAccounts=1\r\nA0-WakeOnLan=1\r\nA0-WakeMac=") +
                               c.mac + "\r\nA0-WakeAddress=" + c.address + "\r\nA0-WakePort=0\r\n"));
        ASSERT_EQ(hand.AccountCount, 1u);
        EXPECT_STREQ(hand.AccountList[0]->WakeMac, c.loadedMac) << c.mac;
        EXPECT_STREQ(hand.AccountList[0]->WakeAddress, c.loadedAddress) << c.address;
        EXPECT_EQ(hand.AccountList[0]->WakePort, 0) << "kept; a click wakes nothing with it";
    }
}

// The sign-in's protection is a late key: a file that never held it stays
// byte for byte what it is; once chosen it is written after the account's
// other keys, and a backup carries it.
TEST_F(Settings, ProtectionIsWrittenOnceChosen) {
    std::string path =
        HandWritten("[Docklet_1]\r\nAccounts=2\r\nCurrentAccount=0\r\nA0-AccountName=One\r\n"
                    "A0-ComputerName=one.example.test\r\nA0-PasswordHash=0100\r\nA1-AccountName=Two\r\n",
                    L"protect.ini");
    std::wstring file = folder.File(L"protect.ini");
    Docklet first;
    Load(first, path);
    Save(first, path);
    std::vector<unsigned char> saved = test::ReadBytes(file);
    for (const auto& kv : store_test::ReadSection(file, kSectionW))
        EXPECT_EQ(kv.first.find(L"Protect"), std::wstring::npos) << "no key while the sign-in is sent";
    Docklet again;
    Load(again, path);
    EXPECT_EQ(again.AccountList[0]->ProtectSignIn, 0);
    Save(again, path);
    EXPECT_EQ(test::ReadBytes(file), saved) << "saved again byte for byte";

    again.AccountList[1]->ProtectSignIn = 1;
    Save(again, path);
    KeyValues keys = store_test::ReadSection(file, kSectionW);
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[keys.size() - 2].first, L"A1-ServerAuthentication") << "after the account's other keys";
    EXPECT_EQ(keys.back(), (std::pair<std::wstring, std::wstring>{L"A1-ProtectSignIn", L"1"}));
    Docklet chosen;
    Load(chosen, path);
    EXPECT_EQ(chosen.AccountList[1]->ProtectSignIn, 1);
    EXPECT_EQ(chosen.AccountList[0]->ProtectSignIn, 0);
    chosen.AccountList[1]->ProtectSignIn = 0;
    Save(chosen, path);
    keys = store_test::ReadSection(file, kSectionW);
    EXPECT_NE(std::find(keys.begin(), keys.end(),
                        std::make_pair(std::wstring(L"A1-ProtectSignIn"), std::wstring(L"0"))),
              keys.end())
        << "sent again: written as such";

    Docklet backedUp;
    store_test::FillDistinct(backedUp, 2);
    std::wstring backup = folder.File(L"backup.ini");
    ASSERT_TRUE(WriteBackup(&backedUp, backup.c_str()));
    Docklet restored;
    ReadBackup(&restored, backup.c_str());
    ASSERT_EQ(restored.AccountCount, 2u);
    EXPECT_EQ(restored.AccountList[0]->ProtectSignIn, 1);
    EXPECT_EQ(restored.AccountList[1]->ProtectSignIn, 2);
}

} // namespace

// The hotkeys are late keys: a file that never held one stays byte for byte
// what it is; the menu's key is written after the account groups and an
// account's after its other keys once set, as the hotkey control gives them
// (Ctrl+Alt+Q is 0x0651); backups carry both.
TEST_F(Settings, HotkeysAreWrittenOnceUsed) {
    std::string path = HandWritten("[Docklet_1]\r\nAccounts=2\r\nCurrentAccount=1\r\nA0-AccountName=One\r\n"
                                   "A0-ComputerName=one.example.test\r\nA1-AccountName=Two\r\n",
                                   L"hotkeys.ini");
    std::wstring file = folder.File(L"hotkeys.ini");
    Docklet first;
    Load(first, path);
    EXPECT_EQ(first.MenuHotkey, 0);
    EXPECT_EQ(first.AccountList[1]->Hotkey, 0);
    Save(first, path);
    std::vector<unsigned char> saved = test::ReadBytes(file);
    for (const auto& kv : store_test::ReadSection(file, kSectionW))
        EXPECT_EQ(kv.first.find(L"Hotkey"), std::wstring::npos) << "no hotkey key without a hotkey";
    Docklet again;
    Load(again, path);
    Save(again, path);
    EXPECT_EQ(test::ReadBytes(file), saved) << "saved again byte for byte";

    again.MenuHotkey = 0x0651;
    again.AccountList[1]->Hotkey = 0x0357; // Ctrl+Shift+W
    Save(again, path);
    KeyValues keys = store_test::ReadSection(file, kSectionW);
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys.back(), (std::pair<std::wstring, std::wstring>{L"MenuHotkey", L"1617"}));
    EXPECT_EQ(keys[keys.size() - 2], (std::pair<std::wstring, std::wstring>{L"A1-Hotkey", L"855"}));
    EXPECT_EQ(keys[keys.size() - 3].first, L"A1-ServerAuthentication");
    Docklet used;
    Load(used, path);
    EXPECT_EQ(used.MenuHotkey, 0x0651);
    EXPECT_EQ(used.AccountList[0]->Hotkey, 0);
    EXPECT_EQ(used.AccountList[1]->Hotkey, 0x0357);

    // A backup carries them and brings them back.
    std::wstring backup = folder.File(L"backup.ini");
    ASSERT_TRUE(WriteBackup(&used, backup.c_str()));
    Docklet restored;
    ReadBackup(&restored, backup.c_str());
    ASSERT_EQ(restored.AccountCount, 2u);
    EXPECT_EQ(restored.MenuHotkey, 0x0651);
    EXPECT_EQ(restored.AccountList[0]->Hotkey, 0);
    EXPECT_EQ(restored.AccountList[1]->Hotkey, 0x0357);
}
