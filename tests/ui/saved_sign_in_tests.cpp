// The account editor's General page and the sign-in Windows keeps for the
// account's computer: credentials written with the real credential API are
// shown with their user as the computer box changes, and "Forget it" deletes
// the one shown after its question, leaving every other credential as it was.
#include "account_editor_support.h"
#include "res/resource.h"
#include "saved_credentials.h"
#include "ui_support.h"

#include <wincred.h>

#include <iterator>
#include <string>

namespace {

using namespace editor_test;
using test::WrittenCredentials;

// The account of EditEach's first entry has this computer.
const wchar_t kAccountTarget[] = L"TERMSRV/a0.example.test";
const wchar_t kTypedTarget[] = L"TERMSRV/pelorin-typed.example.test";

bool Shown(HWND page, int id) {
    return IsWindowVisible(GetDlgItem(page, id)) != FALSE;
}

BOOL CALLBACK AddText(HWND child, LPARAM into) {
    wchar_t text[512] = L"";
    GetWindowTextW(child, text, static_cast<int>(std::size(text)));
    *reinterpret_cast<std::wstring*>(into) += std::wstring(text) + L"\n";
    return TRUE;
}

// Every text the editor's windows hold, joined.
std::wstring AllTexts(HWND editor) {
    std::wstring all;
    EnumChildWindows(editor, AddText, reinterpret_cast<LPARAM>(&all));
    return all;
}

std::wstring Notice(HWND page) {
    return Shown(page, IDC_ACCOUNT_SAVED_SIGN_IN) ? test::Text(page, IDC_ACCOUNT_SAVED_SIGN_IN) : L"<hidden>";
}

TEST_F(AccountEditor, SavedSignInIsNamedWithItsUserAndFollowsTheComputerBox) {
    WrittenCredentials credentials;
    ASSERT_TRUE(
        credentials.Write(kAccountTarget, CRED_TYPE_DOMAIN_PASSWORD, L"CONTOSO\\ann", L"the-saved-secret"));
    ASSERT_TRUE(credentials.Write(kTypedTarget, CRED_TYPE_GENERIC, L"R&D\\bob", L"the-saved-secret"));
    struct Step {
        const wchar_t* typed; // appended to the box, key by key
        const wchar_t* notice;
    };
    EditEach({{}}, [&](size_t, HWND editor) {
        HWND general = test::CurrentPage(editor);
        EXPECT_EQ(Notice(general), L"Windows keeps a saved sign-in for this computer: CONTOSO\\ann.");
        EXPECT_TRUE(Shown(general, IDC_ACCOUNT_FORGET_SIGN_IN));
        EXPECT_EQ(AllTexts(editor).find(L"the-saved-secret"), std::wstring::npos) << "no password shown";
        test::SetText(general, IDC_ACCOUNT_COMPUTER, L"");
        EXPECT_EQ(Notice(general), L"<hidden>") << "an empty box";
        EXPECT_FALSE(Shown(general, IDC_ACCOUNT_FORGET_SIGN_IN));
        const Step steps[] = {
            {L"pelorin-typed", L"<hidden>"},
            {L".example.test", L"Windows keeps a saved sign-in for this computer: R&D\\bob."},
            {L":3390", L"Windows keeps a saved sign-in for this computer: R&D\\bob."},
            {L":", L"<hidden>"}, // no address
        };
        for (const Step& step : steps) {
            Type(general, IDC_ACCOUNT_COMPUTER, step.typed);
            EXPECT_EQ(Notice(general), step.notice)
                << test::Narrow(test::Text(general, IDC_ACCOUNT_COMPUTER));
        }
        EXPECT_EQ(AllTexts(editor).find(L"the-saved-secret"), std::wstring::npos) << "no password shown";
        test::SetText(general, IDC_ACCOUNT_COMPUTER, L"A0.EXAMPLE.TEST");
        EXPECT_EQ(Notice(general), L"Windows keeps a saved sign-in for this computer: CONTOSO\\ann.");
        test::PressCancel(editor);
    });
    EXPECT_EQ(WrittenCredentials::UserOf(kAccountTarget, CRED_TYPE_DOMAIN_PASSWORD), L"CONTOSO\\ann");
    EXPECT_EQ(WrittenCredentials::UserOf(kTypedTarget, CRED_TYPE_GENERIC), L"R&D\\bob");
}

TEST_F(AccountEditor, ForgetAsksAndDeletesOnlyTheCredentialShown) {
    WrittenCredentials credentials;
    ASSERT_TRUE(credentials.Write(kAccountTarget, CRED_TYPE_DOMAIN_PASSWORD, L"CONTOSO\\ann"));
    ASSERT_TRUE(credentials.Write(kAccountTarget, CRED_TYPE_GENERIC, L"generic-ann"));
    ASSERT_TRUE(credentials.Write(kTypedTarget, CRED_TYPE_DOMAIN_PASSWORD, L"CONTOSO\\bob"));
    ASSERT_TRUE(credentials.Write(L"git:https://example", CRED_TYPE_GENERIC, L"git-user"));
    ASSERT_TRUE(credentials.Write(L"a0.example.test", CRED_TYPE_DOMAIN_PASSWORD, L"CONTOSO\\carl"));
    std::wstring askedNo, askedYes;
    EditEach({{}}, [&](size_t, HWND editor) {
        HWND general = test::CurrentPage(editor);
        test::SetText(general, IDC_ACCOUNT_COMPUTER, L"a0.example.test:3390");

        // The question's default answer is No: Enter keeps the credential.
        test::Click(general, IDC_ACCOUNT_FORGET_SIGN_IN);
        HWND question = test::WaitForDialog(L"Saved Sign-in", 15000);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(GetWindow(question, GW_OWNER), editor);
        int byDefault = 0;
        for (int button : {IDYES, IDNO})
            if ((GetWindowLongW(GetDlgItem(question, button), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
                byDefault = button;
        EXPECT_EQ(byDefault, IDNO);
        askedNo = test::AnswerMessageBox(L"Saved Sign-in", byDefault ? byDefault : IDNO).text;
        SendMessageW(general, WM_NULL, 0, 0);
        EXPECT_EQ(WrittenCredentials::UserOf(kAccountTarget, CRED_TYPE_DOMAIN_PASSWORD), L"CONTOSO\\ann")
            << "No keeps it";
        EXPECT_EQ(Notice(general), L"Windows keeps a saved sign-in for this computer: CONTOSO\\ann.");

        test::Click(general, IDC_ACCOUNT_FORGET_SIGN_IN);
        askedYes = test::AnswerMessageBox(L"Saved Sign-in", IDYES).text;
        SendMessageW(general, WM_NULL, 0, 0);
        EXPECT_EQ(WrittenCredentials::UserOf(kAccountTarget, CRED_TYPE_DOMAIN_PASSWORD), L"<none>");
        EXPECT_EQ(Notice(general), L"Windows keeps a saved sign-in for this computer: generic-ann.")
            << "the line follows what is left";

        test::Click(general, IDC_ACCOUNT_FORGET_SIGN_IN);
        test::AnswerMessageBox(L"Saved Sign-in", IDYES);
        SendMessageW(general, WM_NULL, 0, 0);
        EXPECT_EQ(Notice(general), L"<hidden>");
        EXPECT_FALSE(Shown(general, IDC_ACCOUNT_FORGET_SIGN_IN));
        test::PressOk(editor);
    });
    EXPECT_NE(askedNo.find(L"a0.example.test: CONTOSO\\ann."), std::wstring::npos) << test::Narrow(askedNo);
    EXPECT_EQ(askedYes, askedNo);
    EXPECT_EQ(WrittenCredentials::UserOf(kAccountTarget, CRED_TYPE_GENERIC), L"<none>");
    EXPECT_EQ(WrittenCredentials::UserOf(kTypedTarget, CRED_TYPE_DOMAIN_PASSWORD), L"CONTOSO\\bob");
    EXPECT_EQ(WrittenCredentials::UserOf(L"git:https://example", CRED_TYPE_GENERIC), L"git-user");
    EXPECT_EQ(WrittenCredentials::UserOf(L"a0.example.test", CRED_TYPE_DOMAIN_PASSWORD), L"CONTOSO\\carl");
}

} // namespace
