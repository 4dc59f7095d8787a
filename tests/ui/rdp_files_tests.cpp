// Import... and Export... on the settings sheet's General page, and .rdp
// files dropped on it: through the real file dialogs, the working copy and
// what OnSave writes afterwards.
#include "docklet_exports.h"
#include "res/resource.h"
#include "ui_support.h"

#include "ground/account.h"
#include "rdp/connection_file.h"
#include "store/account_defaults.h"
#include "store/password.h"

#include <shlobj.h>

#include <algorithm>

namespace {

using test::ConfiguredDocklet;

const wchar_t kImportTitle[] = L"Import Connections";
const wchar_t kExportTitle[] = L"Export Remote Desktop File";

class RdpFiles : public ConfiguredDocklet {
  protected:
    std::wstring Fixture(const wchar_t* name, const std::string& text) {
        std::wstring path = folder.File(name);
        test::WriteBytes(path, text);
        return path;
    }
    // The entries the list shows after count, sorted: a file dialog may hand
    // its names over in any order.
    static std::vector<std::wstring> AddedAfter(HWND page, size_t count) {
        std::vector<std::wstring> items = test::ListItems(page, IDC_ACCOUNT_LIST);
        std::vector<std::wstring> added(items.begin() + static_cast<long>(std::min(count, items.size())),
                                        items.end());
        std::sort(added.begin(), added.end());
        return added;
    }
    // Import... with names chosen together in this test's folder.
    void ImportThroughDialog(HWND page, const std::vector<std::wstring>& names) {
        EXPECT_TRUE(ChooseImport(page, 0));
        EXPECT_TRUE(test::AnswerFileDialog(kImportTitle, folder.Path(), names));
    }
};

// Imported accounts live in the sheet's working list until OK. The two files show up after A and
// B, yet Cancel drops them and CurrentAccount stays 1. One file ends its lines with CR LF and the
// other with LF alone, and both must be read.
TEST_F(RdpFiles, ImportThenCancelLeavesTheListAsItWas) {
    Fixture(L"office.rdp", "full address:s:office.example.test\r\nusername:s:ann\r\n");
    Fixture(L"lab.rdp", "full address:s:lab.example.test:3390\n");
    WriteAccounts({"A", "B"}, 1);
    Create();
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        ImportThroughDialog(page, {L"office.rdp", L"lab.rdp"});
        // WM_NULL asks for nothing. As a sent message it is answered once the page's thread takes
        // messages again, so the import has been given its turn before the list is read.
        SendMessageW(page, WM_NULL, 0, 0);
        EXPECT_EQ(AddedAfter(page, 2), (std::vector<std::wstring>{L"lab", L"office"}));
        test::PressCancel(sheet);
    });
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(SavedNumber(L"CurrentAccount"), 1);
}

TEST_F(RdpFiles, DropOfTwoFilesAddsTwoAccounts) {
    std::wstring first = Fixture(L"first.rdp", "\xEF\xBB\xBF"
                                               "full address:s:one.example.test\r\nsession bpp:i:16\r\n");
    std::wstring second = Fixture(L"second.rdp", "full address:s:[fe80::9]:3391\nscreen mode id:i:2\n");
    WriteAccounts({}, -1);
    Create();
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        EXPECT_TRUE(GetWindowLongPtrW(page, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)
            << "the page takes dropped files";
        HGLOBAL drop = test::DropData({first, second});
        ASSERT_NE(drop, nullptr);
        PostMessageW(page, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        DWORD start = GetTickCount();
        while (test::ListItems(page, IDC_ACCOUNT_LIST).size() < 2 && GetTickCount() - start < 30000)
            Sleep(20);
        EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST), (std::vector<std::wstring>{L"first", L"second"}));
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"first", L"second"}));
    EXPECT_EQ(SavedNumber(L"CurrentAccount"), 0) << "the first account of an empty list becomes current";
    EXPECT_EQ(SavedKey(L"A0-ComputerName"), L"one.example.test");
    EXPECT_EQ(SavedNumber(L"A0-DesktopBpp"), 2);
    EXPECT_EQ(SavedKey(L"A1-ComputerName"), L"[fe80::9]:3391");
    EXPECT_EQ(SavedNumber(L"A1-Port"), 3391);
    EXPECT_EQ(SavedNumber(L"A1-DesktopSize"), 6);
}

