// The file dialogs of the settings sheet leave the process's current folder
// where it was: it is the dock's, and a folder a dialog went to could be
// searched for a program started by name.
#include "res/resource.h"
#include "ui_support.h"

namespace {

using test::ConfiguredDocklet;

std::wstring CurrentFolder() {
    wchar_t folder[MAX_PATH] = L"";
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

// The process's current folder for one test, put back afterwards.
class CurrentFolderScope {
  public:
    // The old folder is read in the initialiser list, before the body moves the process; read
    // later, it would be the new folder and nothing would be put back.
    explicit CurrentFolderScope(const std::wstring& folder) : previous_(CurrentFolder()) {
        SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentFolderScope() { SetCurrentDirectoryW(previous_.c_str()); }
    // A copy would put the folder back a second time, when it is destroyed.
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

  private:
    std::wstring previous_;
};

class FileDialogs : public ConfiguredDocklet {};

TEST_F(FileDialogs, EveryFileDialogKeepsTheCurrentFolder) {
    test::TempFolder dock, chosen;
    WriteAccounts({"Kept"}, 0);
    Create();
    CurrentFolderScope scope(dock.Path());
    ASSERT_EQ(CurrentFolder(), dock.Path());
    struct Case {
        const char* what;
        int button;
        int entry;               // of the button's menu; -1: it has none
        const wchar_t* question; // the caption of the question that follows, answered Yes; null: none
        const wchar_t* title;
        std::wstring file;
    } cases[] = {
        {"Back Up", IDC_BACKUP, -1, nullptr, L"Pelorin Accounts BackUp File", chosen.File(L"saved.ini")},
        {"Restore", IDC_RESTORE, -1, L"Restore Accounts", L"Pelorin Accounts BackUp File",
         chosen.File(L"saved.ini")},
        {"Export", IDC_EXPORT_ACCOUNT, -1, nullptr, L"Export Remote Desktop File", chosen.File(L"Kept.rdp")},
        // The exported account is in the list already: the import asks.
        {"Import", IDC_IMPORT_ACCOUNTS, 0, L"Import Connections", L"Import Connections",
         chosen.File(L"Kept.rdp")},
    };
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        for (const Case& c : cases) {
            test::SelectListItem(page, IDC_ACCOUNT_LIST, 0);
            if (c.entry >= 0)
                EXPECT_TRUE(ChooseImport(page, c.entry)) << c.what;
            else
                test::Click(page, c.button);
            EXPECT_TRUE(test::AnswerFileDialog(c.title, c.file)) << c.what;
            if (c.question) {
                EXPECT_FALSE(test::AnswerMessageBox(c.question, IDYES).text.empty()) << c.what;
            }
            SendMessageW(page, WM_NULL, 0, 0);
            EXPECT_TRUE(test::FileExists(c.file)) << c.what << ": the dialog chose the file";
            EXPECT_EQ(CompareStringOrdinal(CurrentFolder().c_str(), -1, dock.Path().c_str(), -1, TRUE),
                      CSTR_EQUAL)
                << c.what << " left the current folder at " << test::Narrow(CurrentFolder());
        }
        EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST), (std::vector<std::wstring>{L"Kept", L"Kept"}))
            << "each dialog did its work";
        test::PressCancel(sheet);
    });
}

} // namespace
