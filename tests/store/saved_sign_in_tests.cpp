// Windows' own saved sign-in for a computer: the names read for what a
// computer box holds, and the credentials found and forgotten through the
// real credential API, beside credentials that must stay as they are.
#include "saved_credentials.h"
#include "store/saved_sign_in.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <wincred.h>

#include <string>

namespace {

TEST(SavedSignInTarget, NamesTheHostWithoutPortOrBracketsAndNothingForOtherTexts) {
    struct Case {
        const wchar_t* computer;
        const wchar_t* target; // empty: nothing is read
    };
    const Case cases[] = {
        {L"server01", L"TERMSRV/server01"},
        {L"server01:3390", L"TERMSRV/server01"},
        {L"server01:3389", L"TERMSRV/server01"},
        {L"SERVER01.Contoso.com", L"TERMSRV/SERVER01.Contoso.com"},
        {L"Server01.contoso.com:443", L"TERMSRV/Server01.contoso.com"},
        {L"10.1.2.3:3390", L"TERMSRV/10.1.2.3"},
        {L"[2001:db8::5]:3390", L"TERMSRV/2001:db8::5"},
        {L"[fe80::1%4]", L"TERMSRV/fe80::1%4"},
        {L"::1", L"TERMSRV/::1"},
        {L"", L""},
        {L" server01", L""},
        {L"server01 ", L""},
        {L"server 01", L""},
        {L"server01:", L""},
        {L"server01:0", L""},
        {L"server01:70000", L""},
        {L"server01:3390:1", L""},
        {L"[server01]:3390", L""},
        // Names of other credentials, or a pattern that would match many.
        {L"TERMSRV/server01", L""},
        {L"*", L""},
        {L"*.contoso.com", L""},
        {L"server01\\ann", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SavedSignInTarget(c.computer), c.target) << "\"" << test::Narrow(c.computer) << "\"";
    EXPECT_EQ(SavedSignInTarget(nullptr), L"");
}

// Target names of this program's own, so that no credential of another test
// or of the prefix's user is met.
const wchar_t kComputer[] = L"pelorin-a.example.test";
const wchar_t kTarget[] = L"TERMSRV/pelorin-a.example.test";
const wchar_t kOtherTarget[] = L"TERMSRV/pelorin-b.example.test";

TEST(SavedSignIn, TheClientsDomainCredentialIsFoundWithItsUserWhateverPortAndCase) {
    test::WrittenCredentials credentials;
    ASSERT_TRUE(credentials.Write(kTarget, CRED_TYPE_DOMAIN_PASSWORD, L"CONTOSO\\ann"));
    for (const wchar_t* computer :
         {L"pelorin-a.example.test", L"pelorin-a.example.test:3390", L"PELORIN-A.Example.Test:3389"}) {
        SavedSignIn found;
        ASSERT_TRUE(FindSavedSignIn(computer, found)) << test::Narrow(computer);
        EXPECT_EQ(found.type, static_cast<DWORD>(CRED_TYPE_DOMAIN_PASSWORD));
        EXPECT_EQ(found.user, L"CONTOSO\\ann");
    }
    SavedSignIn none;
    EXPECT_FALSE(FindSavedSignIn(L"pelorin-b.example.test", none));
    EXPECT_FALSE(FindSavedSignIn(L"pelorin-a.example", none)) << "no part of a name matches";
    EXPECT_FALSE(FindSavedSignIn(L" pelorin-a.example.test", none)) << "no address, nothing read";
    EXPECT_TRUE(none.target.empty());
}

TEST(SavedSignIn, AGenericCredentialOfTheNameIsFoundWhenNoDomainOneIs) {
    test::WrittenCredentials credentials;
    ASSERT_TRUE(credentials.Write(kTarget, CRED_TYPE_GENERIC, L"ann@contoso.com"));
    SavedSignIn found;
    ASSERT_TRUE(FindSavedSignIn(kComputer, found));
    EXPECT_EQ(found.type, static_cast<DWORD>(CRED_TYPE_GENERIC));
    EXPECT_EQ(found.user, L"ann@contoso.com");

    ASSERT_TRUE(credentials.Write(kTarget, CRED_TYPE_DOMAIN_PASSWORD, L"CONTOSO\\ann"));
    ASSERT_TRUE(FindSavedSignIn(kComputer, found));
    EXPECT_EQ(found.type, static_cast<DWORD>(CRED_TYPE_DOMAIN_PASSWORD)) << "the one the client saved first";
    EXPECT_EQ(found.user, L"CONTOSO\\ann");
}

TEST(SavedSignIn, ForgetDeletesExactlyTheCredentialFound) {
    test::WrittenCredentials credentials;
    ASSERT_TRUE(credentials.Write(kTarget, CRED_TYPE_DOMAIN_PASSWORD, L"CONTOSO\\ann"));
    ASSERT_TRUE(credentials.Write(kTarget, CRED_TYPE_GENERIC, L"generic-ann"));
    ASSERT_TRUE(credentials.Write(kOtherTarget, CRED_TYPE_DOMAIN_PASSWORD, L"CONTOSO\\bob"));
    ASSERT_TRUE(credentials.Write(L"git:https://example", CRED_TYPE_GENERIC, L"git-user"));
    ASSERT_TRUE(credentials.Write(kComputer, CRED_TYPE_DOMAIN_PASSWORD, L"CONTOSO\\carl"));

    SavedSignIn found;
    ASSERT_TRUE(FindSavedSignIn(L"pelorin-a.example.test:3390", found));
    EXPECT_EQ(ForgetSavedSignIn(found), static_cast<DWORD>(ERROR_SUCCESS));
    using test::WrittenCredentials;
    EXPECT_EQ(WrittenCredentials::UserOf(kTarget, CRED_TYPE_DOMAIN_PASSWORD), L"<none>");
    EXPECT_EQ(WrittenCredentials::UserOf(kTarget, CRED_TYPE_GENERIC), L"generic-ann");
    EXPECT_EQ(WrittenCredentials::UserOf(kOtherTarget, CRED_TYPE_DOMAIN_PASSWORD), L"CONTOSO\\bob");
    EXPECT_EQ(WrittenCredentials::UserOf(L"git:https://example", CRED_TYPE_GENERIC), L"git-user");
    EXPECT_EQ(WrittenCredentials::UserOf(kComputer, CRED_TYPE_DOMAIN_PASSWORD), L"CONTOSO\\carl");

    EXPECT_EQ(ForgetSavedSignIn(found), static_cast<DWORD>(ERROR_NOT_FOUND)) << "gone already";
    SavedSignIn left;
    ASSERT_TRUE(FindSavedSignIn(kComputer, left));
    EXPECT_EQ(left.type, static_cast<DWORD>(CRED_TYPE_GENERIC)) << "the generic one is what is left";
}

TEST(SavedSignIn, ForgetRefusesEveryOtherNameAndType) {
    test::WrittenCredentials credentials;
    ASSERT_TRUE(credentials.Write(L"git:https://example", CRED_TYPE_GENERIC, L"git-user"));
    ASSERT_TRUE(credentials.Write(kTarget, CRED_TYPE_DOMAIN_PASSWORD, L"CONTOSO\\ann"));
    ASSERT_TRUE(credentials.Write(L"TERMSRV/*", CRED_TYPE_DOMAIN_PASSWORD, L"CONTOSO\\any"));
    const SavedSignIn refused[] = {
        {L"git:https://example", CRED_TYPE_GENERIC, L"git-user"},
        {L"TERMSRV/", CRED_TYPE_GENERIC, L""},
        {L"TERMSRV/*", CRED_TYPE_DOMAIN_PASSWORD, L""},
        {L"TERMSRV/*.example.test", CRED_TYPE_DOMAIN_PASSWORD, L""},
        {L"TERMSRV/pelorin-a.example.test:3390", CRED_TYPE_DOMAIN_PASSWORD, L""},
        {kTarget, CRED_TYPE_DOMAIN_CERTIFICATE, L"CONTOSO\\ann"},
        {kTarget, 0, L"CONTOSO\\ann"},
    };
    for (const SavedSignIn& signIn : refused)
        EXPECT_EQ(ForgetSavedSignIn(signIn), static_cast<DWORD>(ERROR_INVALID_PARAMETER))
            << test::Narrow(signIn.target.c_str()) << " type " << signIn.type;
    EXPECT_EQ(test::WrittenCredentials::UserOf(L"git:https://example", CRED_TYPE_GENERIC), L"git-user");
    EXPECT_EQ(test::WrittenCredentials::UserOf(kTarget, CRED_TYPE_DOMAIN_PASSWORD), L"CONTOSO\\ann");
    EXPECT_EQ(test::WrittenCredentials::UserOf(L"TERMSRV/*", CRED_TYPE_DOMAIN_PASSWORD), L"CONTOSO\\any");
}

} // namespace
