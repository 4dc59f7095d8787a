// Signed connection files as the launch and Export write them: the scope of
// each account of a table, every option on among them, against its literal
// expected names; no line the client counts as secure outside the scope; the
// signature verified over the message a reader rebuilds from the scope, and
// broken by any changed secure line; the drive list as a text line, the
// alternate address, the rest of the file as it is unsigned. Also the key
// kept between launches, a key that would ask for a PIN, and a certificate
// that is gone leaving the file unsigned byte for byte. With
// PELORIN_SIGNED_OUT set, the signed files of the table are also left in that
// folder for the independent check (tests/verify_signed_files.sh).
#include "seams_scope.h"
#include "test_support.h"

#include "certs/signing_certificate.h"
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/handles.h"
#include "ground/text.h"
#include "launch/launch_worker.h"
#include "rdp/connection_file.h"
#include "signing_support.h"
#include "store/account_defaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

namespace {

using signing_test::FileLines;
using signing_test::Lines;

std::wstring OutFolder() {
    wchar_t folder[MAX_PATH] = L"";
    return GetEnvironmentVariableW(L"PELORIN_SIGNED_OUT", folder, MAX_PATH) ? folder : L"";
}

// The keys of the lines the client counts as secure settings: a file that
// holds one of them outside its scope has an invalid signature.
const wchar_t* const kClientSecureKeys[] = {
    L"full address",
    L"alternate full address",
    L"pcb",
    L"use redirection server name",
    L"server port",
    L"negotiate security layer",
    L"enablecredsspsupport",
    L"disableconnectionsharing",
    L"autoreconnection enabled",
    L"gatewayhostname",
    L"gatewayusagemethod",
    L"gatewayprofileusagemethod",
    L"gatewaycredentialssource",
    L"support url",
    L"promptcredentialonce",
    L"require pre-authentication",
    L"pre-authentication server address",
    L"alternate shell",
    L"shell working directory",
    L"remoteapplicationprogram",
    L"remoteapplicationexpandworkingdir",
    L"remoteapplicationmode",
    L"remoteapplicationguid",
    L"remoteapplicationname",
    L"remoteapplicationicon",
    L"remoteapplicationfile",
    L"remoteapplicationfileextensions",
    L"remoteapplicationcmdline",
    L"remoteapplicationexpandcmdline",
    L"prompt for credentials",
    L"authentication level",
    L"audiomode",
    L"redirectdrives",
    L"redirectprinters",
    L"redirectcomports",
    L"redirectsmartcards",
    L"redirectposdevices",
    L"redirectclipboard",
    L"devicestoredirect",
    L"drivestoredirect",
    L"loadbalanceinfo",
    L"redirectdirectx",
    L"rdgiskdcproxy",
    L"kdcproxyname",
    L"eventloguploadaddress",
    L"redirectwebauthn",
    L"enablerdsaadauth",
};

// The scope of an account that shares no device list, runs no program and
// uses no gateway: the lines every file has.
#define PLAIN_SCOPE                                                                                          \
    L"signscope:s:Full Address,Alternate Full Address,AutoReconnection Enabled,GatewayHostname,"             \
    L"GatewayUsageMethod,GatewayProfileUsageMethod,GatewayCredentialsSource,RemoteApplicationMode,"          \
    L"Authentication Level,AudioMode,RedirectDrives,RedirectPrinters,RedirectCOMPorts,RedirectSmartCards,"   \
    L"RedirectPOSDevices,RedirectClipboard,DrivesToRedirect"

struct AccountCase {
    const char* what;
    std::function<void(_ACCOUNT_DATA&)> set;
    const wchar_t* scope;
};

void EveryOptionOn(_ACCOUNT_DATA& a) {
    a.RedirectDevices = 63;
    a.AllowOptions = 255;
    a.RunProgram = 1;
    CopyText(a.ProgramToRun, L"C:\\Tools\\tool.exe /x");
    CopyText(a.ProgramFolder, L"C:\\Tools");
    CopyText(a.User, L"DOMAIN\\someone");
    CopyText(a.PasswordHash, L"01000000D08C9DDF0115D1118C7A00C04FC297EB0");
    a.Reconnect = 1;
    a.RemoteSound = 2;
    a.ServerAuthentication = 1;
    a.DesktopSize = 6;
    a.SmartSizing = 1;
    a.UseGateway = 1;
    CopyText(a.GatewayHostName, L"gateway.example.test:4443");
    a.GatewayBypassLocal = 1;
    a.GatewayCredentialsForComputer = 1;
    a.UseMultimon = 1;
    a.AdministrativeSession = 1;
    a.WebSignIn = 1;
}

#define EVERY_OPTION_SCOPE                                                                                   \
    L"signscope:s:Full Address,Alternate Full Address,AutoReconnection Enabled,GatewayHostname,"             \
    L"GatewayUsageMethod,GatewayProfileUsageMethod,GatewayCredentialsSource,PromptCredentialOnce,"           \
    L"Alternate Shell,Shell Working Directory,RemoteApplicationMode,Authentication Level,AudioMode,"         \
    L"RedirectDrives,RedirectPrinters,RedirectCOMPorts,RedirectSmartCards,RedirectPOSDevices,"               \
    L"RedirectClipboard,DevicesToRedirect,DrivesToRedirect,EnableRdsAadAuth"

const AccountCase kAccounts[] = {
    {"defaults", [](_ACCOUNT_DATA&) {}, PLAIN_SCOPE},
    {"every option on", EveryOptionOn, EVERY_OPTION_SCOPE},
    // The protection goes on the client's command line: the scope stays.
    {"every option on, Remote Credential Guard",
     [](_ACCOUNT_DATA& a) {
         EveryOptionOn(a);
         a.ProtectSignIn = 1;
     },
     EVERY_OPTION_SCOPE},
    {"every option on, restricted administration",
     [](_ACCOUNT_DATA& a) {
         EveryOptionOn(a);
         a.ProtectSignIn = 2;
     },
     EVERY_OPTION_SCOPE},
    {"every option off",
     [](_ACCOUNT_DATA& a) {
         a.RedirectDevices = 0;
         a.AllowOptions = 0;
         a.Reconnect = 0;
         CopyText(a.ComputerName, L"10.1.2.3:3390");
     },
     PLAIN_SCOPE},
    {"web sign-in alone", [](_ACCOUNT_DATA& a) { a.WebSignIn = 1; }, PLAIN_SCOPE L",EnableRdsAadAuth"},
    {"a gateway alone",
     [](_ACCOUNT_DATA& a) {
         a.UseGateway = 1;
         CopyText(a.GatewayHostName, L"gateway.example.test");
     },
     L"signscope:s:Full Address,Alternate Full Address,AutoReconnection Enabled,GatewayHostname,"
     L"GatewayUsageMethod,GatewayProfileUsageMethod,GatewayCredentialsSource,PromptCredentialOnce,"
     L"RemoteApplicationMode,Authentication Level,AudioMode,RedirectDrives,RedirectPrinters,RedirectCOMPorts,"
     L"RedirectSmartCards,RedirectPOSDevices,RedirectClipboard,DrivesToRedirect"},
};

_ACCOUNT_DATA* NewAccount(const wchar_t* name) {
    _ACCOUNT_DATA* account = CreateAccount();
    SetNewAccountDefaults(account);
    CopyText(account->AccountName, name);
    CopyText(account->ComputerName, L"host.example.test");
    return account;
}

std::wstring KeyOf(const std::wstring& line) {
    return line.substr(0, line.find(L':'));
}

class SignedFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { made_ = new signing_test::MadeCertificate(); }
    static void TearDownTestSuite() {
        ForgetSigningKey();
        delete made_;
        made_ = nullptr;
    }
    static signing_test::MadeCertificate* made_;
    test::TempFolder folder;
};
signing_test::MadeCertificate* SignedFiles::made_ = nullptr;

