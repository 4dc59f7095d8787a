// Accounts that sign in with a shared sign-in, launched through real workers
// and the stand-in client: the files the client receives carry the sign-in's
// user line and its password, read back here with the data protection API
// itself, and a changed password reaches the next file of every account.
#include "launching.h"

#include "store/connection_options.h"
#include "store/password.h"
#include "store/sign_ins.h"

#include <wincrypt.h>

#include <string>

namespace {

using launch_test::Launching;
using launch_test::TextOf;

// The value of the file's line that begins with prefix, or "(none)".
std::wstring LineValue(const std::wstring& text, const std::wstring& prefix) {
    size_t at = text.find(L"\r\n" + prefix);
    if (at == std::wstring::npos)
        return L"(none)";
    at += 2 + prefix.size();
    return text.substr(at, text.find(L"\r\n", at) - at);
}

// Whether the UTF-16 text occurs anywhere in the bytes.
bool Holds(const void* bytes, size_t size, const std::wstring& text) {
    const char* begin = static_cast<const char*>(bytes);
    const char* pattern = reinterpret_cast<const char*>(text.data());
    return std::search(begin, begin + size, pattern, pattern + text.size() * sizeof(wchar_t)) != begin + size;
}

SignInSettings SignIn(const wchar_t* name, const wchar_t* user, const wchar_t* domain,
                      const wchar_t* password) {
    SignInSettings signIn{};
    CopyText(signIn.Name, name);
    CopyText(signIn.User, user);
    CopyText(signIn.Domain, domain);
    ProtectPassword(password, signIn.PasswordHash);
    return signIn;
}

class SignInLaunching : public Launching {
  protected:
    // The file the client of one click on account received.
    std::wstring Launched(_ACCOUNT_DATA* account, std::wstring* commandLine = nullptr) {
        ConnectAccount(&docklet, account);
        DWORD client = LaunchedClient(account);
        EXPECT_NE(client, 0u) << "no client for " << std::wstring(account->AccountName);
        std::wstring text = client ? TextOf(RecordedFile(client)) : L"";
        if (commandLine)
            *commandLine = client ? RecordedCommandLine(client) : L"";
        // The session ends, so that the next click starts a client again.
        if (HANDLE process = launch_test::Peek(account->hSessionProcess)) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 10000);
        }
        return text;
    }
};

TEST_F(SignInLaunching, AccountsUsingOneSignInSendItsUserDomainAndPasswordAndAChangeReachesEachNextFile) {
    docklet.SignIns.push_back(SignIn(L"Ops", L"admin", L"CORP", L"first s3cret"));
    docklet.SignIns.push_back(SignIn(L"Web", L"web@corp.example", L"CORP", L"other"));
    _ACCOUNT_DATA* first = NewAccount(L"ops one");
    _ACCOUNT_DATA* second = NewAccount(L"ops two");
    _ACCOUNT_DATA* web = NewAccount(L"web");
    _ACCOUNT_DATA* own = NewAccount(L"own");
    CopyText(first->SignIn, L"Ops");
    CopyText(second->SignIn, L"OPS"); // names compare without regard to case
    CopyText(web->SignIn, L"Web");
    CopyText(own->User, L"someone");
    CopyText(own->SignIn, L"");

    for (_ACCOUNT_DATA* account : {first, second}) {
        std::wstring text = Launched(account);
        EXPECT_EQ(LineValue(text, L"username:s:"), L"CORP\\admin");
        EXPECT_EQ(test::UnprotectedPassword(LineValue(text, L"password 51:b:")), L"first s3cret");
        EXPECT_FALSE(Holds(text.data(), text.size() * sizeof(wchar_t), L"first s3cret"));
    }
    // A user that names its domain itself is sent as it is.
    std::wstring webText = Launched(web);
    EXPECT_EQ(LineValue(webText, L"username:s:"), L"web@corp.example");
    EXPECT_EQ(test::UnprotectedPassword(LineValue(webText, L"password 51:b:")), L"other");
    // An account of its own sign-in sends what it holds, as before there were sign-ins.
    std::wstring ownText = Launched(own);
    EXPECT_EQ(LineValue(ownText, L"username:s:"), L"someone");
    EXPECT_EQ(LineValue(ownText, L"password 51:b:"), L"(none)");

    ProtectPassword(L"changed s3cret", docklet.SignIns[0].PasswordHash);
    CopyText(docklet.SignIns[0].User, L"root");
    for (_ACCOUNT_DATA* account : {first, second}) {
        std::wstring text = Launched(account);
        EXPECT_EQ(LineValue(text, L"username:s:"), L"CORP\\root");
        EXPECT_EQ(test::UnprotectedPassword(LineValue(text, L"password 51:b:")), L"changed s3cret");
    }

    // The accounts keep no copy of the sign-in's values, and nothing the
    // docklet holds keeps a plain password.
    for (_ACCOUNT_DATA* account : {first, second}) {
        EXPECT_STREQ(account->User, L"");
        EXPECT_STREQ(account->PasswordHash, L"");
    }
    for (const wchar_t* plain : {L"first s3cret", L"changed s3cret", L"other"}) {
        for (_ACCOUNT_DATA* account : accounts)
            EXPECT_FALSE(Holds(account, sizeof *account, plain));
        EXPECT_FALSE(Holds(docklet.SignIns.data(), docklet.SignIns.size() * sizeof(SignInSettings), plain));
        EXPECT_FALSE(Holds(static_cast<DockletSettings*>(&docklet), sizeof(DockletSettings), plain));
    }
}

