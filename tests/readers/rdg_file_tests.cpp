// Reading Remote Desktop Connection Manager files: small hand-written .rdg
// files, each account written out as the fields that differ from a new
// account's, every skip and every refusal with its words.
#include "test_support.h"

#include "account_builder.h"
#include "deep_groups.h"
#include "ground/account.h"
#include "readers/rdg_file.h"
#include "skipped_entries.h"
#include "store/password.h"

#include <gtest/gtest.h>

#include <wincrypt.h>

#include <map>
#include <string>
#include <vector>

namespace {

using test::Skipped;

using Fields = std::map<std::string, std::wstring>;

Fields Describe(const _ACCOUNT_DATA& a) {
    auto n = [](int value) { return std::to_wstring(value); };
    return {{"AccountName", a.AccountName},
            {"ComputerName", a.ComputerName},
            {"Port", n(a.Port)},
            {"User", a.User},
            {"HasPassword", a.PasswordHash[0] ? L"1" : L"0"},
            {"Group", a.Group},
            {"SignIn", a.SignIn},
            {"DesktopSize", n(a.DesktopSize)},
            {"DesktopBpp", n(a.DesktopBpp)},
            {"RemoteSound", n(a.RemoteSound)},
            {"ApplyKeys", n(a.ApplyKeys)},
            {"RedirectDevices", n(a.RedirectDevices)},
            {"RunProgram", n(a.RunProgram)},
            {"ProgramToRun", a.ProgramToRun},
            {"ProgramFolder", a.ProgramFolder},
            {"ServerAuthentication", n(a.ServerAuthentication)},
            {"UseGateway", n(a.UseGateway)},
            {"GatewayHostName", a.GatewayHostName},
            {"GatewayBypassLocal", n(a.GatewayBypassLocal)},
            {"GatewayLogonMethod", n(a.GatewayLogonMethod)},
            {"GatewayCredentialsForComputer", n(a.GatewayCredentialsForComputer)},
            {"AdministrativeSession", n(a.AdministrativeSession)}};
}

// A new account's fields with changes, as an imported server's are expected.
Fields NewWith(const Fields& changes) {
    Fields fields = Describe(*test::AccountBuilder().Build());
    for (const auto& change : changes) {
        EXPECT_TRUE(fields.count(change.first)) << change.first;
        fields[change.first] = change.second;
    }
    return fields;
}

// What a server gets when its file says nothing but its name: the program's
// defaults (port 3389, the clipboard alone shared, warnings, 1024 x 768 in
// 24 bits, keys in full screen only, sound brought here).
Fields Plain(const std::wstring& name, Fields changes = {}) {
    Fields fields = {{"AccountName", name},
                     {"ComputerName", name},
                     {"Port", L"3389"},
                     {"RedirectDevices", L"8"},
                     {"ServerAuthentication", L"2"},
                     {"DesktopSize", L"2"},
                     {"DesktopBpp", L"3"},
                     {"ApplyKeys", L"2"},
                     {"RemoteSound", L"0"}};
    for (const auto& change : changes)
        fields[change.first] = change.second;
    return NewWith(fields);
}

class Context : public ImportContext {
  public:
    bool Continue(unsigned, unsigned) override { return ++calls <= allowed; }
    bool AskFilePassword(const wchar_t*, bool, std::wstring&) override {
        ADD_FAILURE() << "an .rdg file has no password of its own";
        return false;
    }
    unsigned calls = 0;
    unsigned allowed = 1000000;
};

std::wstring File(const std::wstring& body) {
    return L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RDCMan programVersion=\"2.90\" "
           L"schemaVersion=\"3\">\n"
           L"<file>\n<credentialsProfiles "
           L"/>\n<properties><expanded>True</expanded><name>Lab</name></properties>\n" +
           body + L"\n</file>\n<connected />\n<favorites />\n<recentlyUsed />\n</RDCMan>\n";
}

std::wstring Server(const std::wstring& name, const std::wstring& blocks = L"",
                    const std::wstring& display = L"") {
    return L"<server><properties>" +
           (display.empty() ? L"" : L"<displayName>" + display + L"</displayName>") + L"<name>" + name +
           L"</name><comment>any\nnotes</comment></properties>" + blocks + L"</server>";
}

std::wstring GroupOf(const std::wstring& name, const std::wstring& body) {
    return L"<group><properties><expanded>False</expanded><name>" + name + L"</name></properties>" + body +
           L"</group>";
}

struct Read {
    bool ok = false;
    ImportedList list;
};

Read ReadText(const std::wstring& text, Context& context) {
    test::TempFolder folder;
    std::wstring path = folder.File(L"servers.rdg");
    test::WriteBytes(path, test::Narrow(text));
    Read read;
    read.ok = ReadRdgFile(path.c_str(), read.list, context);
    return read;
}

Read ReadText(const std::wstring& text) {
    Context context;
    return ReadText(text, context);
}

std::wstring Protected(const std::wstring& password) {
    DATA_BLOB in{static_cast<DWORD>(password.size() * sizeof(wchar_t)),
                 reinterpret_cast<BYTE*>(const_cast<wchar_t*>(password.data()))};
    DATA_BLOB out{};
    EXPECT_TRUE(CryptProtectData(&in, L"", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    DWORD chars = 0;
    CryptBinaryToStringW(out.pbData, out.cbData, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, nullptr, &chars);
    std::wstring text(chars, L'\0');
    CryptBinaryToStringW(out.pbData, out.cbData, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, &text[0], &chars);
    text.resize(chars);
    LocalFree(out.pbData);
    return text;
}

std::wstring Unprotected(const wchar_t* hash) {
    wchar_t plain[kPasswordChars] = L"";
    UnprotectPassword(plain, hash);
    return plain;
}

const wchar_t kEveryBlock[] =
    L"<logonCredentials inherit=\"None\"><profileName scope=\"Local\">Custom</profileName>"
    L"<userName>ann</userName><password /><domain>CORP</domain></logonCredentials>"
    L"<connectionSettings inherit=\"None\"><connectToConsole>True</connectToConsole>"
    L"<startProgram>C:\\Tools\\run.exe</startProgram><workingDir>C:\\Tools</workingDir><port>3390</port>"
    L"<loadBalanceInfo /></connectionSettings>"
    L"<gatewaySettings inherit=\"None\"><enabled>True</enabled><hostName>gw.corp.example</hostName>"
    L"<logonMethod>SmartCard</logonMethod><localBypass>False</localBypass><credSharing>False</credSharing>"
    L"<profileName scope=\"Local\">Custom</profileName><userName /><password /><domain /></gatewaySettings>"
    L"<remoteDesktop inherit=\"None\"><sameSizeAsClientArea>False</sameSizeAsClientArea>"
    L"<fullScreen>False</fullScreen><colorDepth>16</colorDepth><size>1280 x 1024</size></remoteDesktop>"
    L"<localResources inherit=\"None\"><audioRedirection>NoSound</audioRedirection>"
    L"<audioRedirectionQuality>Dynamic</audioRedirectionQuality>"
    L"<audioCaptureRedirection>DoNotRecord</audioCaptureRedirection><keyboardHook>Remote</keyboardHook>"
    L"<redirectClipboard>False</redirectClipboard><redirectDrives>True</redirectDrives><redirectDrivesList />"
    L"<redirectPrinters>True</redirectPrinters><redirectPorts>True</redirectPorts>"
    L"<redirectSmartCards>True</redirectSmartCards><redirectPnpDevices>True</redirectPnpDevices>"
    L"</localResources><securitySettings inherit=\"None\"><authentication>Required</authentication>"
    L"</securitySettings><displaySettings "
    L"inherit=\"None\"><thumbnailScale>1</thumbnailScale></displaySettings>";

TEST(RdgFile, EverySettingOfAServerComesIntoItsAccount) {
    Read read = ReadText(File(Server(L"web01.corp.example", kEveryBlock, L"Web & one") + Server(L"bare")));
    ASSERT_TRUE(read.ok) << test::Narrow(read.list.refused);
    EXPECT_EQ(read.list.source, L"servers.rdg");
    ASSERT_EQ(read.list.accounts.size(), 2u);
    EXPECT_EQ(Describe(*read.list.accounts[0]),
              NewWith({{"AccountName", L"Web & one"},
                       {"ComputerName", L"web01.corp.example:3390"},
                       {"Port", L"3390"},
                       {"User", L"CORP\\ann"},
                       {"AdministrativeSession", L"1"},
                       {"RunProgram", L"1"},
                       {"ProgramToRun", L"C:\\Tools\\run.exe"},
                       {"ProgramFolder", L"C:\\Tools"},
                       {"UseGateway", L"1"},
                       {"GatewayHostName", L"gw.corp.example"},
                       {"GatewayLogonMethod", L"1"},
                       {"GatewayBypassLocal", L"0"},
                       {"GatewayCredentialsForComputer", L"0"},
                       {"DesktopSize", L"4"},
                       {"DesktopBpp", L"2"},
                       {"RemoteSound", L"2"},
                       {"ApplyKeys", L"1"},
                       {"RedirectDevices", L"55"}, // printers, ports, smart cards, drives, devices
                       {"ServerAuthentication", L"1"}}));
    EXPECT_EQ(Describe(*read.list.accounts[1]), Plain(L"bare"));
    EXPECT_TRUE(read.list.skipped.empty());
    EXPECT_TRUE(read.list.signIns.empty());
}

TEST(RdgFile, SettingsComeFromTheNearestGroupAboveThenTheFileThenTheProgram) {
    const std::wstring fileBlocks =
        L"<localResources inherit=\"None\"><redirectClipboard>False</redirectClipboard>"
        L"<redirectPrinters>True</redirectPrinters></localResources>"
        L"<securitySettings inherit=\"None\"><authentication>None</authentication></securitySettings>";
    const std::wstring groupBlocks =
        L"<securitySettings inherit=\"None\"><authentication>Required</authentication></securitySettings>"
        L"<logonCredentials inherit=\"None\"><profileName scope=\"Local\">Custom</profileName>"
        L"<userName>ops@corp.example</userName><domain>IGNORED</domain></logonCredentials>";
    const std::wstring subBlocks =
        L"<connectionSettings inherit=\"None\"><port>3391</port></connectionSettings>"
        L"<localResources inherit=\"None\"><keyboardHook>Local</keyboardHook></localResources>";
    // inherit="FromParent" takes nothing of its own values; a block with no
    // attribute and no values inherits too.
    const std::wstring fromParent =
        L"<securitySettings inherit=\"FromParent\"><authentication>None</authentication></securitySettings>"
        L"<connectionSettings />";
    std::wstring body = fileBlocks + Server(L"top") +
                        GroupOf(L"Ops", groupBlocks + Server(L"mid", fromParent) +
                                            GroupOf(L"Deep", subBlocks + Server(L"low")));
    Read read = ReadText(File(body));
    ASSERT_TRUE(read.ok) << test::Narrow(read.list.refused);
    ASSERT_EQ(read.list.accounts.size(), 3u);
    EXPECT_EQ(Describe(*read.list.accounts[0]),
              Plain(L"top", {{"RedirectDevices", L"1"}, {"ServerAuthentication", L"0"}}));
    EXPECT_EQ(Describe(*read.list.accounts[1]), Plain(L"mid", {{"RedirectDevices", L"1"},
                                                               {"ServerAuthentication", L"1"},
                                                               {"User", L"ops@corp.example"},
                                                               {"Group", L"Ops"}}));
    // Its own resources block says nothing of the clipboard: the program's
    // default, not the file's, holds for it.
    EXPECT_EQ(Describe(*read.list.accounts[2]), Plain(L"low", {{"ComputerName", L"low:3391"},
                                                               {"Port", L"3391"},
                                                               {"ApplyKeys", L"0"},
                                                               {"RedirectDevices", L"8"},
                                                               {"ServerAuthentication", L"1"},
                                                               {"User", L"ops@corp.example"},
                                                               {"Group", L"Ops\\Deep"}}));
}

TEST(RdgFile, GroupsNestAsPathsAndSavedSearchesAndListsAfterTheFileBringNothing) {
    const std::wstring longName(600, L'g');
    std::wstring body =
        GroupOf(L"A", GroupOf(L"B\\C", GroupOf(L"D", Server(L"d1")))) +
        L"<smartGroup><properties><name>Search</name></properties><ruleGroup operator=\"All\"><rule>"
        L"<property>DisplayName</property><operator>Matches</operator><value>d</value></rule></ruleGroup>"
        L"</smartGroup>" +
        GroupOf(longName, Server(L"l1", L"", std::wstring(300, L'n')));
    std::wstring text = File(body);
    text.insert(text.find(L"<favorites />"), L"<favorites><server ref=\"d1\"/></favorites>");
    Read read = ReadText(text);
    ASSERT_TRUE(read.ok) << test::Narrow(read.list.refused);
    ASSERT_EQ(read.list.accounts.size(), 2u);
    EXPECT_STREQ(read.list.accounts[0]->Group, L"A\\B/C\\D") << "a '\\' inside a name makes no level";
    EXPECT_EQ(read.list.accounts[1]->Group, std::wstring(511, L'g')) << "a group is cut to its field";
    EXPECT_EQ(read.list.accounts[1]->AccountName, std::wstring(255, L'n')) << "shown names are cut";
}

TEST(RdgFile, DeepGroupsKeepTheLevelsAndCharactersAGroupPathHolds) {
    for (const test::DeepGroups& c : test::DeepGroupCases()) {
        SCOPED_TRACE(c.name);
        std::wstring body = Server(L"deep");
        for (size_t i = c.folders.size(); i-- > 0;)
            body = GroupOf(c.folders[i], body);
        Read read = ReadText(File(body));
        ASSERT_TRUE(read.ok) << test::Narrow(read.list.refused);
        ASSERT_EQ(read.list.accounts.size(), 1u);
        EXPECT_EQ(read.list.accounts[0]->Group, c.group);
    }
}

TEST(RdgFile, CredentialProfilesBecomeSharedSignInsAndCustomOnesTheAccountsOwn) {
    std::wstring password = Protected(L"pr0file pass");
    std::wstring own = Protected(L"own pass");
    std::wstring profiles =
        L"<credentialsProfiles><credentialsProfile inherit=\"None\"><profileName scope=\"Local\">Admins"
        L"</profileName><userName>admin</userName><password>" +
        password +
        L"</password><domain>CORP</domain></credentialsProfile>"
        L"<credentialsProfile inherit=\"None\"><profileName scope=\"Local\">Unused</profileName>"
        L"<userName>x</userName><password /><domain /></credentialsProfile></credentialsProfiles>";
    auto logon = [](const std::wstring& profile, const std::wstring& scope, const std::wstring& rest) {
        return L"<logonCredentials inherit=\"None\"><profileName scope=\"" + scope + L"\">" + profile +
               L"</profileName>" + rest + L"</logonCredentials>";
    };
    std::wstring body = GroupOf(L"Admin", logon(L"Admins", L"Local", L"") + Server(L"a1") + Server(L"a2")) +
                        Server(L"own", logon(L"Custom", L"Local",
                                             L"<userName>me</userName><password>" + own + L"</password>")) +
                        Server(L"global", logon(L"Roaming", L"Global", L""));
    std::wstring text = File(body);
    text.replace(text.find(L"<credentialsProfiles />"), 23, profiles);
    Read read = ReadText(text);
    ASSERT_TRUE(read.ok) << test::Narrow(read.list.refused);
    ASSERT_EQ(read.list.signIns.size(), 1u) << "only a profile in use comes";
    const SignInSettings& signIn = read.list.signIns[0];
    EXPECT_STREQ(signIn.Name, L"Admins");
    EXPECT_STREQ(signIn.User, L"admin");
    EXPECT_STREQ(signIn.Domain, L"CORP");
    EXPECT_EQ(Unprotected(signIn.PasswordHash), L"pr0file pass");
    ASSERT_EQ(read.list.accounts.size(), 4u);
    EXPECT_EQ(Describe(*read.list.accounts[0]), Plain(L"a1", {{"SignIn", L"Admins"}, {"Group", L"Admin"}}));
    EXPECT_EQ(Describe(*read.list.accounts[1]), Plain(L"a2", {{"SignIn", L"Admins"}, {"Group", L"Admin"}}));
    EXPECT_EQ(Describe(*read.list.accounts[2]), Plain(L"own", {{"User", L"me"}, {"HasPassword", L"1"}}));
    EXPECT_EQ(Unprotected(read.list.accounts[2]->PasswordHash), L"own pass");
    EXPECT_EQ(Describe(*read.list.accounts[3]), Plain(L"global"));
    EXPECT_EQ(Skipped(read.list, SkipReason::SettingNotKept),
              std::vector<std::wstring>{
                  L"global: the credential profile \"Roaming\" of the program's own settings"});
}

TEST(RdgFile, WhatAccountsDoNotKeepIsNamedAsSkipped) {
    std::wstring foreign = Protected(L"x");
    foreign[10] = foreign[10] == L'A' ? L'B' : L'A'; // a blob no user can decrypt
    std::wstring body =
        Server(L"pw", L"<logonCredentials inherit=\"None\"><profileName scope=\"Local\">Custom</profileName>"
                      L"<userName>u</userName><password>" +
                          foreign + L"</password></logonCredentials>") +
        Server(L"notb64", L"<logonCredentials inherit=\"None\"><userName>u</userName>"
                          L"<password>not base64!</password></logonCredentials>") +
        Server(L"gw", L"<gatewaySettings inherit=\"None\"><enabled>True</enabled><hostName>gw</hostName>"
                      L"<userName>gwuser</userName><password>abc</password></gatewaySettings>") +
        Server(L"res", L"<localResources inherit=\"None\"><audioCaptureRedirection>Record"
                       L"</audioCaptureRedirection><redirectDrives>True</redirectDrives><redirectDrivesList>"
                       L"<item>C:\\</item><item>D:\\</item></redirectDrivesList></localResources>"
                       L"<connectionSettings inherit=\"None\"><loadBalanceInfo>tsv://ms.1</loadBalanceInfo>"
                       L"</connectionSettings>") +
        Server(L"screen",
               L"<remoteDesktop inherit=\"None\"><size>1920 x 1080</size><colorDepth>8</colorDepth>"
               L"</remoteDesktop><securitySettings inherit=\"None\"><authentication>Sometimes"
               L"</authentication></securitySettings>") +
        Server(L"window", L"<remoteDesktop inherit=\"None\"><sameSizeAsClientArea>True</sameSizeAsClientArea>"
                          L"</remoteDesktop>");
    Read read = ReadText(File(body));
    ASSERT_TRUE(read.ok) << test::Narrow(read.list.refused);
    EXPECT_EQ(Skipped(read.list, SkipReason::PasswordNotRead),
              (std::vector<std::wstring>{L"pw: its password", L"notb64: its password"}));
    EXPECT_EQ(
        Skipped(read.list, SkipReason::SettingNotKept),
        (std::vector<std::wstring>{L"gw: its gateway's own credentials", L"res: load balancing information",
                                   L"res: audio capture \"Record\"",
                                   L"res: the drives C:\\, D:\\ (only all drives or none can be shared)",
                                   L"screen: screen size 1920 x 1080, taken as 1680 by 1050 pixels",
                                   L"screen: authentication \"Sometimes\"",
                                   L"window: a screen the size of the program's window"}));
    ASSERT_EQ(read.list.accounts.size(), 6u);
    EXPECT_EQ(Describe(*read.list.accounts[0]), Plain(L"pw", {{"User", L"u"}}));
    EXPECT_EQ(Describe(*read.list.accounts[2]), Plain(L"gw", {{"UseGateway", L"1"},
                                                              {"GatewayHostName", L"gw"},
                                                              {"GatewayBypassLocal", L"1"},
                                                              {"GatewayLogonMethod", L"2"},
                                                              {"GatewayCredentialsForComputer", L"1"}}));
    EXPECT_EQ(Describe(*read.list.accounts[3]), Plain(L"res")) << "some drives are none";
    EXPECT_EQ(Describe(*read.list.accounts[4]),
              Plain(L"screen", {{"DesktopSize", L"5"}, {"DesktopBpp", L"0"}}));
}

std::wstring Repeated(const std::wstring& part, size_t times) {
    std::wstring text;
    for (size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

struct Refused {
    const char* what;
    std::wstring text;
    std::wstring refusal;
};

TEST(RdgFile, AFileThatCannotBeStoredAsGivenIsRefusedWholeNamingWhatIsWrong) {
    std::wstring deep = Repeated(L"<group>", 100000) + Repeated(L"</group>", 100000);
    const Refused cases[] = {
        {"schema 1",
         L"<RDCMan schemaVersion=\"1\" "
         L"programVersion=\"2.2\"><file><server><name>a</name></server></file></RDCMan>",
         L"line 1: the file is of schema 1, written by version 2.2 of Remote Desktop Connection Manager, "
         L"which "
         L"Pelorin does not read (it reads schema 3: save the file in version 2.7 or later)"},
        {"another file", L"<confCons/>", L"line 1: the file is no Remote Desktop Connection Manager file"},
        {"a line break in a computer", File(L"\n" + Server(L"we&#x2028;b")),
         L"line 7: the server \"we\u2028b\": its name holds a line break or control character"},
        {"a line break in a user",
         File(Server(L"a",
                     L"<logonCredentials inherit=\"None\"><userName>u\nv</userName></logonCredentials>")),
         L"line 6: the server \"a\": its user name holds a line break or control character"},
        {"a computer too long", File(Server(std::wstring(254, L'c'))),
         L"line 6: the server \"" + std::wstring(254, L'c') +
             L"\": its computer is longer than 253 characters"},
        {"a gateway too long",
         File(Server(L"a", L"<gatewaySettings inherit=\"None\"><enabled>True</enabled><hostName>" +
                               std::wstring(254, L'g') + L"</hostName></gatewaySettings>")),
         L"line 6: the server \"a\": its gateway is longer than 253 characters"},
        {"no computer name", File(Server(L"a b")),
         L"line 6: the server \"a b\": its computer \"a b\" is no computer name"},
        {"too many servers",
         File(Repeated(L"<server><properties><name>s</name></properties></server>", 10001)),
         L"line 6: the file holds more than 10000 servers"},
        {"100,000 nested groups", File(deep), L"line 6: the file nests deeper than 64 levels"},
        {"an entity bomb",
         L"<?xml version=\"1.0\"?><!DOCTYPE RDCMan [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
         L"\"&a;&a;&a;&a;&a;\">]>"
         L"<RDCMan schemaVersion=\"3\"><file>&b;</file></RDCMan>",
         L"line 1: the file holds a document type definition, which Pelorin does not read"},
        {"a truncated file", File(Server(L"a")).substr(0, File(Server(L"a")).find(L"<name>a") + 7),
         L"the file ends in the middle of its XML"},
        {"a huge value", File(Server(L"a", L"", std::wstring(9000, L'n'))),
         L"line 6: the text of <displayName> is longer than 8192 characters"},
    };
    for (const Refused& c : cases) {
        Read read = ReadText(c.text);
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_EQ(read.list.refused, c.refusal) << c.what;
        EXPECT_TRUE(read.list.accounts.empty() && read.list.signIns.empty() && read.list.skipped.empty())
            << c.what;
    }
}

TEST(RdgFile, ACancelRefusesTheFileAsCancelled) {
    Context context;
    context.allowed = 2;
    Read read =
        ReadText(File(Repeated(L"<server><properties><name>s</name></properties></server>", 500)), context);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.list.refused, L"cancelled");
    EXPECT_TRUE(read.list.accounts.empty());
    EXPECT_EQ(context.calls, 3u) << "the reader stops at the first no";
}

} // namespace
