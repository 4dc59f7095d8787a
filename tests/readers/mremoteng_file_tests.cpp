// mRemoteNG connection files, written out by hand with sealed values made by
// Python's `cryptography` package (PBKDF2-HMAC-SHA1, AES-GCM with 16-byte
// nonces, the salt as additional data): what accounts, groups, sign-ins and
// notes each gives, and the files that give nothing.
#include "test_support.h"

#include "deep_groups.h"
#include "skipped_entries.h"

#include "ground/account.h"
#include "readers/mremoteng_file.h"
#include "store/connection_options.h"
#include "store/password.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::Narrow;
using test::Skipped;
using test::TempFolder;
using test::WriteBytes;

// Under the default password "mR3m": ThisIsNotProtected, "Secret pass" and
// "Pässwörd €".
const wchar_t kDefaultCheck[] =
    L"UJhp+qK8gGUAOYUKB+Rm3X7AE9ZUcLy5rFKTLyOnBDhvG6NRG3JaD7hVwKN8FPXy500e58D1eCx42wQpGEKfbdmN";
const wchar_t kSecretPass[] =
    L"memNgsa7AEqgBKUSG2Yrtthpi64qna0F9ph/L4Dj2EiMpgQP2JssDsZDZoclBGDP47d7fY5o0ex/Vrs=";
const wchar_t kUmlauts[] =
    L"qhaxc6xp++kXsRnjEJKMEvxs+DlNJqKXzANrDDa263l+gdQjAb4QlsYJQn2VhUr26o8BcIpYXLDz+d6cO8w=";
// Under the file password "Kelp-42": ThisIsProtected and "Fjord#7".
const wchar_t kKelpCheck[] =
    L"/jbMtrLXcu0NLPA3DPPhAUZxQAwakYiYld3DjiJK8Glw18AToicDf48QcWgXweQNk4614wV8j8BdUahanZZP";
const wchar_t kFjord[] = L"UmPGxtT5v0a8jWESJJoh5HhcXiaAv+1pr1Jx4k227QNO2x/DraDBYok6ryx2OgvrG3tFWR1kcQ==";
// Under "mR3m" with 5000 iterations: ThisIsNotProtected and "Longer-iterations".
const wchar_t kDefaultCheck5000[] =
    L"4TRXW9i/JEv2z7O32A+fGh0pH74Y4BNMtFMaV5QpU+h5sxwFlLb2mvMquUHemWRjh7yd9xi296/5E1CL1lovZw8T";
const wchar_t kLonger[] =
    L"ZCzYYzErrHHfr7aty8hB2kRVkNsBYGlFtV5U3N6qxXOnN4G9DdXSur43VwLmQHcxlwyCtFGPcQWddt+Y17LV4jM=";
// Under "Kelp-42", the XML of a root's children:
// <Node Name="Vault" Type="Container"><Node Name="db01" Type="Connection" Protocol="RDP"
//  Hostname="db01.example.test" Username="dba" Password="<kFjord>" /></Node>
const wchar_t kSealedBody[] =
    L"ATqSL9caTtJYOEz0UY2TOdVB9v2l/Bu5Xjn9y5hY/E2O5tm1uG9yWPZ7a9bI39x3RWSqLtackN5AwDPtwyctjTVCz7GXei/"
    L"dZflzoDXkQZZk"
    L"pQ55HCdJwNvzxxRMu5kxO3HD4T7Ce3cwMk/RdkPmhYQjgW+KK2VKkWpUcheCxkn/"
    L"fU5u1RVjAD27kJPFSp+rprhWrRMkyL9Eu4yTAMTMUXoJ"
    L"qFohDEG/"
    L"T+5QoBwEK3nKXx8n7FhrlLl11bFRN12NTdqWalcQKxuF7enKq5ut3GCql1mqA3BwUb1K+WLVWodYCtcs1jGkpTY0odGSp5ms+aEg"
    L"L64drelUvEPhF7DiIYpvWlh0d2q2lOG3OcVxqAggNVhD";
// Under "Kelp-42": '<Node Name="x" Type="Connection"', which is no XML.
const wchar_t kSealedBroken[] = L"wntTpbAQVycbl/oLWQa8lpapeM8KsCPBy/"
                                L"ul5PVnnxfL2Q1zGd6WZkb4JokX1+SQPH7AWfGhjQaLP69BgukHo4hbu2CSlORTUG4Ee0+0YSk=";