// A sign-in the list no longer holds leaves the account its own fields.
TEST_F(SignInLaunching, AnAccountNamingNoSignInOfTheListSendsItsOwnFields) {
    docklet.SignIns.push_back(SignIn(L"Ops", L"admin", L"CORP", L"pw"));
    _ACCOUNT_DATA* account = NewAccount(L"gone");
    CopyText(account->SignIn, L"Gone");
    CopyText(account->User, L"mine");
    std::wstring text = Launched(account);
    EXPECT_EQ(LineValue(text, L"username:s:"), L"mine");
    EXPECT_EQ(LineValue(text, L"password 51:b:"), L"(none)");
}

// A protected sign-in sends the shared sign-in's user line and never its
// password, whichever account's own password there is; the client gets the
// mode's switch. Sending the sign-in sends both.
TEST_F(SignInLaunching, AProtectedAccountSendsTheSharedUserAndNoPassword) {
    docklet.SignIns.push_back(SignIn(L"Ops", L"admin", L"CORP", L"shared s3cret"));
    const struct {
        int mode;
        const wchar_t* switchText; // null: none
    } cases[] = {
        {kSendSignIn, nullptr},
        {kRemoteCredentialGuard, L"/remoteGuard"},
        {kRestrictedAdministration, L"/restrictedAdmin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        _ACCOUNT_DATA* account = NewAccount(L"protected");
        CopyText(account->SignIn, L"Ops");
        ProtectPassword(L"own s3cret", account->PasswordHash);
        account->ProtectSignIn = c.mode;
        std::wstring commandLine;
        std::wstring text = Launched(account, &commandLine);
        EXPECT_EQ(LineValue(text, L"username:s:"), L"CORP\\admin");
        if (c.switchText) {
            EXPECT_EQ(LineValue(text, L"password 51:b:"), L"(none)");
            EXPECT_EQ(text.find(L"password"), std::wstring::npos) << "no password line of any kind";
            EXPECT_NE(commandLine.find(c.switchText), std::wstring::npos) << test::Narrow(commandLine);
        } else {
            EXPECT_EQ(test::UnprotectedPassword(LineValue(text, L"password 51:b:")), L"shared s3cret");
            EXPECT_EQ(commandLine.find(L"/remoteGuard"), std::wstring::npos);
            EXPECT_EQ(commandLine.find(L"/restrictedAdmin"), std::wstring::npos);
        }
    }
}

} // namespace
