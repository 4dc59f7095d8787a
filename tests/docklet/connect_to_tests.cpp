// Connect to... with a computer typed in: what its connection file carries,
// signed and not, and the line under the list that says so. The dialog is
// opened as the menu's entry opens it and driven from another thread; the
// file is the one the stand-in client received.
#include "certs/signing_certificate.h"
#include "dialog_driver.h"
#include "docklet/connect_to.h"
#include "ground/docklet.h"
#include "ground/text.h"
#include "launch/launch_worker.h"
#include "launch/signed_values.h"
#include "modal.h"
#include "res/resource.h"
#include "sample_docklet.h"
#include "seams_scope.h"
#include "signing_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const wchar_t kPassword[] = L"01000000D08C9DDF0115D1118C7A00C04FC297EB0";

// The current account "Office desk" with every setting that a computer
// receives only by the user's choice: a user name, a saved password, every
// local resource, a start program, a gateway, web sign-in, the
// administrative session and no warning for an unchecked server.
void EverythingOn(_ACCOUNT_DATA& a) {
    CopyText(a.User, L"EXAMPLE\\current-user");
    CopyText(a.PasswordHash, kPassword);
    a.RedirectDevices = 63;
    a.RunProgram = 1;
    CopyText(a.ProgramToRun, L"C:\\Tools\\tool.exe");
    CopyText(a.ProgramFolder, L"C:\\Tools");
    a.UseGateway = 1;
    CopyText(a.GatewayHostName, L"gw.example.test");
    a.WebSignIn = 1;
    a.AdministrativeSession = 1;
    a.ServerAuthentication = 0;
    a.DesktopSize = 4; // 1280 wide; a new account is 1024
}

