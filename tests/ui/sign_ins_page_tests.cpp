// The Sign-ins page of the settings sheet and its Sign-in dialog, driven as a
// user would through OnConfigure of the real DLL, and "Sign in with:" on an
// account's General page; the outcome is read back from what OnSave writes.
#include "docklet_exports.h"
#include "res/resource.h"
#include "ui_support.h"

#include <commctrl.h>
#include <wincrypt.h>

namespace {

using test::ConfiguredDocklet;

constexpr int kSignInsPage = 4;

class SignInsPage : public ConfiguredDocklet {
  protected:
    void WriteSignIns() {
        WriteSettings({"Accounts=3", "CurrentAccount=0", "A0-AccountName=A", "A0-SignIn=Ops",
                       "A1-AccountName=B", "A1-SignIn=ops", "A2-AccountName=C", "A2-User=own", "SignIns=2",
                       "S0-Name=Ops", "S0-User=admin", "S0-Domain=CORP", "S1-Name=Web", "S1-User=web"});
    }
    // A saved protected password, whole (longer than SavedKey reads).
    std::wstring SavedPassword(const std::wstring& key) {
        SavedKey(key);
        std::vector<wchar_t> value(4096);
        GetPrivateProfileStringW(L"Docklet1", key.c_str(), L"", value.data(), 4096, ini.c_str());
        return value.data();
    }
};

std::vector<std::wstring> Rows(HWND page) {
    HWND list = GetDlgItem(page, IDC_SIGN_IN_LIST);
    std::vector<std::wstring> rows;
    int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::wstring row;
        for (int column = 0; column < 3; ++column)
            row += (column ? L" | " : L"") + test::ListViewText(list, i, column);
        rows.push_back(row);
    }
    return rows;
}

void SelectRow(HWND page, int row) {
    LVITEMW item{};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageW(page, IDC_SIGN_IN_LIST, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&item));
}

// The Sign-in dialog a posted click opens; driver fills it.
bool InSignInDialog(HWND page, int button, const wchar_t* title, const std::function<void(HWND)>& driver) {
    test::Click(page, button);
    HWND dialog = test::WaitForDialog(title);
    if (!dialog)
        return false;
    driver(dialog);
    return true;
}

