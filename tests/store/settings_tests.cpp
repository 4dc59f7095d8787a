// The settings file through the real profile functions: what loading makes of
// files (written by the profile functions or by hand), what saving leaves in
// them, and the first run.
#include "docklet/exports.h"
#include "ground/text.h"
#include "store/option_tables.h"
#include "store/settings_file.h"
#include "settings_support.h"
#include "store/account_defaults.h"

#include <gtest/gtest.h>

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
    _ACCOUNT_DATA* expected = CreateAccount();
    SetNewAccountDefaults(expected);
    store_test::ExpectSameAccount(a, *expected, what);
    AccountRelease(expected);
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
        LoadSettings(&d, which == 1 ? nullptr : path.c_str(), which == 2 ? nullptr : kSection);
        if (which == 0) {
            // A normal load of a missing file, for contrast: the file's
            // defaults, no first-run label.
            EXPECT_EQ(d.FontSize, 16);
            EXPECT_EQ(d.BackgroundAlpha, 140);
            EXPECT_EQ(d.ConnectOnSelect, 0);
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
        auto labels = devhost::CallsNamed("DockletSetLabel");
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].text, "RDP... configure docklet!");
        EXPECT_EQ(labels[0].hwnd, window);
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

TEST_F(Settings, SavingFewerAccountsLeavesTheOtherGroups) {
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
    GetPrivateProfileStringW(kSectionW, L"A2-AccountName", L"", text, 300, file.c_str());
    EXPECT_STREQ(text, three.AccountList[2]->AccountName) << "the old group stays";

    Docklet loaded;
    Load(loaded, path);
    EXPECT_EQ(loaded.AccountCount, 1u);
    EXPECT_EQ(loaded.AccountList.GetCount(), 1u);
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
};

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
    }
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

} // namespace