class TypedComputer : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { made_ = new signing_test::MadeCertificate(); }
    static void TearDownTestSuite() {
        ForgetSigningKey();
        delete made_;
        made_ = nullptr;
    }
    void SetUp() override {
        devhost::ClearCalls();
        window = test::MakeDockletWindow();
        docklet = std::make_unique<test::SampleDocklet>(window);
        docklet->hInstance = test::PelorinDll();
        SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
        // The file stays until the client has read it; the stop ends the wait.
        seams.Set([&](Seams& s) {
            s.launchBeforeStartMs = 50;
            s.launchBeforeDeleteMs = 60000;
        });
    }
    void TearDown() override {
        StopLaunches(docklet.get());
        SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", nullptr);
        docklet.reset();
        devhost::ResetStates();
        DestroyWindow(window);
    }
    // "Mail relay" and "Office desk" (current, set by set), or with current
    // false no current account.
    void AddAccounts(void (*set)(_ACCOUNT_DATA&), bool current = true) {
        docklet->AddAccount(test::AccountBuilder().Name(L"Mail relay").Computer(L"mx1.example.test").Build());
        test::Account office =
            test::AccountBuilder().Name(L"Office desk").Computer(L"desk42.example.test").Build();
        if (set)
            set(*office);
        docklet->AddAccount(std::move(office));
        docklet->CurrentAccount = current ? 1 : -1;
    }

    struct Seen {
        std::wstring note;
        std::wstring label;       // the check box's text
        bool tickShown = false;   // the check box visible
        bool tickEnabled = false; // and enabled
    };
    // Opens Connect to..., types typed, ticks "Use the settings of" when
    // tick, reads the dialog, then presses Enter when connect, else Escape.
    Seen InDialog(const std::wstring& typed, bool tick, bool connect) {
        Seen seen;
        test::WhileModal<int>(
            [&] {
                ConnectToChosen(docklet.get());
                return 0;
            },
            [&] {
                HWND dialog = test::WaitForDialog(L"Connect to", 15000);
                if (!dialog) {
                    ADD_FAILURE() << "Connect to never showed";
                    return;
                }
                HWND box = GetDlgItem(dialog, IDC_CONNECT_TO_TEXT);
                for (wchar_t c : typed)
                    SendMessageW(box, WM_CHAR, c, 1);
                if (tick) {
                    test::SetCheck(dialog, IDC_CONNECT_TO_USE_SETTINGS, true);
                    test::ClickNow(dialog, IDC_CONNECT_TO_USE_SETTINGS);
                }
                HWND check = GetDlgItem(dialog, IDC_CONNECT_TO_USE_SETTINGS);
                seen.note = test::Text(dialog, IDC_CONNECT_TO_NOTE);
                seen.label = test::Text(dialog, IDC_CONNECT_TO_USE_SETTINGS);
                seen.tickShown = IsWindowVisible(check) != FALSE;
                seen.tickEnabled = IsWindowEnabled(check) != FALSE;
                test::PostKey(box, connect ? VK_RETURN : VK_ESCAPE);
                if (!test::WaitUntilGone(dialog, 15000)) {
                    ADD_FAILURE() << "the dialog was left open";
                    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                }
            });
        return seen;
    }
    // The connection file the stand-in client received, as its lines, and
    // into commandLine (when given) the command line it was started with;
    // the client is ended and the launch stopped.
    signing_test::Lines ReceivedFile(std::vector<unsigned char>& bytes, std::wstring* commandLine = nullptr) {
        std::wstring file;
        EXPECT_TRUE(test::PumpUntil(60000, [&] {
            file = test::FirstFileName(records.Path() + L"\\*.rdp");
            return !file.empty() && (bytes = test::ReadBytes(records.File(file.c_str()))).size() > 2;
        })) << "the client never got a connection file";
        if (!file.empty()) {
            DWORD client = wcstoul(file.c_str(), nullptr, 10);
            if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, client)) {
                TerminateProcess(process, 0);
                WaitForSingleObject(process, 10000);
                CloseHandle(process);
            }
            DeleteFileW(records.File(file.c_str()).c_str());
            std::wstring recorded = records.File((std::to_wstring(client) + L".cmdline.txt").c_str());
            if (commandLine) {
                std::vector<unsigned char> text = test::ReadBytes(recorded);
                commandLine->assign(reinterpret_cast<const wchar_t*>(text.data()), text.size() / 2);
            }
            DeleteFileW(recorded.c_str());
        }
        StopLaunches(docklet.get());
        return signing_test::FileLines(bytes);
    }

    static signing_test::MadeCertificate* made_;
    test::TempFolder records;
    HWND window = nullptr;
    std::unique_ptr<test::SampleDocklet> docklet;
    test::SeamsScope seams;
};
signing_test::MadeCertificate* TypedComputer::made_ = nullptr;

const wchar_t kNone[] = L"<no line>";

// Each key's value in lines, or kNone.
std::map<std::wstring, std::wstring> ValuesOf(const signing_test::Lines& lines,
                                              const std::vector<std::wstring>& keys) {
    std::map<std::wstring, std::wstring> values;
    for (const std::wstring& key : keys) {
        values[key] = kNone;
        for (const std::wstring& line : lines)
            if (line.compare(0, key.size() + 1, key + L":") == 0)
                values[key] = line.substr(key.size() + 3); // past "key:t:"
    }
    return values;
}

// What needs the user's consent, and the display setting that goes anyway.
const std::vector<std::wstring> kKeys = {L"full address",         L"username",
                                         L"password 51",          L"redirectdrives",
                                         L"drivestoredirect",     L"redirectclipboard",
                                         L"redirectprinters",     L"redirectcomports",
                                         L"redirectsmartcards",   L"redirectposdevices",
                                         L"devicestoredirect",    L"audiocapturemode",
                                         L"alternate shell",      L"shell working directory",
                                         L"gatewayusagemethod",   L"gatewayhostname",
                                         L"enablerdsaadauth",     L"administrative session",
                                         L"authentication level", L"desktopwidth"};

// The keys' values of a typed computer without the current account's settings.
std::vector<std::wstring> NothingChosen(const wchar_t* width) {
    return {L"fresh-host.example.test:3390",
            L"",
            kNone,
            L"0",
            L"",
            L"0",
            L"0",
            L"0",
            L"0",
            L"0",
            kNone,
            kNone,
            kNone,
            kNone,
            L"4",
            L"",
            kNone,
            kNone,
            L"2",
            width};
}

