// Back Up and Restore on the settings sheet's General page, through the real
// file dialog and the files the profile functions wrote.
#include "docklet_exports.h"
#include "loopback.h"
#include "res/resource.h"
#include "ui_support.h"

namespace {

using test::ConfiguredDocklet;

const wchar_t kDialogTitle[] = L"Pelorin Accounts BackUp File";

class Backup : public ConfiguredDocklet {
  protected:
    std::wstring FileKey(const std::wstring& file, const wchar_t* section, const std::wstring& key) {
        wchar_t value[1024] = L"";
        GetPrivateProfileStringW(section, key.c_str(), L"<missing>", value, 1024, file.c_str());
        return value;
    }
    // Back Up to file on the General page, then OK.
    void BackUpTo(const std::wstring& file) {
        Configure([&](HWND sheet) {
            HWND page = test::CurrentPage(sheet);
            test::Click(page, IDC_BACKUP);
            EXPECT_TRUE(test::AnswerFileDialog(kDialogTitle, file));
            SendMessageW(page, WM_NULL, 0, 0);
            test::PressOk(sheet);
        });
    }
    // Restore from file (answer to the question that follows the file
    // dialog, whose text goes to question); then OK or Cancel. Returns the list shown.
    std::vector<std::wstring> RestoreFrom(const std::wstring& file, bool accept, int answer = IDYES,
                                          std::wstring* question = nullptr) {
        std::vector<std::wstring> shown;
        Configure([&](HWND sheet) {
            HWND page = test::CurrentPage(sheet);
            test::Click(page, IDC_RESTORE);
            EXPECT_TRUE(test::AnswerFileDialog(kDialogTitle, file));
            test::MessageBoxSeen asked = test::AnswerMessageBox(L"Restore Accounts", answer);
            EXPECT_FALSE(asked.text.empty()) << "the question was asked";
            if (question)
                *question = asked.text;
            SendMessageW(page, WM_NULL, 0, 0);
            shown = test::ListItems(page, IDC_ACCOUNT_LIST);
            accept ? test::PressOk(sheet) : test::PressCancel(sheet);
        });
        return shown;
    }
};

TEST_F(Backup, KeepsOtherSectionsAndTheWorkingCopyAtTheClick) {
    std::wstring file = folder.File(L"saved.ini");
    test::WriteBytes(file, "[Other]\r\nKeep=me\r\n[Pelorin]\r\nStray=kept\r\n");
    WriteAccounts({"A", "B"}, 1);
    Create();
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        // Added in the open sheet: part of the backup, though the sheet is then cancelled.
        EXPECT_TRUE(InEditor(page, IDC_ADD_ACCOUNT, [](HWND editor) { test::PressOk(editor); }));
        test::Click(page, IDC_BACKUP);
        EXPECT_TRUE(test::AnswerFileDialog(kDialogTitle, file));
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressCancel(sheet);
    });
    EXPECT_EQ(FileKey(file, L"Other", L"Keep"), L"me");
    EXPECT_EQ(FileKey(file, L"Pelorin", L"Stray"), L"kept");
    EXPECT_EQ(FileKey(file, L"Pelorin", L"Accounts"), L"3");
    EXPECT_EQ(FileKey(file, L"Pelorin", L"A2-AccountName"), L"New Account");
    EXPECT_EQ(FileKey(file, L"Pelorin", L"A1-ComputerName"), L"B.example.test");
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A", L"B"}));
}