TEST_F(RdpFiles, SummaryNamesWhatWasLeftOutAndFilesWithoutAccount) {
    Fixture(L"binary.rdp", std::string("full address:s:h\n\0\x01\x02", 20));
    Fixture(L"saved.rdp", "full address:s:saved.example.test\r\nspan monitors:i:1\r\nsession bpp:i:12\r\n");
    // U+2028 in UTF-8.
    Fixture(L"separator.rdp", "full address:s:h.example.test\r\nusername:s:ann\xE2\x80\xA8"
                              "full address:s:evil.example.test\r\n");
    WriteAccounts({"A"}, 0);
    Create();
    test::MessageBoxSeen summary;
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        ImportThroughDialog(page, {L"binary.rdp", L"saved.rdp", L"separator.rdp"});
        summary = test::AnswerMessageBox(kImportTitle, IDOK);
        SendMessageW(page, WM_NULL, 0, 0);
        EXPECT_EQ(AddedAfter(page, 1), (std::vector<std::wstring>{L"saved"}));
        test::PressOk(sheet);
    });
    EXPECT_NE(summary.text.find(L"Imported 1 connection.\r\n"), std::wstring::npos)
        << test::Narrow(summary.text);
    EXPECT_NE(summary.text.find(L"binary.rdp: nothing imported, it is no text (it holds NUL bytes)."),
              std::wstring::npos);
    EXPECT_NE(summary.text.find(L"separator.rdp: nothing imported, the user name (\"username\") holds a line "
                                L"break or control character."),
              std::wstring::npos);
    EXPECT_NE(summary.text.find(L"Settings that accounts do not keep (2):\r\n"
                                L"    saved.rdp: session bpp: \"12\" taken as High Color (15 bit)\r\n"
                                L"    saved.rdp: 1 other setting\r\n"),
              std::wstring::npos)
        << test::Narrow(summary.text);
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A", L"saved"}));
}

TEST_F(RdpFiles, ExportedPasswordComesBackThroughImport) {
    wchar_t hash[kPasswordHashChars] = L"";
    ProtectPassword(L"pa55word", hash);
    ASSERT_NE(hash[0], 0);
    WriteSettings({"Accounts=1", "CurrentAccount=0", "A0-AccountName=Vault",
                   "A0-ComputerName=vault.example.test", "A0-PasswordHash=" + test::Narrow(hash)});
    Create();
    std::wstring exported = folder.File(L"Vault export.rdp");
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::SelectListItem(page, IDC_ACCOUNT_LIST, 0);
        test::Click(page, IDC_EXPORT_ACCOUNT);
        EXPECT_TRUE(test::AnswerFileDialog(kExportTitle, exported));
        SendMessageW(page, WM_NULL, 0, 0);
        EXPECT_TRUE(ChooseImport(page, 0));
        EXPECT_TRUE(test::AnswerFileDialog(kImportTitle, exported));
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"Vault", L"Vault export"}));
    // Longer than SavedKey reads.
    wchar_t saved[kPasswordHashChars] = L"";
    GetPrivateProfileStringW(L"Docklet1", L"A1-PasswordHash", L"", saved, kPasswordHashChars, ini.c_str());
    EXPECT_STREQ(saved, hash);
    WipedBuffer<wchar_t, kPasswordChars> password;
    UnprotectPassword(password.data, saved);
    EXPECT_STREQ(password.data, L"pa55word");

    // Exactly the file that a launch of the same account hands the client,
    // as the stand-in client recorded it.
    test::TempFolder records;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
    test::Exports().OnLeftButtonClick(instance, nullptr, nullptr);
    std::wstring record;
    EXPECT_TRUE(test::PumpUntil(60000, [&] {
        record = test::FirstFileName(records.File(L"*.rdp"));
        return !record.empty() && !test::ReadBytes(records.File(record.c_str())).empty();
    }));
    if (!record.empty()) {
        EXPECT_EQ(test::ReadBytes(exported), test::ReadBytes(records.File(record.c_str())));
    }
    // The worker is stopped in its wait and deletes its file; the client is ended.
    test::Exports().OnDestroy(instance, window);
    instance = nullptr;
    if (HANDLE client =
            OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, wcstoul(record.c_str(), nullptr, 10))) {
        TerminateProcess(client, 0);
        WaitForSingleObject(client, 10000);
        CloseHandle(client);
    }
    wchar_t local[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local);
    DeleteFileW((std::wstring(local) + L"\\Pelorin\\Vault.rdp").c_str());
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", nullptr);
}