const wchar_t kNoteWithout[] =
    L"Connect starts fresh-host.example.test:3390 with the display, sound, experience and keyboard settings "
    L"of "
    L"\x201COffice desk\x201D: no user name or password, no gateway, nothing shared, no start program. "
    L"Nothing is stored.";
const wchar_t kNoteWith[] =
    L"Connect starts fresh-host.example.test:3390 with every setting of \x201COffice desk\x201D: its user "
    L"name and saved password, web sign-in, the administrative session, its gateway gw.example.test, sharing "
    L"drives, the clipboard, "
    L"printers, ports, smart cards and devices, its start program. Nothing is stored.";

TEST_F(TypedComputer, TheFileCarriesOnlyWhatTheLineSays) {
    ASSERT_TRUE(made_->get()) << test::Narrow(made_->message);
    struct Case {
        const char* what;
        bool current, tick, signing;
        const wchar_t* note;
        std::vector<std::wstring> values; // kKeys' values
        const wchar_t* scope;             // of the signed file
    };
    const wchar_t* plainScope =
        L"signscope:s:Full Address,Alternate Full Address,AutoReconnection Enabled,GatewayHostname,"
        L"GatewayUsageMethod,GatewayProfileUsageMethod,GatewayCredentialsSource,RemoteApplicationMode,"
        L"Authentication Level,AudioMode,RedirectDrives,RedirectPrinters,RedirectCOMPorts,RedirectSmartCards,"
        L"RedirectPOSDevices,RedirectClipboard,DrivesToRedirect";
    const wchar_t* everythingScope =
        L"signscope:s:Full Address,Alternate Full Address,AutoReconnection Enabled,GatewayHostname,"
        L"GatewayUsageMethod,GatewayProfileUsageMethod,GatewayCredentialsSource,PromptCredentialOnce,"
        L"Alternate Shell,Shell Working Directory,RemoteApplicationMode,Authentication Level,AudioMode,"
        L"RedirectDrives,RedirectPrinters,RedirectCOMPorts,RedirectSmartCards,RedirectPOSDevices,"
        L"RedirectClipboard,DevicesToRedirect,DrivesToRedirect,EnableRdsAadAuth";
    const std::vector<std::wstring> everything = {L"fresh-host.example.test:3390",
                                                  L"EXAMPLE\\current-user",
                                                  kPassword,
                                                  L"1",
                                                  L"*",
                                                  L"1",
                                                  L"1",
                                                  L"1",
                                                  L"1",
                                                  L"0",
                                                  L"*",
                                                  kNone,
                                                  L"C:\\Tools\\tool.exe",
                                                  L"C:\\Tools",
                                                  L"1",
                                                  L"gw.example.test",
                                                  L"1",
                                                  L"1",
                                                  L"0",
                                                  L"1280"};
    const Case cases[] = {
        {"not ticked", true, false, false, kNoteWithout, NothingChosen(L"1280"), nullptr},
        {"ticked", true, true, false, kNoteWith, everything, nullptr},
        {"no current account", false, false, false,
         L"Connect starts fresh-host.example.test:3390 with a new account's display, sound, experience and "
         L"keyboard "
         L"settings: no user name or password, no gateway, nothing shared, no start program. Nothing is "
         L"stored.",
         NothingChosen(L"1024"), nullptr},
        {"not ticked, signed", true, false, true, kNoteWithout, NothingChosen(L"1280"), plainScope},
        {"ticked, signed", true, true, true, kNoteWith, everything, everythingScope},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseAccounts(docklet.get());
        AddAccounts(EverythingOn, c.current);
        CopyText(docklet->SigningCertificate, c.signing ? made_->Thumbprint().c_str() : L"");
        // A typed computer is signed only once the user has seen the current
        // account's values, as in a review before its first signed launch.
        if (c.signing && c.current)
            NoteValuesReviewed(*docklet->AccountList[1], docklet->SignIns);
        Seen seen = InDialog(L"fresh-host.example.test:3390", c.tick, true);
        EXPECT_EQ(seen.note, c.note);
        std::vector<unsigned char> bytes;
        signing_test::Lines lines = ReceivedFile(bytes);
        ASSERT_FALSE(lines.empty());
        std::map<std::wstring, std::wstring> values = ValuesOf(lines, kKeys);
        for (size_t k = 0; k < kKeys.size(); ++k)
            EXPECT_EQ(values[kKeys[k]], c.values[k]) << test::Narrow(kKeys[k]);
        if (c.signing) {
            EXPECT_EQ(signing_test::SignedFileProblem(bytes), "");
            EXPECT_EQ(lines[lines.size() - 2], c.scope);
        } else {
            EXPECT_EQ(lines.back().rfind(L"signature:s:", 0), std::wstring::npos) << "unsigned";
        }
        // Nothing stored: the same two accounts, the current one as it was.
        ASSERT_EQ(docklet->AccountList.GetCount(), 2u);
        EXPECT_STREQ(docklet->AccountList[1]->ComputerName, L"desk42.example.test");
        EXPECT_STREQ(docklet->AccountList[1]->User, L"EXAMPLE\\current-user");
        EXPECT_EQ(docklet->CurrentAccount, c.current ? 1 : -1);
    }
}