TEST_F(Backup, ShowWhichComputersAnswerGoesIntoTheBackupAndComesBack) {
    // The account's computer is a closed loopback port: turning the option on
    // checks it, and nothing leaves the loopback address.
    test::LoopbackListener closed(test::LoopbackListener::kClosed);
    WriteSettings({"Accounts=1", "CurrentAccount=0", "A0-AccountName=Local",
                   "A0-ComputerName=" + test::Narrow(closed.Address())});
    Create();
    EXPECT_EQ(SavedKey(L"ShowAnswering"), L"<missing>") << "never set: not written";
    std::wstring file = folder.File(L"answers.ini");
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        EXPECT_FALSE((IsDlgButtonChecked(page, IDC_SHOW_ANSWERING) == BST_CHECKED));
        test::SetCheck(page, IDC_SHOW_ANSWERING, true);
        test::SelectPage(sheet, 1); // the page stores its controls as it is left
        test::SelectPage(sheet, 0);
        page = test::CurrentPage(sheet);
        test::Click(page, IDC_BACKUP);
        EXPECT_TRUE(test::AnswerFileDialog(kDialogTitle, file));
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
    });
    EXPECT_EQ(FileKey(file, L"Pelorin", L"ShowAnswering"), L"1");
    EXPECT_EQ(SavedNumber(L"ShowAnswering"), 1);

    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        EXPECT_TRUE((IsDlgButtonChecked(page, IDC_SHOW_ANSWERING) == BST_CHECKED));
        test::SetCheck(page, IDC_SHOW_ANSWERING, false);
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedKey(L"ShowAnswering"), L"0") << "off, once set, is written";

    // The restore shows the backup's value, and OK keeps it.
    bool checkedAfterRestore = false;
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::Click(page, IDC_RESTORE);
        EXPECT_TRUE(test::AnswerFileDialog(kDialogTitle, file));
        test::AnswerMessageBox(L"Restore Accounts", IDYES);
        SendMessageW(page, WM_NULL, 0, 0);
        checkedAfterRestore = (IsDlgButtonChecked(page, IDC_SHOW_ANSWERING) == BST_CHECKED);
        test::PressOk(sheet);
    });
    EXPECT_TRUE(checkedAfterRestore);
    EXPECT_EQ(SavedNumber(L"ShowAnswering"), 1);

    // A backup that never held the option restores it as off, and the
    // instance's file then says so.
    std::wstring keyless = folder.File(L"keyless.ini");
    test::WriteBytes(keyless, "[Pelorin]\r\nAccounts=1\r\nA0-AccountName=Local\r\nA0-ComputerName=" +
                                  test::Narrow(closed.Address()) + "\r\n");
    EXPECT_EQ(RestoreFrom(keyless, true), (std::vector<std::wstring>{L"Local"}));
    EXPECT_EQ(SavedKey(L"ShowAnswering"), L"0");
}

TEST_F(Backup, OneAccountOverABackupOfThreeRestoresOne) {
    std::wstring file = folder.File(L"RDPAccounts.ini");
    WriteAccounts({"X", "Y", "Z"}, 2);
    Create();
    BackUpTo(file);
    test::Exports().OnDestroy(instance, window);
    instance = nullptr;

    WriteAccounts({"Solo"}, 0);
    Create();
    BackUpTo(file);
    EXPECT_EQ(FileKey(file, L"Pelorin", L"A2-AccountName"), L"<missing>") << "groups beyond the count go";
    WriteAccounts({"P", "Q"}, 1);
    test::Exports().OnDestroy(instance, window);
    instance = nullptr;
    Create();
    EXPECT_EQ(RestoreFrom(file, true), (std::vector<std::wstring>{L"Solo"}));
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"Solo"}));
    EXPECT_EQ(SavedNumber(L"CurrentAccount"), 0);
}

TEST_F(Backup, RestoreThenCancelLeavesTheLiveList) {
    std::wstring file = folder.File(L"other.ini");
    test::WriteBytes(file, "[Pelorin]\r\nAccounts=1\r\nA0-AccountName=Restored\r\n");
    WriteAccounts({"A", "B"}, 1);
    Create();
    EXPECT_EQ(RestoreFrom(file, false), (std::vector<std::wstring>{L"Restored"}));
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(SavedNumber(L"CurrentAccount"), 1);
}