// The client takes a sign-in's protection only from its command line: Export
// of a protected account says that the file cannot carry it, and the file
// holds the user name and no saved password; the file imported again gives
// an account that sends its sign-in.
TEST_F(RdpFiles, ExportOfAProtectedSignInSaysTheFileCannotCarryIt) {
    WriteSettings({"Accounts=2", "CurrentAccount=0", "A0-AccountName=Guarded",
                   "A0-ComputerName=g.example.test", "A0-User=EXAMPLE\\ann",
                   "A0-PasswordHash=01000000D08C9DDF0115D1118C7A00C04FC297EB0", "A0-ProtectSignIn=1",
                   "A1-AccountName=Restricted", "A1-ComputerName=r.example.test", "A1-ProtectSignIn=2"});
    Create();
    const std::wstring files[] = {folder.File(L"guarded.rdp"), folder.File(L"restricted.rdp")};
    test::MessageBoxSeen notes[2];
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        for (int i = 0; i < 2; ++i) {
            test::SelectListItem(page, IDC_ACCOUNT_LIST, i);
            test::Click(page, IDC_EXPORT_ACCOUNT);
            EXPECT_TRUE(test::AnswerFileDialog(kExportTitle, files[i]));
            notes[i] = test::AnswerMessageBox(L"Export Account", IDOK);
            EXPECT_EQ(notes[i].owner, sheet);
            SendMessageW(page, WM_NULL, 0, 0);
        }
        EXPECT_TRUE(ChooseImport(page, 0));
        EXPECT_TRUE(test::AnswerFileDialog(kImportTitle, files[0]));
        // "guarded" at g.example.test is the account it came from.
        test::AnswerMessageBox(kImportTitle, IDYES);
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
        EXPECT_EQ(DialogsUntilClosed(sheet), std::vector<std::wstring>{});
    });
    EXPECT_EQ(
        notes[0].text,
        L"The file does not carry \x201CRemote Credential Guard\x201D: the Remote Desktop client takes it "
        L"only from its command line (mstsc <file> /remoteGuard). It holds no saved password.");
    EXPECT_EQ(
        notes[1].text,
        L"The file does not carry \x201CRestricted administration\x201D: the Remote Desktop client takes "
        L"it only from its command line (mstsc <file> /restrictedAdmin). It holds no saved password.");
    std::vector<unsigned char> bytes = test::ReadBytes(files[0]);
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    EXPECT_NE(text.find(L"\r\nusername:s:EXAMPLE\\ann\r\n"), std::wstring::npos) << test::Narrow(text);
    EXPECT_EQ(text.find(L"password 51"), std::wstring::npos);
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"Guarded", L"Restricted", L"guarded"}));
    EXPECT_EQ(SavedKey(L"A2-ProtectSignIn"), L"0") << "the imported account sends its sign-in";
}

// A cancelled export writes nothing and says nothing; a file that cannot be
// written is named in a message box and keeps what it held.
TEST_F(RdpFiles, ExportCancelledOrFailing) {
    WriteAccounts({"Solo"}, 0);
    Create();
    // Held open by another program without sharing.
    std::wstring locked = folder.File(L"locked.rdp");
    test::WriteBytes(locked, "kept");
    // A share mode of 0 refuses every further open of the file while the handle lives, which makes
    // the export's write fail.
    HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    test::MessageBoxSeen failure;
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::SelectListItem(page, IDC_ACCOUNT_LIST, 0);
        test::Click(page, IDC_EXPORT_ACCOUNT);
        // The empty path stands for cancelling the file dialog.
        EXPECT_TRUE(test::AnswerFileDialog(kExportTitle, L""));
        SendMessageW(page, WM_NULL, 0, 0);

        test::Click(page, IDC_EXPORT_ACCOUNT);
        EXPECT_TRUE(test::AnswerFileDialog(kExportTitle, locked));
        failure = test::AnswerMessageBox(L"Export Account", IDOK);
        EXPECT_EQ(failure.owner, sheet) << "owned by the page's sheet";
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
        EXPECT_EQ(DialogsUntilClosed(sheet), std::vector<std::wstring>{});
    });
    // Closed before the contents are compared, since the holder would shut out the test's own read
    // as well.
    CloseHandle(holder);
    EXPECT_EQ(failure.text, L"The account could not be exported to\r\n" + locked);
    EXPECT_EQ(test::ReadBytes(locked), (std::vector<unsigned char>{'k', 'e', 'p', 't'}));
    // The cancelled export wrote its suggested name nowhere.
    wchar_t current[MAX_PATH] = L"";
    // A suggested name without a folder would land in the current directory, so that place is
    // checked along with the test's folder.
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_FALSE(test::FileExists(std::wstring(current) + L"\\Solo.rdp"));
    EXPECT_FALSE(test::FileExists(folder.File(L"Solo.rdp")));
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"Solo"}));
}

} // namespace