TEST_F(SignedFiles, EverySecureLineIsInsideTheScope) {
    ASSERT_TRUE(made_->get()) << test::Narrow(made_->message);
    std::wstring out = OutFolder();
    int n = 0;
    for (const AccountCase& c : kAccounts) {
        SCOPED_TRACE(c.what);
        _ACCOUNT_DATA* account = NewAccount(L"signed");
        c.set(*account);
        std::wstring plainPath = folder.File((L"plain" + std::to_wstring(n) + L".rdp").c_str());
        std::wstring signedPath =
            (out.empty() ? folder.Path() : out) + L"\\signed" + std::to_wstring(n) + L".rdp";
        ++n;
        ASSERT_TRUE(WriteConnectionFileTo(*account, plainPath.c_str()));
        ASSERT_TRUE(WriteConnectionFileTo(*account, signedPath.c_str(), made_->Thumbprint().c_str()));
        wchar_t failure[kSigningMessageChars];
        EXPECT_FALSE(LastSigningFailure(failure)) << test::Narrow(failure);
        AccountRelease(account);

        std::vector<unsigned char> bytes = test::ReadBytes(signedPath);
        Lines plain = FileLines(test::ReadBytes(plainPath)), lines = FileLines(bytes);
        ASSERT_GE(lines.size(), 3u);
        std::wstring signature = lines.back(), scope = lines[lines.size() - 2];
        EXPECT_EQ(signature.rfind(L"signature:s:", 0), 0u);
        EXPECT_EQ(scope, c.scope);
        lines.resize(lines.size() - 2);

        // No line the client counts as secure stands outside the scope.
        std::set<std::wstring> keys, scoped;
        for (const std::wstring& line : lines)
            EXPECT_TRUE(keys.insert(KeyOf(line)).second) << "one line per key";
        std::wstring names = scope.substr(wcslen(L"signscope:s:")) + L",";
        for (size_t start = 0, end; (end = names.find(L',', start)) != std::wstring::npos; start = end + 1) {
            std::wstring key = names.substr(start, end - start);
            std::transform(key.begin(), key.end(), key.begin(), towlower);
            scoped.insert(key);
        }
        for (const wchar_t* secure : kClientSecureKeys)
            EXPECT_TRUE(!keys.count(secure) || scoped.count(secure))
                << "outside the scope: " << test::Narrow(secure);

        // The signature holds over the message the scope gives, and no
        // longer once any one of its lines is changed.
        std::wstring signer;
        EXPECT_EQ(signing_test::SignedFileProblem(bytes, &signer), "");
        EXPECT_EQ(signer, made_->Thumbprint());
        std::vector<BYTE> der = signing_test::DerOf(signature);
        for (std::wstring& line : lines)
            if (scoped.count(KeyOf(line))) {
                std::wstring was = line;
                line += L"x";
                EXPECT_FALSE(signing_test::Verifies(der, signing_test::MessageFromScope(lines, scope)))
                    << "changed and still valid: " << test::Narrow(was);
                line = was;
            }
        EXPECT_TRUE(signing_test::Verifies(der, signing_test::MessageFromScope(lines, scope)));

        // The rest of the file as unsigned, but for the drive list's type and the alternate address.
        Lines expected;
        for (std::wstring line : plain) {
            if (line.rfind(L"drivestoredirect:i:", 0) == 0)
                line[17] = L's';
            expected.push_back(line);
            if (line.rfind(L"full address:s:", 0) == 0)
                expected.push_back(L"alternate " + line);
        }
        EXPECT_EQ(lines, expected);
    }
}