// The restore works on the sheet's working copy: the dock keeps its image
// while the sheet is open, Cancel leaves it so, and OK shows the image of the
// restored first account, which the page makes current. A current account
// that names no account of the file reads nothing outside the list.
TEST_F(Backup, RestoredImageReachesTheDockOnlyWithOk) {
    const struct {
        const char* current;
        bool accept;
    } cases[] = {{"1", false}, {"7", false}, {"1", true}, {"7", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + (c.accept ? " OK" : " Cancel"));
        std::wstring file = folder.File(L"hand-edited.ini");
        test::WriteBytes(file, std::string("[Pelorin]\r\nAccounts=2\r\nCurrentAccount=") + c.current +
                                   "\r\nA0-AccountName=One\r\nA0-BackgroundImage=C:\\pictures\\first.png\r\n"
                                   "A1-AccountName=Two\r\nA1-BackgroundImage=C:\\pictures\\second.png\r\n"
                                   "BackgroundImage=background.png\r\n");
        WriteAccounts({"A"}, 0);
        Create();
        std::string before = devhost::StateOf(window).image;
        ASSERT_FALSE(before.empty());
        devhost::ClearCalls();
        EXPECT_EQ(RestoreFrom(file, c.accept), (std::vector<std::wstring>{L"One", L"Two"}));
        if (c.accept) {
            EXPECT_EQ(devhost::StateOf(window).image, "C:\\pictures\\first.png");
            EXPECT_EQ(SavedNumber(L"CurrentAccount"), 0);
            EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"One", L"Two"}));
        } else {
            EXPECT_EQ(devhost::StateOf(window).image, before);
            EXPECT_TRUE(devhost::CallsNamed("DockletSetImageFile").empty());
            EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A"}));
        }
        test::Exports().OnDestroy(instance, window);
        instance = nullptr;
    }
}

TEST_F(Backup, RestoreAnsweredNoOrCancelledInTheFileDialog) {
    std::wstring file = folder.File(L"other.ini");
    test::WriteBytes(file, "[Pelorin]\r\nAccounts=1\r\nA0-AccountName=Restored\r\n");
    WriteAccounts({"A", "B"}, 1);
    Create();
    EXPECT_EQ(RestoreFrom(file, true, IDNO), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(SavedNumber(L"CurrentAccount"), 1) << "No changes nothing";
    // No file chosen: no question, the list stays, and the first account is made current.
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::Click(page, IDC_RESTORE);
        EXPECT_TRUE(test::AnswerFileDialog(kDialogTitle, L""));
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
        EXPECT_EQ(DialogsUntilClosed(sheet), std::vector<std::wstring>{}) << "no file, no question";
    });
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(SavedNumber(L"CurrentAccount"), 0);
}