void Choose(HWND page, int id, int index) {
    SendDlgItemMessageW(page, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

TEST_F(SignInsPage, AddRefusesATakenNameAndAnAccountSignsInWithTheSharedOne) {
    WriteAccounts({"A", "B"}, 0);
    Create();
    Configure([&](HWND sheet) {
        test::SelectPage(sheet, kSignInsPage);
        HWND page = test::CurrentPage(sheet);
        EXPECT_TRUE(InSignInDialog(page, IDC_ADD_SIGN_IN, L"New Sign-in", [](HWND dialog) {
            test::SetText(dialog, IDC_SIGN_IN_NAME, L" Ops ");
            test::SetText(dialog, IDC_SIGN_IN_USER, L"admin");
            test::SetText(dialog, IDC_SIGN_IN_DOMAIN, L"CORP");
            test::SetText(dialog, IDC_SIGN_IN_PASSWORD, L"pw one");
            test::Click(dialog, IDOK);
            EXPECT_TRUE(test::WaitUntilGone(dialog));
        }));
        EXPECT_TRUE(InSignInDialog(page, IDC_ADD_SIGN_IN, L"New Sign-in", [](HWND dialog) {
            test::SetText(dialog, IDC_SIGN_IN_NAME, L"OPS");
            test::Click(dialog, IDOK);
            EXPECT_EQ(test::AnswerMessageBox(L"Sign-in", IDOK).text,
                      L"There is already a sign-in named \x201COps\x201D. Give this one another name.");
            test::SetText(dialog, IDC_SIGN_IN_NAME, L"");
            test::Click(dialog, IDOK);
            EXPECT_EQ(test::AnswerMessageBox(L"Sign-in", IDOK).text,
                      L"Give the sign-in a name: accounts choose it by its name.");
            test::Click(dialog, IDCANCEL);
            EXPECT_TRUE(test::WaitUntilGone(dialog));
        }));
        EXPECT_EQ(Rows(page), (std::vector<std::wstring>{L"Ops | admin | CORP"}));

        test::SelectPage(sheet, 0);
        HWND general = test::CurrentPage(sheet);
        test::SelectListItem(general, IDC_ACCOUNT_LIST, 0);
        EXPECT_TRUE(InEditor(general, IDC_EDIT_ACCOUNT, [](HWND editor) {
            HWND account = test::CurrentPage(editor);
            test::SetText(account, IDC_ACCOUNT_USER, L"stale");
            test::SetText(account, IDC_ACCOUNT_PASSWORD, L"stale secret");
            Choose(account, IDC_ACCOUNT_SIGN_IN, 1);
            EXPECT_EQ(test::Text(account, IDC_ACCOUNT_USER), L"CORP\\admin");
            EXPECT_EQ(test::Text(account, IDC_ACCOUNT_PASSWORD), L"")
                << "the sign-in's password is never shown";
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(account, IDC_ACCOUNT_USER)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(account, IDC_ACCOUNT_PASSWORD)));
            // The account's own come back while the editor is open.
            Choose(account, IDC_ACCOUNT_SIGN_IN, 0);
            EXPECT_EQ(test::Text(account, IDC_ACCOUNT_USER), L"stale");
            EXPECT_EQ(test::Text(account, IDC_ACCOUNT_PASSWORD), L"stale secret");
            Choose(account, IDC_ACCOUNT_SIGN_IN, 1);
            test::PressOk(editor);
        }));
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedKey(L"A0-SignIn"), L"Ops");
    EXPECT_EQ(SavedKey(L"A0-User"), L"") << "no stale value of its own stays";
    EXPECT_EQ(SavedKey(L"A0-PasswordHash"), L"");
    EXPECT_EQ(SavedKey(L"SignIns"), L"1");
    EXPECT_EQ(SavedKey(L"S0-Name"), L"Ops");
    EXPECT_EQ(SavedKey(L"S0-Domain"), L"CORP");
    EXPECT_EQ(test::UnprotectedPassword(SavedPassword(L"S0-PasswordHash")), L"pw one");
}

// An edit shows no password and keeps the stored one when its box is left
// alone; a rename reaches the accounts that use the sign-in.
TEST_F(SignInsPage, EditKeepsAnUntouchedPasswordAndARenameReachesItsAccounts) {
    WriteSignIns();
    Create();
    Configure([&](HWND sheet) {
        test::SelectPage(sheet, kSignInsPage);
        HWND page = test::CurrentPage(sheet);
        EXPECT_EQ(Rows(page), (std::vector<std::wstring>{L"Ops | admin | CORP", L"Web | web | "}));
        SelectRow(page, 1);
        EXPECT_TRUE(InSignInDialog(page, IDC_EDIT_SIGN_IN, L"Sign-in", [](HWND dialog) {
            test::SetText(dialog, IDC_SIGN_IN_PASSWORD, L"web pw");
            test::Click(dialog, IDOK);
            EXPECT_TRUE(test::WaitUntilGone(dialog));
        }));
        SelectRow(page, 1);
        EXPECT_TRUE(InSignInDialog(page, IDC_EDIT_SIGN_IN, L"Sign-in", [](HWND dialog) {
            EXPECT_EQ(test::Text(dialog, IDC_SIGN_IN_NAME), L"Web");
            EXPECT_EQ(test::Text(dialog, IDC_SIGN_IN_PASSWORD), L"");
            test::SetText(dialog, IDC_SIGN_IN_USER, L"webmaster");
            test::Click(dialog, IDOK);
            EXPECT_TRUE(test::WaitUntilGone(dialog));
        }));
        SelectRow(page, 0);
        EXPECT_TRUE(InSignInDialog(page, IDC_EDIT_SIGN_IN, L"Sign-in", [](HWND dialog) {
            test::SetText(dialog, IDC_SIGN_IN_NAME, L"Admins");
            test::Click(dialog, IDOK);
            EXPECT_TRUE(test::WaitUntilGone(dialog));
        }));
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedKey(L"S0-Name"), L"Admins");
    EXPECT_EQ(SavedKey(L"A0-SignIn"), L"Admins");
    EXPECT_EQ(SavedKey(L"A1-SignIn"), L"Admins");
    EXPECT_EQ(SavedKey(L"A2-SignIn"), L"");
    EXPECT_EQ(SavedKey(L"S1-User"), L"webmaster");
    EXPECT_EQ(test::UnprotectedPassword(SavedPassword(L"S1-PasswordHash")), L"web pw")
        << "kept through the second edit";
}

TEST_F(SignInsPage, DeleteSaysHowManyAccountsUseItAndCancelGivesEveryNameBack) {
    struct Case {
        int row;
        const wchar_t* question;
    } const cases[] = {
        {0,
         L"2 accounts use the sign-in \x201COps\x201D. Deleting it leaves those accounts with their own user "
         L"name and password, which are empty.\r\n\r\nDo you really want to delete it?"},
        {1, L"Do you really want to delete the sign-in \x201CWeb\x201D? No account uses it."},
    };
    WriteSignIns();
    Create();
    for (const Case& c : cases) {
        Configure([&](HWND sheet) {
            test::SelectPage(sheet, kSignInsPage);
            HWND page = test::CurrentPage(sheet);
            SelectRow(page, c.row);
            test::Click(page, IDC_DELETE_SIGN_IN);
            EXPECT_EQ(test::AnswerMessageBox(L"Delete Sign-in", IDNO).text, c.question);
            SendMessageW(page, WM_NULL, 0, 0);
            EXPECT_EQ(Rows(page).size(), 2u) << "No deletes nothing";
            SelectRow(page, c.row);
            test::Click(page, IDC_DELETE_SIGN_IN);
            test::AnswerMessageBox(L"Delete Sign-in", IDYES);
            SendMessageW(page, WM_NULL, 0, 0);
            EXPECT_EQ(Rows(page).size(), 1u);
            test::PressCancel(sheet);
        });
        EXPECT_EQ(SavedKey(L"SignIns"), L"2");
        EXPECT_EQ(SavedKey(L"A0-SignIn"), L"Ops") << "Cancel gives the accounts their sign-in back";
        EXPECT_EQ(SavedKey(L"A1-SignIn"), L"ops");
    }
    Configure([&](HWND sheet) {
        test::SelectPage(sheet, kSignInsPage);
        HWND page = test::CurrentPage(sheet);
        SelectRow(page, 0);
        test::Click(page, IDC_DELETE_SIGN_IN);
        test::AnswerMessageBox(L"Delete Sign-in", IDYES);
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedKey(L"SignIns"), L"1");
    EXPECT_EQ(SavedKey(L"S0-Name"), L"Web");
    EXPECT_EQ(SavedKey(L"S1-Name"), L"<missing>") << "the group past the count goes";
    EXPECT_EQ(SavedKey(L"A0-SignIn"), L"");
    EXPECT_EQ(SavedKey(L"A1-SignIn"), L"");
    EXPECT_EQ(SavedKey(L"A2-User"), L"own");
}

// An account edited in place stays edited when the sheet is cancelled, and
// so does the sign-in it was left with: one the docklet held, renamed in
// the sheet, under the name the docklet holds; one added in the sheet kept
// as the editor saw it, under a name no other sign-in has. No account ends
// naming a sign-in that is gone.
TEST_F(SignInsPage, CancelKeepsTheSignInAnAccountEditedInPlaceSignsInWith) {
    WriteSettings({"Accounts=4", "CurrentAccount=1", "A0-AccountName=A", "A0-SignIn=Ops", "A1-AccountName=B",
                   "A1-User=own b", "A2-AccountName=C", "A2-User=own c", "A3-AccountName=D", "A3-User=own d",
                   "SignIns=2", "S0-Name=Ops", "S0-User=admin", "S0-Domain=CORP", "S1-Name=Web",
                   "S1-User=web"});
    Create();
    auto add = [](HWND page, const wchar_t* name, const wchar_t* user, const wchar_t* password) {
        EXPECT_TRUE(InSignInDialog(page, IDC_ADD_SIGN_IN, L"New Sign-in", [&](HWND dialog) {
            test::SetText(dialog, IDC_SIGN_IN_NAME, name);
            test::SetText(dialog, IDC_SIGN_IN_USER, user);
            test::SetText(dialog, IDC_SIGN_IN_PASSWORD, password);
            test::Click(dialog, IDOK);
            EXPECT_TRUE(test::WaitUntilGone(dialog));
        }));
    };
    auto rename = [](HWND page, int row, const wchar_t* name) {
        SelectRow(page, row);
        EXPECT_TRUE(InSignInDialog(page, IDC_EDIT_SIGN_IN, L"Sign-in", [&](HWND dialog) {
            test::SetText(dialog, IDC_SIGN_IN_NAME, name);
            test::Click(dialog, IDOK);
            EXPECT_TRUE(test::WaitUntilGone(dialog));
        }));
    };
    Configure([&](HWND sheet) {
        test::SelectPage(sheet, kSignInsPage);
        HWND page = test::CurrentPage(sheet);
        add(page, L"Admins", L"root", L"admins pw");
        rename(page, 0, L"Ops2");
        rename(page, 1, L"Web2");
        add(page, L"Web", L"newweb", L"");
        ASSERT_EQ(Rows(page), (std::vector<std::wstring>{L"Ops2 | admin | CORP", L"Web2 | web | ",
                                                         L"Admins | root | ", L"Web | newweb | "}));
        test::SelectPage(sheet, 0);
        HWND general = test::CurrentPage(sheet);
        // "Sign in with:" lists this account's own, then the sheet's sign-ins in their order.
        const struct {
            int account;
            int choice;
        } edits[] = {{1, 3}, {2, 1}, {3, 4}};
        for (const auto& edit : edits) {
            test::SelectListItem(general, IDC_ACCOUNT_LIST, edit.account);
            EXPECT_TRUE(InEditor(general, IDC_EDIT_ACCOUNT, [&](HWND editor) {
                Choose(test::CurrentPage(editor), IDC_ACCOUNT_SIGN_IN, edit.choice);
                test::PressOk(editor);
            }));
        }
        test::PressCancel(sheet);
    });
    EXPECT_EQ(SavedKey(L"SignIns"), L"4");
    EXPECT_EQ(SavedKey(L"S0-Name"), L"Ops");
    EXPECT_EQ(SavedKey(L"S1-Name"), L"Web");
    EXPECT_EQ(SavedKey(L"S1-User"), L"web");
    EXPECT_EQ(SavedKey(L"S2-Name"), L"Admins");
    EXPECT_EQ(SavedKey(L"S2-User"), L"root");
    EXPECT_EQ(test::UnprotectedPassword(SavedPassword(L"S2-PasswordHash")), L"admins pw");
    EXPECT_EQ(SavedKey(L"S3-Name"), L"Web (2)") << "the docklet's Web keeps its name";
    EXPECT_EQ(SavedKey(L"S3-User"), L"newweb");
    EXPECT_EQ(SavedKey(L"A0-SignIn"), L"Ops") << "an account not edited gets its name back";
    EXPECT_EQ(SavedKey(L"A1-SignIn"), L"Admins");
    EXPECT_EQ(SavedKey(L"A1-User"), L"") << "the edit stays";
    EXPECT_EQ(SavedKey(L"A2-SignIn"), L"Ops") << "the docklet's sign-in, by the name it holds";
    EXPECT_EQ(SavedKey(L"A3-SignIn"), L"Web (2)");
}

// A file reads back 1,000 sign-ins at most: Add refuses to go past them, and
// the list's last one still loads.
TEST_F(SignInsPage, AddStopsAtTheSignInsAFileReadsBack) {
    std::vector<std::string> lines{"Accounts=0", "SignIns=1000"};
    for (int i = 0; i < 1000; ++i)
        lines.push_back("S" + std::to_string(i) + "-Name=sign-in " + std::to_string(i));
    WriteSettings(lines);
    Create();
    std::wstring told;
    Configure([&](HWND sheet) {
        test::SelectPage(sheet, kSignInsPage);
        HWND page = test::CurrentPage(sheet);
        EXPECT_EQ(Rows(page).size(), 1000u);
        test::Click(page, IDC_ADD_SIGN_IN);
        told = test::AnswerMessageBox(L"Sign-in", IDOK).text;
        EXPECT_EQ(test::WaitForDialog(L"New Sign-in", 1000), nullptr);
        test::PressOk(sheet);
    });
    EXPECT_EQ(told, L"The list holds 1000 sign-ins, the most it can hold. Delete one to add another.");
    EXPECT_EQ(SavedKey(L"SignIns"), L"1000");
    EXPECT_EQ(SavedKey(L"S999-Name"), L"sign-in 999");
}

} // namespace