TEST_F(SignedFiles, CertificateGoneLeavesTheFileUnsignedByteForByte) {
    _ACCOUNT_DATA* account = CreateAccount();
    SetNewAccountDefaults(account);
    CopyText(account->AccountName, L"unsigned");
    CopyText(account->ComputerName, L"host.example.test");
    account->RedirectDevices = 63;
    std::wstring plain = folder.File(L"plain.rdp"), tried = folder.File(L"tried.rdp"),
                 empty = folder.File(L"e.rdp");
    ASSERT_TRUE(WriteConnectionFileTo(*account, plain.c_str()));
    ASSERT_TRUE(WriteConnectionFileTo(*account, empty.c_str(), L""));
    ASSERT_TRUE(WriteConnectionFileTo(*account, tried.c_str(), L"0000000000000000000000000000000000000000"));
    AccountRelease(account);
    EXPECT_EQ(test::ReadBytes(tried), test::ReadBytes(plain));
    EXPECT_EQ(test::ReadBytes(empty), test::ReadBytes(plain));
    wchar_t failure[kSigningMessageChars];
    ASSERT_TRUE(LastSigningFailure(failure));
    EXPECT_NE(std::wstring(failure).find(L"no longer"), std::wstring::npos) << test::Narrow(failure);
    NoteSigningSuccess();
}

// The worker signs silently: a key that would ask for a PIN (here the seam
// that refuses every silent acquisition as such a key does) gives the launch
// its file unsigned, byte for byte, and the reason for the page; Export, at
// a window, lets the key ask and signs.
TEST_F(SignedFiles, KeyThatWouldAskLeavesTheLaunchUnsignedAndTheReasonNoted) {
    ASSERT_TRUE(made_->get()) << test::Narrow(made_->message);
    _ACCOUNT_DATA* account = NewAccount(L"key that asks");
    std::wstring plain = folder.File(L"plain.rdp"), exported = folder.File(L"exported.rdp");
    ASSERT_TRUE(WriteConnectionFileTo(*account, plain.c_str()));
    test::SeamsScope seams([](Seams& s) { s.refuseSilentKeys = true; });
    std::unique_ptr<wchar_t[]> launched;
    WriteConnectionFile(*account, launched, made_->Thumbprint().c_str());
    ASSERT_TRUE(launched);
    EXPECT_EQ(test::ReadBytes(launched.get()), test::ReadBytes(plain)) << "the launch's file goes unsigned";
    wchar_t failure[kSigningMessageChars];
    ASSERT_TRUE(LastSigningFailure(failure));
    EXPECT_EQ(
        std::wstring(failure),
        L"The certificate's private key asks for a PIN or a confirmation, and a connection signs without "
        L"asking (error 0x80090022). Export signs with the key's prompt.");
    ASSERT_TRUE(
        WriteConnectionFileTo(*account, exported.c_str(), made_->Thumbprint().c_str(), KeyPrompt::Allowed));
    EXPECT_EQ(signing_test::SignedFileProblem(test::ReadBytes(exported)), "") << "Export may let the key ask";
    seams.Set([](Seams& s) { s.refuseSilentKeys = false; });

    WriteConnectionFile(*account, launched, made_->Thumbprint().c_str());
    ASSERT_TRUE(launched);
    EXPECT_EQ(signing_test::SignedFileProblem(test::ReadBytes(launched.get())), "");
    EXPECT_FALSE(LastSigningFailure(failure)) << test::Narrow(failure);
    DeleteFileW(launched.get());
    AccountRelease(account);
}