// Answers the password questions from a list; none left is Cancel.
class TestContext : public ImportContext {
  public:
    std::deque<std::wstring> answers;
    std::vector<bool> asked; // each question's `again`
    unsigned stopAt = ~0u;   // Continue is false from this many done
    unsigned lastDone = 0;

    bool Continue(unsigned done, unsigned) override {
        lastDone = done;
        return done < stopAt;
    }
    bool AskFilePassword(const wchar_t*, bool again, std::wstring& password) override {
        asked.push_back(again);
        if (answers.empty())
            return false;
        password = answers.front();
        answers.pop_front();
        return true;
    }
};

std::wstring Root(const std::wstring& body, const std::wstring& attributes = L"") {
    std::wstring given = attributes;
    auto add = [&](const wchar_t* name, const std::wstring& value) {
        if (given.find(std::wstring(name) + L"=") == std::wstring::npos)
            given += L" " + std::wstring(name) + L"=\"" + value + L"\"";
    };
    add(L"EncryptionEngine", L"AES");
    add(L"BlockCipherMode", L"GCM");
    add(L"KdfIterations", L"1000");
    add(L"FullFileEncryption", L"False");
    add(L"Protected", kDefaultCheck);
    add(L"ConfVersion", L"2.6");
    return L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mrng:Connections "
           L"xmlns:mrng=\"http://mremoteng.org\" "
           L"Name=\"Connections\" Export=\"False\"" +
           given + L">\n" + body + L"\n</mrng:Connections>\n";
}

ImportedList Read(const std::wstring& xml, TestContext& context) {
    std::string bytes = test::Utf8(xml);
    ImportedList list;
    list.source = L"confCons.xml";
    ReadMremotengBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), list, context);
    return list;
}

ImportedList Read(const std::wstring& xml) {
    TestContext context;
    return Read(xml, context);
}

std::wstring PlainPassword(const wchar_t* hash) {
    wchar_t plain[kPasswordChars] = L"";
    UnprotectPassword(plain, hash);
    return plain;
}

using Entries = std::vector<std::wstring>;

// ---- Each mapped field

struct FieldCase {
    const char* name;
    std::wstring attributes;
    std::function<void(const _ACCOUNT_DATA&)> check;
    Entries notKept = {};
};