// The current account's sign-in protection goes to a typed computer only
// with its settings: unticked, the client gets no switch (there is no
// sign-in to protect); ticked, the account's switch follows the file, the
// file holds its user name and no password, and the line names the mode.
TEST_F(TypedComputer, TheProtectionGoesOnlyWithTheAccountsSettings) {
    const struct {
        int mode;
        bool tick;
        const wchar_t* afterFile; // the command line past the file's closing quote
        const wchar_t* user;
        const wchar_t* note;
    } cases[] = {
        {1, false, L"", L"",
         L"Connect starts fresh-host.example.test:3390 with the display, sound, experience and keyboard "
         L"settings of \x201COffice desk\x201D: no user name or password, no gateway, nothing shared, no "
         L"start "
         L"program. Nothing is stored."},
        {1, true, L" /remoteGuard", L"EXAMPLE\\current-user",
         L"Connect starts fresh-host.example.test:3390 with every setting of \x201COffice desk\x201D: its "
         L"user "
         L"name and no password, Remote Credential Guard, no gateway, nothing shared, no start program. "
         L"Nothing is stored."},
        {2, true, L" /restrictedAdmin", L"EXAMPLE\\current-user",
         L"Connect starts fresh-host.example.test:3390 with every setting of \x201COffice desk\x201D: its "
         L"user "
         L"name and no password, restricted administration, no gateway, nothing shared, no start program. "
         L"Nothing is stored."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << (c.tick ? " ticked" : " not ticked"));
        ReleaseAccounts(docklet.get());
        AddAccounts([](_ACCOUNT_DATA& a) {
            CopyText(a.User, L"EXAMPLE\\current-user");
            CopyText(a.PasswordHash, kPassword);
            a.RedirectDevices = 0;
        });
        docklet->AccountList[1]->ProtectSignIn = c.mode;
        EXPECT_EQ(InDialog(L"fresh-host.example.test:3390", c.tick, true).note, c.note);
        std::vector<unsigned char> bytes;
        std::wstring commandLine;
        signing_test::Lines lines = ReceivedFile(bytes, &commandLine);
        size_t close = commandLine.rfind(L'"');
        ASSERT_NE(close, std::wstring::npos) << test::Narrow(commandLine);
        EXPECT_EQ(commandLine.substr(close + 1), c.afterFile) << test::Narrow(commandLine);
        std::map<std::wstring, std::wstring> values = ValuesOf(lines, {L"username", L"password 51"});
        EXPECT_EQ(values[L"username"], c.user);
        EXPECT_EQ(values[L"password 51"], kNone);
        EXPECT_EQ(docklet->AccountList[1]->ProtectSignIn, c.mode) << "the account keeps its mode";
    }
}