// Takes certificate out of the user's personal store; its key container stays.
void TakeOutOfTheStore(PCCERT_CONTEXT certificate) {
    UniqueCertStore store(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"MY"));
    ASSERT_TRUE(store);
    PCCERT_CONTEXT found = CertFindCertificateInStore(store.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING,
                                                      certificate, nullptr);
    ASSERT_TRUE(found);
    ASSERT_TRUE(CertDeleteCertificateFromStore(found));
    CertControlStore(store.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
}

// The certificate found and checked by one launch serves the next ones with
// no look-up in the store: one taken out of the store after a launch still
// signs. A launch with another thumbprint replaces it, so the first one is
// then looked for again, and is gone.
TEST_F(SignedFiles, KeyIsKeptBetweenLaunchesUntilTheThumbprintChanges) {
    signing_test::MadeCertificate first, second;
    ASSERT_TRUE(first.get()) << test::Narrow(first.message);
    ASSERT_TRUE(second.get()) << test::Narrow(second.message);
    _ACCOUNT_DATA* account = NewAccount(L"kept key");
    std::wstring path = folder.File(L"kept.rdp");
    struct Step {
        const char* what;
        const signing_test::MadeCertificate& certificate;
        bool takeOut; // the certificate leaves the store after this launch
        bool isSigned;
    } steps[] = {
        {"first launch finds it", first, true, true},
        {"kept, though gone from the store", first, false, true},
        {"another certificate", second, false, true},
        {"the first looked for again", first, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(WriteConnectionFileTo(*account, path.c_str(), step.certificate.Thumbprint().c_str()));
        std::wstring signer;
        std::string problem = signing_test::SignedFileProblem(test::ReadBytes(path), &signer);
        wchar_t failure[kSigningMessageChars];
        if (step.isSigned) {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(signer, step.certificate.Thumbprint());
            EXPECT_FALSE(LastSigningFailure(failure)) << test::Narrow(failure);
        } else {
            EXPECT_NE(problem, "");
            ASSERT_TRUE(LastSigningFailure(failure));
            EXPECT_EQ(std::wstring(failure), L"The signing certificate " + step.certificate.Thumbprint() +
                                                 L" is no longer in your personal certificate store.");
        }
        if (step.takeOut)
            TakeOutOfTheStore(step.certificate.get());
    }
    ForgetSigningKey();
    AccountRelease(account);
    NoteSigningSuccess();
}

// A worker that the stop gave up on and that acquires the key only after it
// (its launch began before the stop) still signs its file, but keeps no key:
// with the certificate then taken out of the store, the next launch finds
// none and goes unsigned.
TEST_F(SignedFiles, AKeyAcquiredPastTheStopIsNotKept) {
    signing_test::MadeCertificate made;
    ASSERT_TRUE(made.get()) << test::Narrow(made.message);
    _ACCOUNT_DATA* account = NewAccount(L"past the stop");
    ForgetSigningKey();
    KeyEra began = CurrentKeyEra(); // as a launch takes it at the click
    _DOCKLET_DATA docklet;
    StopLaunches(&docklet, Deadline(0));

    std::unique_ptr<wchar_t[]> late, next;
    WriteConnectionFile(*account, late, made.Thumbprint().c_str(), began);
    ASSERT_TRUE(late);
    std::wstring signer;
    EXPECT_EQ(signing_test::SignedFileProblem(test::ReadBytes(late.get()), &signer), "");
    EXPECT_EQ(signer, made.Thumbprint()) << "the late worker signs its own file";
    TakeOutOfTheStore(made.get());
    WriteConnectionFile(*account, next, made.Thumbprint().c_str(), CurrentKeyEra());
    ASSERT_TRUE(next);
    EXPECT_NE(signing_test::SignedFileProblem(test::ReadBytes(next.get())), "")
        << "no key was kept from the late worker";
    wchar_t failure[kSigningMessageChars];
    EXPECT_TRUE(LastSigningFailure(failure));
    DeleteFileW(late.get());
    DeleteFileW(next.get());
    ForgetSigningKey();
    AccountRelease(account);
    NoteSigningSuccess();
}

} // namespace