TEST(MremotengFile, MapsEachFieldOfAConnection) {
    const FieldCase cases[] = {
        {"address at the usual port", L"Hostname=\"web01.example.test\" Port=\"3389\"",
         [](const _ACCOUNT_DATA& a) {
             EXPECT_STREQ(L"web01.example.test", a.ComputerName);
             EXPECT_EQ(3389, a.Port);
         }},
        {"another port goes with the address", L"Hostname=\"web01.example.test\" Port=\"3390\"",
         [](const _ACCOUNT_DATA& a) {
             EXPECT_STREQ(L"web01.example.test:3390", a.ComputerName);
             EXPECT_EQ(3390, a.Port);
         }},
        {"IPv6 with a port", L"Hostname=\"fd00::5\" Port=\"4000\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_STREQ(L"[fd00::5]:4000", a.ComputerName); }},
        {"name absent: the computer", L"Hostname=\"web01\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_STREQ(L"web01", a.AccountName); }},
        {"user and domain", L"Name=\"n\" Hostname=\"h\" Username=\"alice\" Domain=\"CORP\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_STREQ(L"CORP\\alice", a.User); }},
        {"a user naming its domain", L"Name=\"n\" Hostname=\"h\" Username=\"bob@corp.test\" Domain=\"CORP\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_STREQ(L"bob@corp.test", a.User); }},
        {"password under the default",
         std::wstring(L"Name=\"n\" Hostname=\"h\" Password=\"") + kSecretPass + L"\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(L"Secret pass", PlainPassword(a.PasswordHash)); }},
        {"non-ASCII password", std::wstring(L"Name=\"n\" Hostname=\"h\" Password=\"") + kUmlauts + L"\"",
         [](const _ACCOUNT_DATA& a) {
             EXPECT_EQ(L"P\u00e4ssw\u00f6rd \u20ac", PlainPassword(a.PasswordHash));
         }},
        {"console", L"Name=\"n\" Hostname=\"h\" ConnectToConsole=\"True\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(1, a.AdministrativeSession); }},
        {"no authentication", L"Name=\"n\" Hostname=\"h\" RDPAuthenticationLevel=\"NoAuth\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(0, a.ServerAuthentication); }},
        {"authentication required", L"Name=\"n\" Hostname=\"h\" RDPAuthenticationLevel=\"AuthRequired\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(1, a.ServerAuthentication); }},
        {"warn", L"Name=\"n\" Hostname=\"h\" RDPAuthenticationLevel=\"WarnOnFailedAuth\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(2, a.ServerAuthentication); }},
        {"colours", L"Name=\"n\" Hostname=\"h\" Colors=\"Colors16Bit\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(2, a.DesktopBpp); }},
        {"full screen", L"Name=\"n\" Hostname=\"h\" Resolution=\"Fullscreen\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(6, a.DesktopSize); }},
        {"a listed size", L"Name=\"n\" Hostname=\"h\" Resolution=\"Res1280x1024\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(4, a.DesktopSize); }},
        {"an unlisted size: the largest inside it", L"Name=\"n\" Hostname=\"h\" Resolution=\"Res1920x1080\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(5, a.DesktopSize); }, Entries{L"n: Resolution"}},
        {"smart sizing", L"Name=\"n\" Hostname=\"h\" Resolution=\"SmartSize\"",
         [](const _ACCOUNT_DATA& a) {
             EXPECT_EQ(1, a.SmartSizing);
             EXPECT_EQ(2, a.DesktopSize);
         }},
        {"fit to window", L"Name=\"n\" Hostname=\"h\" Resolution=\"FitToWindow\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(2, a.DesktopSize); }, Entries{L"n: Resolution"}},
        {"local resources",
         L"Name=\"n\" Hostname=\"h\" RedirectDiskDrives=\"True\" RedirectPorts=\"True\" "
         L"RedirectPrinters=\"False\" "
         L"RedirectSmartCards=\"True\" RedirectClipboard=\"False\"",
         // drives 16, ports 2, smart cards 4
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(22, a.RedirectDevices); }},
        {"sound and keys",
         L"Name=\"n\" Hostname=\"h\" RedirectSound=\"LeaveAtRemoteComputer\" RedirectKeys=\"True\"",
         [](const _ACCOUNT_DATA& a) {
             EXPECT_EQ(1, a.RemoteSound);
             EXPECT_EQ(1, a.ApplyKeys);
         }},
        {"experience",
         L"Name=\"n\" Hostname=\"h\" DisplayWallpaper=\"False\" DisplayThemes=\"True\" "
         L"EnableFontSmoothing=\"True\" "
         L"EnableDesktopComposition=\"False\" CacheBitmaps=\"False\"",
         // A new account's 252 (composition 4, window drag 8, menus 16, themes
         // 32, bitmap caching 64, cursor 128) with font smoothing 2 and
         // without composition and caching.
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(186, a.AllowOptions); }},
        {"gateway always, the connection's credentials",
         L"Name=\"n\" Hostname=\"h\" RDGatewayUsageMethod=\"Always\" RDGatewayHostname=\"gw.example.test\" "
         L"RDGatewayUseConnectionCredentials=\"Yes\"",
         [](const _ACCOUNT_DATA& a) {
             EXPECT_EQ(1, a.UseGateway);
             EXPECT_STREQ(L"gw.example.test", a.GatewayHostName);
             EXPECT_EQ(0, a.GatewayBypassLocal);
             EXPECT_EQ(1, a.GatewayCredentialsForComputer);
         }},
        {"gateway detected, its own credentials",
         L"Name=\"n\" Hostname=\"h\" RDGatewayUsageMethod=\"Detect\" RDGatewayHostname=\"gw.example.test\" "
         L"RDGatewayUseConnectionCredentials=\"No\" RDGatewayUsername=\"gwuser\"",
         [](const _ACCOUNT_DATA& a) {
             EXPECT_EQ(1, a.UseGateway);
             EXPECT_EQ(1, a.GatewayBypassLocal);
             EXPECT_EQ(0, a.GatewayCredentialsForComputer);
         },
         Entries{L"n: RDGatewayUsername"}},
        {"gateway by smart card",
         L"Name=\"n\" Hostname=\"h\" RDGatewayUsageMethod=\"Always\" RDGatewayHostname=\"gw.example.test\" "
         L"RDGatewayUseConnectionCredentials=\"SmartCard\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(1, a.GatewayLogonMethod); }},
        {"gateway never",
         L"Name=\"n\" Hostname=\"h\" RDGatewayUsageMethod=\"Never\" RDGatewayHostname=\"gw.test\"",
         [](const _ACCOUNT_DATA& a) {
             EXPECT_EQ(0, a.UseGateway);
             EXPECT_STREQ(L"", a.GatewayHostName);
         }},
        {"Remote Credential Guard", L"Name=\"n\" Hostname=\"h\" UseRCG=\"True\" UseRestrictedAdmin=\"False\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(kRemoteCredentialGuard, a.ProtectSignIn); }},
        {"restricted administration",
         L"Name=\"n\" Hostname=\"h\" UseRCG=\"False\" UseRestrictedAdmin=\"True\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(kRestrictedAdministration, a.ProtectSignIn); }},
        {"wake-up address", L"Name=\"n\" Hostname=\"h\" MacAddress=\"00:11:22:aa:bb:cc\"",
         [](const _ACCOUNT_DATA& a) {
             EXPECT_STREQ(L"00-11-22-AA-BB-CC", a.WakeMac);
             EXPECT_EQ(1, a.WakeOnLan);
         }},
        {"no wake-up address", L"Name=\"n\" Hostname=\"h\" MacAddress=\"\"",
         [](const _ACCOUNT_DATA& a) {
             EXPECT_STREQ(L"", a.WakeMac);
             EXPECT_EQ(0, a.WakeOnLan);
         }},
        {"settings accounts do not keep",
         L"Name=\"n\" Hostname=\"h\" LoadBalanceInfo=\"tsv://x\" RedirectAudioCapture=\"True\" "
         L"Colors=\"Plaid\"",
         [](const _ACCOUNT_DATA& a) { EXPECT_EQ(3, a.DesktopBpp); },
         Entries{L"n: Colors", L"n: RedirectAudioCapture", L"n: LoadBalanceInfo"}},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedList list =
            Read(Root(L"<Node Type=\"Connection\" Protocol=\"RDP\" " + c.attributes + L" Id=\"1\" />"));
        ASSERT_EQ(L"", list.refused);
        ASSERT_EQ(1u, list.accounts.size());
        c.check(*list.accounts[0]);
        EXPECT_EQ(c.notKept, Skipped(list, SkipReason::SettingNotKept));
    }
}

// ---- Folders, inheritance and sign-ins

TEST(MremotengFile, FoldersNestAsGroupPaths) {
    ImportedList list = Read(Root(LR"(
<Node Name="top" Type="Connection" Protocol="RDP" Hostname="top.test" />
<Node Name="Servers" Type="Container">
  <Node Name="Web" Type="Container">
    <Node Name="Front" Type="Container">
      <Node Name="fe1" Type="Connection" Protocol="RDP" Hostname="fe1.test" />
    </Node>
    <Node Name="web1" Type="Connection" Protocol="RDP" Hostname="web1.test" />
  </Node>
  <Node Name="Empty" Type="Container" />
</Node>)"));
    ASSERT_EQ(L"", list.refused);
    ASSERT_EQ(3u, list.accounts.size());
    EXPECT_STREQ(L"top", list.accounts[0]->AccountName);
    EXPECT_STREQ(L"", list.accounts[0]->Group);
    EXPECT_STREQ(L"fe1", list.accounts[1]->AccountName);
    EXPECT_STREQ(L"Servers\\Web\\Front", list.accounts[1]->Group);
    EXPECT_STREQ(L"web1", list.accounts[2]->AccountName);
    EXPECT_STREQ(L"Servers\\Web", list.accounts[2]->Group);
}

TEST(MremotengFile, DeepFoldersKeepTheLevelsAndCharactersAGroupPathHolds) {
    for (const test::DeepGroups& c : test::DeepGroupCases()) {
        SCOPED_TRACE(c.name);
        std::wstring body = L"<Node Name=\"deep\" Type=\"Connection\" Protocol=\"RDP\" Hostname=\"deep\" />";
        for (size_t i = c.folders.size(); i-- > 0;)
            body = L"<Node Name=\"" + c.folders[i] + L"\" Type=\"Container\">" + body + L"</Node>";
        ImportedList list = Read(Root(body));
        ASSERT_EQ(L"", list.refused);
        ASSERT_EQ(1u, list.accounts.size());
        EXPECT_EQ(c.group, list.accounts[0]->Group);
    }
}

TEST(MremotengFile, InheritsFromTheFoldersAboveAtEveryLevel) {
    ImportedList list = Read(Root(LR"(
<Node Name="A" Type="Container" Colors="Colors16Bit" Port="3390" Resolution="Res800x600"
      InheritColors="False" InheritPort="True" RedirectSound="DoNotPlay">
  <Node Name="B" Type="Container" InheritColors="True" Resolution="Fullscreen" InheritRedirectSound="True">
    <Node Name="C" Type="Container" InheritColors="True" InheritResolution="True" RedirectSound="BringToThisComputer"
          InheritRedirectSound="True">
      <Node Name="deep" Type="Connection" Protocol="RDP" Hostname="deep.test" Colors="Colors32Bit"
            InheritColors="True" InheritResolution="True" InheritPort="True" InheritRedirectSound="True" />
      <Node Name="own" Type="Connection" Protocol="RDP" Hostname="own.test" Colors="Colors32Bit"
            InheritColors="False" Resolution="Res1024x768" />
    </Node>
  </Node>
</Node>)"));
    ASSERT_EQ(L"", list.refused);
    ASSERT_EQ(2u, list.accounts.size());
    const _ACCOUNT_DATA& deep = *list.accounts[0];
    EXPECT_EQ(2, deep.DesktopBpp);  // A's 16 bits, through B and C
    EXPECT_EQ(6, deep.DesktopSize); // B's full screen, through C
    EXPECT_EQ(2, deep.RemoteSound); // A's "do not play": C inherits its own value away
    // A inherits its port from the top, where a new account's value stands.
    EXPECT_STREQ(L"deep.test", deep.ComputerName);
    EXPECT_EQ(3389, deep.Port);
    const _ACCOUNT_DATA& own = *list.accounts[1];
    EXPECT_EQ(4, own.DesktopBpp);
    EXPECT_EQ(2, own.DesktopSize);
    EXPECT_EQ(0, own.RemoteSound);
}

TEST(MremotengFile, AFoldersInheritedUserAndPasswordBecomeOneSharedSignIn) {
    ImportedList list = Read(Root(std::wstring(LR"(
<Node Name="Ops" Type="Container" Username="ops" Domain="CORP" Password=")") +
                                  kSecretPass + LR"(">
  <Node Name="a" Type="Connection" Protocol="RDP" Hostname="a.test" InheritUsername="True" InheritDomain="True"
        InheritPassword="True" />
  <Node Name="Deep" Type="Container" InheritUsername="True" InheritDomain="True" InheritPassword="True">
    <Node Name="b" Type="Connection" Protocol="RDP" Hostname="b.test" InheritUsername="True" InheritDomain="True"
          InheritPassword="True" />
  </Node>
  <Node Name="own" Type="Connection" Protocol="RDP" Hostname="c.test" InheritUsername="True" Password=")" +
                                  kUmlauts + LR"(" />
</Node>
<Node Name="ops" Type="Container" Username="other" Password="">
  <Node Name="d" Type="Connection" Protocol="RDP" Hostname="d.test" InheritUsername="True"
        InheritPassword="True" />
</Node>)"));
    ASSERT_EQ(L"", list.refused);
    ASSERT_EQ(4u, list.accounts.size());
    ASSERT_EQ(2u, list.signIns.size());
    EXPECT_STREQ(L"Ops", list.signIns[0].Name);
    EXPECT_STREQ(L"ops", list.signIns[0].User);
    EXPECT_STREQ(L"CORP", list.signIns[0].Domain);
    EXPECT_EQ(L"Secret pass", PlainPassword(list.signIns[0].PasswordHash));
    // Another folder whose path differs only in case.
    EXPECT_STREQ(L"ops (2)", list.signIns[1].Name);
    EXPECT_STREQ(L"other", list.signIns[1].User);
    EXPECT_STREQ(L"", list.signIns[1].PasswordHash);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(L"Ops", list.accounts[i]->SignIn);
        EXPECT_STREQ(L"", list.accounts[i]->User);
        EXPECT_STREQ(L"", list.accounts[i]->PasswordHash);
    }
    // Its own password: the user comes into its own fields.
    EXPECT_STREQ(L"", list.accounts[2]->SignIn);
    EXPECT_STREQ(L"ops", list.accounts[2]->User);
    EXPECT_EQ(L"P\u00e4ssw\u00f6rd \u20ac", PlainPassword(list.accounts[2]->PasswordHash));
    EXPECT_STREQ(L"ops (2)", list.accounts[3]->SignIn);
}

TEST(MremotengFile, OtherProtocolsAndCommandsAreNamedNeverCarried) {
    ImportedList list = Read(Root(LR"(
<Node Name="Linux" Type="Container">
  <Node Name="jump" Type="Connection" Protocol="SSH2" Hostname="jump.test" />
  <Node Name="kvm" Type="Connection" Protocol="VNC" Hostname="kvm.test" />
</Node>
<Node Name="web" Type="Connection" Protocol="RDP" Hostname="web.test" PreExtApp="Notepad"
      PostExtApp="Cleanup" />)"));
    ASSERT_EQ(L"", list.refused);
    ASSERT_EQ(1u, list.accounts.size());
    EXPECT_EQ((Entries{L"Linux\\jump: SSH2", L"Linux\\kvm: VNC"}), Skipped(list, SkipReason::OtherProtocol));
    EXPECT_EQ((Entries{L"web: PreExtApp", L"web: PostExtApp"}), Skipped(list, SkipReason::Command));
    EXPECT_EQ(0, list.accounts[0]->RunProgram);
    EXPECT_STREQ(L"", list.accounts[0]->ProgramToRun);
}

// ---- The file's password

const std::wstring kKelpFile = Root(
    std::wstring(L"<Node Name=\"db\" Type=\"Connection\" Protocol=\"RDP\" Hostname=\"db.test\" Password=\"") +
        kFjord + L"\" />",
    std::wstring(L"Protected=\"") + kKelpCheck + L"\"");

TEST(MremotengFile, TheDefaultPasswordIsNeverAskedFor) {
    TestContext context;
    ImportedList list =
        Read(Root(std::wstring(
                      L"<Node Name=\"n\" Type=\"Connection\" Protocol=\"RDP\" Hostname=\"h\" Password=\"") +
                      kLonger + L"\" />",
                  std::wstring(L"KdfIterations=\"5000\" Protected=\"") + kDefaultCheck5000 + L"\""),
             context);
    ASSERT_EQ(1u, list.accounts.size());
    EXPECT_EQ(L"Longer-iterations", PlainPassword(list.accounts[0]->PasswordHash));
    EXPECT_TRUE(context.asked.empty());
}

TEST(MremotengFile, AFilePasswordIsAskedUntilItsCheckOpens) {
    struct {
        const char* name;
        std::deque<std::wstring> answers;
        std::vector<bool> asked;
        const wchar_t* password;
    } cases[] = {
        {"right at once", {L"Kelp-42"}, {false}, L"Fjord#7"},
        {"wrong, then right", {L"kelp-42", L"Kelp-42"}, {false, true}, L"Fjord#7"},
        {"wrong, then Cancel", {L"mR3m"}, {false, true}, L""},
        {"Cancel", {}, {false}, L""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestContext context;
        context.answers = c.answers;
        ImportedList list = Read(kKelpFile, context);
        EXPECT_EQ(c.asked, context.asked);
        ASSERT_EQ(L"", list.refused);
        ASSERT_EQ(1u, list.accounts.size());
        EXPECT_EQ(c.password, PlainPassword(list.accounts[0]->PasswordHash));
        EXPECT_EQ(c.password[0] ? Entries{} : Entries{L"db: Password"},
                  Skipped(list, SkipReason::PasswordNotRead));
    }
}

TEST(MremotengFile, AFullyEncryptedFileIsReadUnderItsPassword) {
    std::wstring attributes = std::wstring(L"FullFileEncryption=\"True\" Protected=\"") + kKelpCheck + L"\"";
    std::wstring changed = kSealedBody;
    changed[100] = changed[100] == L'A' ? L'B' : L'A';
    struct {
        const char* name;
        std::wstring body;
        std::deque<std::wstring> answers;
        const wchar_t* refused; // a part of the refusal; null: read
    } cases[] = {
        {"read", kSealedBody, {L"Kelp-42"}, nullptr},
        {"Cancel", kSealedBody, {}, L"password that was not given"},
        {"a changed byte", changed, {L"Kelp-42"}, L"fail their check"},
        {"no XML inside",
         kSealedBroken,
         {L"Kelp-42"},
         L"its encrypted connections: line 1: the file's XML is damaged"},
        {"cut", std::wstring(kSealedBody).substr(0, 101), {L"Kelp-42"}, L"damaged"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestContext context;
        context.answers = c.answers;
        ImportedList list = Read(Root(L"\n  " + c.body + L"\n", attributes), context);
        if (c.refused) {
            EXPECT_NE(std::wstring::npos, list.refused.find(c.refused)) << Narrow(list.refused);
            EXPECT_TRUE(list.accounts.empty());
            continue;
        }
        ASSERT_EQ(L"", list.refused);
        ASSERT_EQ(1u, list.accounts.size());
        EXPECT_STREQ(L"db01", list.accounts[0]->AccountName);
        EXPECT_STREQ(L"Vault", list.accounts[0]->Group);
        EXPECT_STREQ(L"db01.example.test", list.accounts[0]->ComputerName);
        EXPECT_STREQ(L"dba", list.accounts[0]->User);
        EXPECT_EQ(L"Fjord#7", PlainPassword(list.accounts[0]->PasswordHash));
    }
}

// ---- Bad input

TEST(MremotengFile, APasswordThatFailsItsTagIsNotUsed) {
    std::wstring wrongTag = kSecretPass;
    wrongTag[wrongTag.size() - 3] = wrongTag[wrongTag.size() - 3] == L'A' ? L'B' : L'A';
    std::wstring cut = std::wstring(kSecretPass).substr(0, 30);
    ImportedList list = Read(
        Root(L"<Node Name=\"a\" Type=\"Connection\" Protocol=\"RDP\" Hostname=\"a\" Password=\"" + wrongTag +
             L"\" />\n<Node Name=\"b\" Type=\"Connection\" Protocol=\"RDP\" "
             L"Hostname=\"b\" Password=\"" +
             cut + L"\" />"));
    ASSERT_EQ(L"", list.refused);
    ASSERT_EQ(2u, list.accounts.size());
    EXPECT_STREQ(L"", list.accounts[0]->PasswordHash);
    EXPECT_STREQ(L"", list.accounts[1]->PasswordHash);
    EXPECT_EQ((Entries{L"a: Password", L"b: Password"}), Skipped(list, SkipReason::PasswordNotRead));
}

TEST(MremotengFile, AnotherCipherComesWithoutPasswords) {
    ImportedList list = Read(Root(std::wstring(L"<Node Name=\"a\" Type=\"Connection\" Protocol=\"RDP\" "
                                               L"Hostname=\"a\" Password=\"") +
                                      kSecretPass + L"\" />",
                                  L"BlockCipherMode=\"CCM\""));
    ASSERT_EQ(L"", list.refused);
    ASSERT_EQ(1u, list.accounts.size());
    EXPECT_STREQ(L"", list.accounts[0]->PasswordHash);
    EXPECT_EQ((Entries{L"a: Password"}), Skipped(list, SkipReason::PasswordNotRead));
}

std::wstring Nested(unsigned depth) {
    std::wstring xml;
    for (unsigned i = 0; i < depth; ++i)
        xml += L"<Node Name=\"f\" Type=\"Container\">";
    for (unsigned i = 0; i < depth; ++i)
        xml += L"</Node>";
    return xml;
}

TEST(MremotengFile, RefusesDamagedAndHostileFilesWhole) {
    const std::wstring web =
        L"<Node Name=\"web\" Type=\"Connection\" Protocol=\"RDP\" Hostname=\"web.test\" />";
    struct {
        const char* name;
        std::wstring xml;
        const wchar_t* refused; // a part of the refusal
    } cases[] = {
        {"an entity bomb",
         L"<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
         L"\"&lol;&lol;&lol;&lol;&lol;&lol;\">]>\n<Connections ConfVersion=\"2.6\">&lol2;</Connections>",
         L"document type definition"},
        {"an external entity",
         L"<?xml version=\"1.0\"?>\n<!DOCTYPE c [<!ENTITY x SYSTEM \"file:///c:/windows/win.ini\">]>\n"
         L"<Connections ConfVersion=\"2.6\">&x;</Connections>",
         L"document type definition"},
        {"no XML", L"Name=web Hostname=web.test", L"the file holds no XML"},
        {"no XML at all", L"\x01\x02", L"the file ends in the middle of its XML"},
        {"truncated", Root(web).substr(0, 200), L"the file's XML is damaged"},
        {"another root", L"<RDCMan schemaVersion=\"3\" />", L"its root element is \"RDCMan\""},
        {"an older version", Root(web, L"ConfVersion=\"2.5\""), L"ConfVersion 2.5"},
        {"no version", L"<Connections Name=\"c\" />", L"has no ConfVersion"},
        {"too few iterations", Root(web, L"KdfIterations=\"999\""), L"KdfIterations"},
        {"absurd iterations", Root(web, L"KdfIterations=\"4000000000\""), L"KdfIterations"},
        {"iterations no number", Root(web, L"KdfIterations=\"lots\""), L"KdfIterations"},
        {"a damaged check", Root(web, L"Protected=\"AAAA\""), L"Protected"},
        {"folders nested without end", Root(Nested(100000)), L"the file nests deeper than 64 levels"},
        {"a line separator in the computer",
         Root(L"<Node Name=\"F\" Type=\"Container\"><Node Name=\"web\" Type=\"Connection\" Protocol=\"RDP\" "
              L"Hostname=\"web\u2028full address:s:evil\" /></Node>"),
         L"F\\web: Hostname holds a line break or control character"},
        {"a control character in a folder's name",
         Root(L"<Node Name=\"F\u0085G\" Type=\"Container\"><Node Name=\"w\" Type=\"Connection\" "
              L"Protocol=\"RDP\" Hostname=\"w\" /></Node>"),
         L"Name holds a line break"},
        {"a computer too long for its field",
         Root(L"<Node Name=\"web\" Type=\"Connection\" Protocol=\"RDP\" Hostname=\"" +
              std::wstring(300, L'a') + L"\" />"),
         L"web: Hostname is too long"},
        {"no computer name",
         Root(L"<Node Name=\"web\" Type=\"Connection\" Protocol=\"RDP\" Hostname=\"a b\" />"),
         L"web: Hostname is no computer name"},
        {"a gateway too long for its field",
         Root(L"<Node Name=\"web\" Type=\"Connection\" Protocol=\"RDP\" Hostname=\"web\" "
              L"RDGatewayUsageMethod=\"Always\" RDGatewayHostname=\"" +
              std::wstring(300, L'g') + L"\" />"),
         L"web: RDGatewayHostname is too long"},
        {"a port that is none",
         Root(L"<Node Name=\"web\" Type=\"Connection\" Protocol=\"RDP\" Hostname=\"web\" Port=\"70000\" />"),
         L"web: Port is no port"},
        {"a value of 1 MB",
         Root(L"<Node Name=\"" + std::wstring(1 << 20, L'n') + L"\" Type=\"Container\" />"),
         L"the attribute \"Name\" of <Node> is longer than 8192 characters"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedList list = Read(c.xml);
        EXPECT_NE(std::wstring::npos, list.refused.find(c.refused)) << Narrow(list.refused);
        EXPECT_TRUE(list.accounts.empty());
        EXPECT_TRUE(list.signIns.empty());
    }
}

TEST(MremotengFile, RefusesMoreAccountsThanAListHolds) {
    std::wstring body;
    for (int i = 0; i <= 10000; ++i)
        body += L"<Node Name=\"c\" Type=\"Connection\" Protocol=\"RDP\" Hostname=\"c\" />";
    ImportedList list = Read(Root(body));
    EXPECT_EQ(L"it holds more than 10000 Remote Desktop connections", list.refused);
    EXPECT_TRUE(list.accounts.empty());
}

TEST(MremotengFile, ACancelledReadGivesNothing) {
    std::wstring body;
    for (int i = 0; i < 40; ++i)
        body += L"<Node Name=\"c\" Type=\"Connection\" Protocol=\"RDP\" Hostname=\"c\" />";
    TestContext context;
    context.stopAt = 20;
    ImportedList list = Read(Root(body), context);
    EXPECT_EQ(L"the import was cancelled", list.refused);
    EXPECT_TRUE(list.accounts.empty());
}

TEST(MremotengFile, ReadsTheFileAndRefusesOneTooLarge) {
    TempFolder folder;
    std::wstring path = folder.File(L"confCons.xml");
    WriteBytes(path,
               Narrow(Root(L"<Node Name=\"web\" Type=\"Connection\" Protocol=\"RDP\" Hostname=\"web\" />")));
    TestContext context;
    ImportedList list;
    ASSERT_TRUE(ReadMremotengFile(path.c_str(), list, context));
    EXPECT_EQ(L"confCons.xml", list.source);
    ASSERT_EQ(1u, list.accounts.size());

    std::wstring large = folder.File(L"large.xml");
    {
        UniqueFile file(CreateFileW(large.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        LARGE_INTEGER end;
        end.QuadPart = 64 * 1024 * 1024 + 1;
        ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file.get()));
    }
    ImportedList refused;
    EXPECT_FALSE(ReadMremotengFile(large.c_str(), refused, context));
    EXPECT_EQ(L"the file is larger than 64 MB", refused.refused);
    EXPECT_EQ(L"large.xml", refused.source);
}

} // namespace