// A current account that signs in with a shared sign-in: unticked, the typed
// computer gets neither the sign-in's user nor its password; ticked, both.
TEST_F(TypedComputer, ASharedSignInGoesOnlyWithTheAccountsSettings) {
    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "ticked" : "not ticked");
        ReleaseAccounts(docklet.get());
        AddAccounts([](_ACCOUNT_DATA& a) {
            CopyText(a.SignIn, L"Ops");
            a.RedirectDevices = 0;
        });
        docklet->SignIns.assign(1, SignInSettings{});
        CopyText(docklet->SignIns[0].Name, L"Ops");
        CopyText(docklet->SignIns[0].User, L"admin");
        CopyText(docklet->SignIns[0].Domain, L"CORP");
        CopyText(docklet->SignIns[0].PasswordHash, kPassword);
        std::wstring note = InDialog(L"fresh-host.example.test:3390", tick, true).note;
        EXPECT_EQ(note.find(L"\x201COps\x201D") != std::wstring::npos, tick) << test::Narrow(note);
        std::vector<unsigned char> bytes;
        signing_test::Lines lines = ReceivedFile(bytes);
        std::map<std::wstring, std::wstring> values = ValuesOf(lines, {L"username", L"password 51"});
        EXPECT_EQ(values[L"username"], tick ? L"CORP\\admin" : L"");
        EXPECT_EQ(values[L"password 51"], tick ? kPassword : kNone);
        EXPECT_STREQ(docklet->AccountList[1]->SignIn, L"Ops") << "the account keeps its sign-in";
    }
    docklet->SignIns.clear();
}

TEST_F(TypedComputer, TheLineNamesWhatGoesAndTheTickOffersTheCurrentAccount) {
    struct Case {
        const char* what;
        void (*set)(_ACCOUNT_DATA&);
        const wchar_t* typed;
        bool tick;
        const wchar_t* note;
        bool tickEnabled;
    };
    const Case cases[] = {
        {"user name alone",
         [](_ACCOUNT_DATA& a) {
             CopyText(a.User, L"someone");
             a.RedirectDevices = 0;
         },
         L"10.0.0.7", true,
         L"Connect starts 10.0.0.7 with every setting of \x201COffice desk\x201D: its user name and no "
         L"password, no gateway, nothing shared, no start program. Nothing is stored.",
         true},
        {"a new account's sharing",
         [](_ACCOUNT_DATA& a) {
             CopyText(a.PasswordHash, kPassword);
             a.RedirectDevices = 9;
         },
         L"[::1]:3390", true,
         L"Connect starts [::1]:3390 with every setting of \x201COffice desk\x201D: its saved password and "
         L"no "
         L"user name, no gateway, sharing the clipboard and printers, no start program. Nothing is stored.",
         true},
        {"ticked, then an account chosen", EverythingOn, L"Office desk", true,
         L"Connect starts \x201COffice desk\x201D, which becomes the current account.", false},
        {"no computer", EverythingOn, L"not a computer!", false,
         L"No account matches, and this is no computer name.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseAccounts(docklet.get());
        AddAccounts(c.set);
        Seen seen = InDialog(c.typed, c.tick, false);
        EXPECT_EQ(seen.note, c.note);
        EXPECT_EQ(seen.label, L"&Use the settings of \x201COffice desk\x201D");
        EXPECT_TRUE(seen.tickShown);
        EXPECT_EQ(seen.tickEnabled, c.tickEnabled);
    }
    // No current account: nothing to offer; a name's "&" shows as written.
    ReleaseAccounts(docklet.get());
    AddAccounts(nullptr, false);
    EXPECT_FALSE(InDialog(L"fresh-host", false, false).tickShown);
    CopyText(docklet->AccountList[0]->AccountName, L"R&D lab, the long name of a computer room upstairs");
    docklet->CurrentAccount = 0;
    EXPECT_EQ(InDialog(L"fresh-host", false, false).label,
              L"&Use the settings of \x201CR&&D lab, the long name of a computer...\x201D");
    EXPECT_TRUE(devhost::CallsNamed("DockletDoAttentionAnimation").empty()) << "Escape connects nothing";
}

} // namespace