// The question after the file is read names how many accounts the list
// holds and how many the backup brings; a file that brings none (empty, or
// without a "Pelorin" section) says that the list is left without accounts.
// No leaves the list as it was.
TEST_F(Backup, RestoreSaysWhatItReplacesAndWhatItBrings) {
    const std::wstring kEnd = L"\r\n\r\nNothing changes until you press OK on the settings sheet. ";
    const struct Case {
        const char* what;
        std::vector<std::string> list;
        std::string backup;
        int answer;
        std::wstring said; // the question up to the file's name
        std::wstring ask;
        std::vector<std::wstring> after; // the list saved after OK
    } cases[] = {
        {"three onto two",
         {"A", "B"},
         "[Pelorin]\r\nAccounts=3\r\nA0-AccountName=P\r\nA1-AccountName=Q\r\nA2-AccountName=R\r\n",
         IDYES,
         L"Restoring this backup replaces the 2 accounts in the list with the 3 accounts it holds.",
         L"Restore it?",
         {L"P", L"Q", L"R"}},
        {"one onto one, refused",
         {"A"},
         "[Pelorin]\r\nAccounts=1\r\nA0-AccountName=P\r\n",
         IDNO,
         L"Restoring this backup replaces the 1 account in the list with the 1 account it holds.",
         L"Restore it?",
         {L"A"}},
        {"two onto none",
         {},
         "[Pelorin]\r\nAccounts=2\r\nA0-AccountName=P\r\nA1-AccountName=Q\r\n",
         IDYES,
         L"Restoring this backup brings its 2 accounts into the empty list.",
         L"Restore it?",
         {L"P", L"Q"}},
        {"an empty file, refused",
         {"A", "B"},
         "",
         IDNO,
         L"This file holds no accounts of Pelorin: it is empty, or not a backup of Pelorin. Restoring it "
         L"removes the 2 accounts in the list and leaves none.",
         L"Restore it anyway?",
         {L"A", L"B"}},
        {"a mistyped section",
         {"A", "B", "C"},
         "[Pelorn]\r\nAccounts=2\r\nA0-AccountName=P\r\n",
         IDYES,
         L"This file holds no accounts of Pelorin: it is empty, or not a backup of Pelorin. Restoring it "
         L"removes the 3 accounts in the list and leaves none.",
         L"Restore it anyway?",
         {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring file = folder.File((L"asked" + std::to_wstring(n++) + L".ini").c_str());
        test::WriteBytes(file, c.backup);
        WriteAccounts(c.list, c.list.empty() ? -1 : 0);
        Create();
        std::wstring question;
        RestoreFrom(file, true, c.answer, &question);
        EXPECT_EQ(question, c.said + L"\r\n\r\n" + file + kEnd + c.ask);
        EXPECT_EQ(SavedAccounts(), c.after);
        test::Exports().OnDestroy(instance, window);
        instance = nullptr;
    }
}

// Lines of a group as a save leaves them for an account that uses
// every late option and saved its password.
std::vector<std::string> UsedGroup(unsigned group, bool hotkey) {
    std::string p = "A" + std::to_string(group) + "-";
    std::vector<std::string> lines = {p + "AccountName=Old" + std::to_string(group),
                                      p + "ComputerName=old.example.test",
                                      p + "PasswordHash=01000000D08C9DDF0115D1118C7A00C04FC297EB",
                                      p + "UseMultimon=1",
                                      p + "SelectedMonitors=\\\\.\\DISPLAY2,1920,0,3840,1080",
                                      p + "UseGateway=1",
                                      p + "GatewayHostName=gw.old.example.test",
                                      p + "AdministrativeSession=1",
                                      p + "WebSignIn=1",
                                      p + "Group=Old",
                                      p + "WakeOnLan=1",
                                      p + "WakeMac=00-11-22-33-44-55",
                                      p + "WakeAddress=203.0.113.9",
                                      p + "ProtectSignIn=2"};
    if (hotkey)
        lines.push_back(p + "Hotkey=1601");
    return lines;
}

// A restore onto a list whose file holds groups of deleted accounts past its
// count (fewer accounts than the backup) and onto a list of more accounts
// than the backup: the saved file then gives each account only its own
// values, also to an account added after a restart.
TEST_F(Backup, RestoreLeavesNoKeyOfTheAccountsItReplaced) {
    // The late keys of a group that must read as unset (missing or unset).
    const std::pair<const wchar_t*, const wchar_t*> kUnset[] = {
        {L"PasswordHash", L""},   {L"UseMultimon", L"0"},    {L"SelectedMonitors", L""},
        {L"UseGateway", L"0"},    {L"GatewayHostName", L""}, {L"AdministrativeSession", L"0"},
        {L"WebSignIn", L"0"},     {L"Group", L""},           {L"WakeOnLan", L"0"},
        {L"WakeMac", L""},        {L"WakeAddress", L""},     {L"Hotkey", L"0"},
        {L"ProtectSignIn", L"0"},
    };
    auto expectOwnValuesOnly = [&](unsigned group) {
        for (const auto& key : kUnset) {
            std::wstring value = SavedKey(L"A" + std::to_wstring(group) + L"-" + key.first);
            EXPECT_TRUE(value == L"<missing>" || value == key.second)
                << "group " << group << " " << test::Narrow(key.first) << "=" << test::Narrow(value);
        }
    };
    std::wstring file = folder.File(L"plain.ini");
    test::WriteBytes(file, "[Pelorin]\r\nAccounts=3\r\nCurrentAccount=0\r\nA0-AccountName=P\r\n"
                           "A1-AccountName=Q\r\nA2-AccountName=R\r\n");
    // Onto fewer: one account, and two groups a delete left behind.
    std::vector<std::string> lines = {"Accounts=1", "CurrentAccount=0", "A0-AccountName=Solo"};
    for (unsigned group : {1u, 2u}) {
        std::vector<std::string> used = UsedGroup(group, true);
        lines.insert(lines.end(), used.begin(), used.end());
    }
    WriteSettings(lines);
    Create();
    EXPECT_EQ(RestoreFrom(file, true), (std::vector<std::wstring>{L"P", L"Q", L"R"}));
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"P", L"Q", L"R"}));
    for (unsigned group : {0u, 1u, 2u})
        expectOwnValuesOnly(group);
    test::Exports().OnDestroy(instance, window);
    instance = nullptr;

    // Onto more: four accounts that used every option, then a restore of one
    // account, a restart and an added account.
    std::wstring one = folder.File(L"one.ini");
    test::WriteBytes(one, "[Pelorin]\r\nAccounts=1\r\nCurrentAccount=0\r\nA0-AccountName=P\r\n");
    lines = {"Accounts=4", "CurrentAccount=0"};
    for (unsigned group : {0u, 1u, 2u, 3u}) {
        std::vector<std::string> used = UsedGroup(group, false);
        lines.insert(lines.end(), used.begin(), used.end());
    }
    WriteSettings(lines);
    Create();
    EXPECT_EQ(RestoreFrom(one, true), (std::vector<std::wstring>{L"P"}));
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"P"}));
    EXPECT_EQ(SavedKey(L"A1-AccountName"), L"<missing>");
    EXPECT_EQ(SavedKey(L"A3-WakeAddress"), L"<missing>");
    test::Exports().OnDestroy(instance, window);
    instance = nullptr;
    Create();
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        EXPECT_TRUE(InEditor(page, IDC_ADD_ACCOUNT, [](HWND editor) { test::PressOk(editor); }));
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"P", L"New Account"}));
    expectOwnValuesOnly(0);
    expectOwnValuesOnly(1);
}

