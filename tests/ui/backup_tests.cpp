// Back Up and Restore on the settings sheet's General page, through the real
// file dialog and the files the profile functions wrote.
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
    // Restore from file (Yes to the question); then OK or Cancel. Returns the list shown.
    std::vector<std::wstring> RestoreFrom(const std::wstring& file, bool accept) {
        std::vector<std::wstring> shown;
        Configure([&](HWND sheet) {
            HWND page = test::CurrentPage(sheet);
            test::Click(page, IDC_RESTORE);
            test::MessageBoxSeen question = test::AnswerMessageBox(L"Restore Accounts", IDYES);
            EXPECT_EQ(question.text,
                      L"Restoring saved accounts overwrites all currently configured accounts, "
                      L"this action can not be undone.\r\n Are you sure?");
            EXPECT_TRUE(test::AnswerFileDialog(kDialogTitle, file));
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
        test::AnswerMessageBox(L"Restore Accounts", IDYES);
        EXPECT_TRUE(test::AnswerFileDialog(kDialogTitle, file));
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
    test::DllExport<void(__stdcall*)(void*, HWND)>("OnDestroy")(instance, window);
    instance = nullptr;

    WriteAccounts({"Solo"}, 0);
    Create();
    BackUpTo(file);
    EXPECT_EQ(FileKey(file, L"Pelorin", L"A2-AccountName"), L"<missing>") << "groups beyond the count go";
    WriteAccounts({"P", "Q"}, 1);
    test::DllExport<void(__stdcall*)(void*, HWND)>("OnDestroy")(instance, window);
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
        test::DllExport<void(__stdcall*)(void*, HWND)>("OnDestroy")(instance, window);
        instance = nullptr;
    }
}

TEST_F(Backup, RestoreAnsweredNoOrCancelledInTheFileDialog) {
    WriteAccounts({"A", "B"}, 1);
    Create();
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::Click(page, IDC_RESTORE);
        test::MessageBoxSeen question = test::AnswerMessageBox(L"Restore Accounts", IDNO);
        EXPECT_NE(question.text.find(L"Are you sure?"), std::wstring::npos) << "the question was asked";
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
        EXPECT_EQ(DialogsUntilClosed(sheet), std::vector<std::wstring>{}) << "No asks for no file";
    });
    EXPECT_EQ(SavedNumber(L"CurrentAccount"), 1);
    // Yes, then no file chosen: the list stays, and the first account is made current.
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::Click(page, IDC_RESTORE);
        test::AnswerMessageBox(L"Restore Accounts", IDYES);
        EXPECT_TRUE(test::AnswerFileDialog(kDialogTitle, L""));
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(SavedNumber(L"CurrentAccount"), 0);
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

    test::DllExport<void(__stdcall*)(void*, HWND)>("OnDestroy")(instance, window);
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