TEST_F(Backup, PathOutsideTheCodePageIsKeptExactly) {
    // U+0416 and U+4E2D have no form in the ANSI code page of the test prefix.
    std::wstring file = folder.File(L"\x0416\x4E2D-backup.ini");
    ASSERT_NE(test::Wide(test::Narrow(file)), file) << "the name must not survive the code page";
    WriteAccounts({"Wide"}, 0);
    Create();
    BackUpTo(file);
    EXPECT_EQ(FileKey(file, L"Pelorin", L"A0-AccountName"), L"Wide");
    EXPECT_FALSE(test::FileExists(test::Wide(test::Narrow(file)))) << "nothing written to a look-alike";

    test::Exports().OnDestroy(instance, window);
    instance = nullptr;
    WriteAccounts({"A", "B"}, 0);
    Create();
    EXPECT_EQ(RestoreFrom(file, true), (std::vector<std::wstring>{L"Wide"}));
}

TEST_F(Backup, FileThatCannotBeWrittenIsReported) {
    // Held open by another program without sharing. (A read-only file gives
    // the same failure on Windows; Wine running as root would write to it.)
    std::wstring locked = folder.File(L"locked.ini");
    test::WriteBytes(locked, "[Other]\r\nKeep=me\r\n");
    HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    WriteAccounts({"A"}, 0);
    Create();
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::Click(page, IDC_BACKUP);
        EXPECT_TRUE(test::AnswerFileDialog(kDialogTitle, locked));
        test::MessageBoxSeen box = test::AnswerMessageBox(L"Back Up Accounts", IDOK);
        EXPECT_NE(box.text.find(L"locked.ini"), std::wstring::npos) << test::Narrow(box.text);
        EXPECT_EQ(box.owner, sheet) << "owned by the page's sheet";
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
    });
    CloseHandle(holder);
    EXPECT_EQ(FileKey(locked, L"Other", L"Keep"), L"me");
    EXPECT_EQ(FileKey(locked, L"Pelorin", L"Accounts"), L"<missing>");
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A"})) << "nothing else lost";
}

} // namespace
