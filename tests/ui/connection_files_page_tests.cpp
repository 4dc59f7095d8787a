// The Connection Files page and the steps it offers: the two forms of a
// certificate's entry in the publisher policy, the machine's list as the
// system's registry tool rewrites it (the start with administrator rights
// goes through the test's seam, in the docklet's code linked into the test
// program), what the page says the client will show for each state of the
// stores and the policy values (through the real DLL), choosing, making or
// replacing a certificate, and a click whose file cannot be signed. Policy
// values and store entries a test writes in the Wine prefix are put back as
// they were when it ends. "Open without a warning..." has its own file.
#include "connection_files_support.h"
#include "docklet_exports.h"
#include "ground/handles.h"
#include "ground/text.h"
#include "process_usage.h"
#include "rdp/connection_file.h"
#include "res/resource.h"
#include "sample_docklet.h"
#include "signing_support.h"
#include "store/settings_file.h"
#include "ui/settings_sheet.h"
#include "ui_support.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>
#include <set>

namespace {

using test::ConfiguredDocklet;

using connection_files_test::ClipboardText;
using connection_files_test::kConnectionFilesPage;
using connection_files_test::kKnownSha1;
using connection_files_test::kKnownSha256;
using connection_files_test::KnownCertificate;
using connection_files_test::KnownThumbprints;
using connection_files_test::kRegistryTool;
using connection_files_test::PolicyValue;
using connection_files_test::RecordedStarts;
using connection_files_test::RegistryToolArguments;
using connection_files_test::SameText;
using connection_files_test::StartRecord;

TEST(ThumbprintPolicy, BothFormsOfACertificatesThumbprint) {
    // The certificate goes through the real store and back, and the results are compared with text
    // that did not come from the code being tested.
    KnownCertificate known;
    ASSERT_TRUE(known.get());
    PublisherThumbprints thumbprints;
    ASSERT_TRUE(ThumbprintsOf(known.get(), thumbprints));
    EXPECT_STREQ(thumbprints.sha1, kKnownSha1);
    EXPECT_STREQ(thumbprints.sha256, kKnownSha256);
}

// The machine's value, whatever it holds, is rewritten only as a string read
// whole with both forms added to what was there, by the system's registry
// tool with a fixed command line; anything else is left byte for byte, with
// the reason naming the value.
TEST(ThumbprintPolicy, MachineListingKeepsTheAdministratorsListOrWritesNothing) {
    const PublisherThumbprints ours = KnownThumbprints();
    const std::wstring sha1 = kKnownSha1, sha256 = kKnownSha256;
    const std::wstring both = sha1 + L"," + sha256;
    std::wstring large;
    while (large.size() * sizeof(wchar_t) <= 64 * 1024)
        large += L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA,";
    PolicyValue machine(HKEY_LOCAL_MACHINE);
    using Raw = PolicyValue::Raw;
    auto text = [](const std::wstring& value) {
        return Raw{true, REG_SZ, PolicyValue::Bytes(value + L'\0')};
    };
    struct Row {
        const char* what;
        Raw before;
        const wchar_t* written; // the value the tool writes; null: nothing written
        const wchar_t* refusal; // a part of the reason; null: no refusal
    } rows[] = {
        {"absent", Raw{},
         L"409140EC6FA1E98AC367551BA61E2B2E6766450D,"
         L"sha256:0FD86116A3343E60FAEA68D0ED450BEE54B2F0A0290E670ABD3ABB51F7EA84D2",
         nullptr},
        {"empty", text(L""),
         L"409140EC6FA1E98AC367551BA61E2B2E6766450D,"
         L"sha256:0FD86116A3343E60FAEA68D0ED450BEE54B2F0A0290E670ABD3ABB51F7EA84D2",
         nullptr},
        {"only separators", text(L",,"),
         L"409140EC6FA1E98AC367551BA61E2B2E6766450D,"
         L"sha256:0FD86116A3343E60FAEA68D0ED450BEE54B2F0A0290E670ABD3ABB51F7EA84D2",
         nullptr},
        {"ours in lower case with spaces among others",
         text(L"1111111111111111111111111111111111111111, 40 91 40 ec 6f a1 e9 8a c3 67 55 1b a6 1e 2b 2e 67 "
              L"66 "
              L"45 0d"),
         L"1111111111111111111111111111111111111111, 40 91 40 ec 6f a1 e9 8a c3 67 55 1b a6 1e 2b 2e 67 66 "
         L"45 "
         L"0d,sha256:0FD86116A3343E60FAEA68D0ED450BEE54B2F0A0290E670ABD3ABB51F7EA84D2",
         nullptr},
        {"SHA-1 only", text(L"409140EC6FA1E98AC367551BA61E2B2E6766450D"),
         L"409140EC6FA1E98AC367551BA61E2B2E6766450D,"
         L"sha256:0FD86116A3343E60FAEA68D0ED450BEE54B2F0A0290E670ABD3ABB51F7EA84D2",
         nullptr},
        {"sha256 only, in lower case",
         text(L"SHA256:0fd86116a3343e60faea68d0ed450bee54b2f0a0290e670abd3abb51f7ea84d2, "),
         L"SHA256:0fd86116a3343e60faea68d0ed450bee54b2f0a0290e670abd3abb51f7ea84d2,"
         L"409140EC6FA1E98AC367551BA61E2B2E6766450D",
         nullptr},
        {"ours as part of a longer entry", text(L"409140EC6FA1E98AC367551BA61E2B2E6766450D00"),
         L"409140EC6FA1E98AC367551BA61E2B2E6766450D00,409140EC6FA1E98AC367551BA61E2B2E6766450D,"
         L"sha256:0FD86116A3343E60FAEA68D0ED450BEE54B2F0A0290E670ABD3ABB51F7EA84D2",
         nullptr},
        {"both", text(both), nullptr, nullptr},
        {"REG_MULTI_SZ", Raw{true, REG_MULTI_SZ, PolicyValue::Bytes(std::wstring(L"AAAA\0BBBB\0\0", 11))},
         nullptr, L"is a REG_MULTI_SZ value"},
        {"REG_DWORD", Raw{true, REG_DWORD, std::string("\x01\0\0\0", 4)}, nullptr, L"is a REG_DWORD value"},
        {"REG_EXPAND_SZ", Raw{true, REG_EXPAND_SZ, PolicyValue::Bytes(std::wstring(L"AAAA", 5))}, nullptr,
         L"is a REG_EXPAND_SZ value"},
        {"an embedded NUL", Raw{true, REG_SZ, PolicyValue::Bytes(std::wstring(L"AAAA\0BBBB\0", 10))}, nullptr,
         L"NUL character"},
        {"larger than 64 KiB", text(large), nullptr, L"would be longer"},
        {"a quote that would add arguments", text(L"AAAA\" /t REG_DWORD /d \"1"), nullptr,
         L"other than letters, digits, spaces, commas and colons"},
        {"a lone quote", text(L"AAAA\"BBBB"), nullptr,
         L"other than letters, digits, spaces, commas and colons"},
        {"a backslash before the closing quote", text(L"AAAA\\"), nullptr,
         L"other than letters, digits, spaces, commas and colons"},
    };
    RecordedStarts recorded;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        machine.Put(row.before);
        recorded.Clear();
        MachineListing listing = PlanMachineListing(ours);
        DWORD result = ListForMachine(nullptr, listing, ours, nullptr);
        Raw after = machine.Now();
        StartRecord started = recorded.Record();
        if (row.written) {
            EXPECT_EQ(listing.outcome, MachineListing::Write);
            EXPECT_EQ(result, static_cast<DWORD>(ERROR_SUCCESS));
            EXPECT_EQ(started.starts, 1);
            EXPECT_TRUE(SameText(started.program, kRegistryTool)) << test::Narrow(started.program);
            EXPECT_EQ(started.parameters, RegistryToolArguments(row.written));
            EXPECT_TRUE(after.present);
            EXPECT_EQ(after.type, static_cast<DWORD>(REG_SZ));
            EXPECT_EQ(after.bytes, PolicyValue::Bytes(std::wstring(row.written) + L'\0'));
        } else {
            EXPECT_EQ(started.starts, 0) << "nothing is started";
            EXPECT_EQ(after.present, row.before.present);
            EXPECT_EQ(after.type, row.before.type);
            EXPECT_EQ(after.bytes, row.before.bytes) << "the value is left as it was";
            if (row.refusal) {
                EXPECT_EQ(listing.outcome, MachineListing::Refused);
                EXPECT_NE(result, static_cast<DWORD>(ERROR_SUCCESS));
                EXPECT_NE(
                    listing.refusal.find(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Microsoft\\Windows NT\\"
                                         L"Terminal Services\\TrustedCertThumbprints"),
                    std::wstring::npos)
                    << test::Narrow(listing.refusal);
                EXPECT_NE(listing.refusal.find(row.refusal), std::wstring::npos)
                    << test::Narrow(listing.refusal);
            } else {
                EXPECT_EQ(listing.outcome, MachineListing::AlreadyListed);
                EXPECT_EQ(result, static_cast<DWORD>(ERROR_SUCCESS));
            }
        }
    }
}

// The user's trusted roots, with a certificate taken out again at the end.
class TrustedRoot {
  public:
    // Takes out what Remember was told about and does nothing if it was never called. The object
    // trusts nothing itself; the test or the page does that, and a certificate that never reached
    // the roots is simply not found.
    ~TrustedRoot() {
        if (!added_)
            return;
        UniqueCertStore root(
            CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root"));
        PCCERT_CONTEXT found =
            CertFindCertificateInStore(root.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, added_, nullptr);
        if (found)
            CertDeleteCertificateFromStore(found);
        CertControlStore(root.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
    }
    // Keeps the bare pointer without a reference of its own, so the certificate must outlive this
    // object. The tests declare the TrustedRoot after the certificate, which makes it go first.
    void Remember(PCCERT_CONTEXT certificate) { added_ = certificate; }

  private:
    PCCERT_CONTEXT added_ = nullptr;
};

// The tests here write the settings, then call Create, then drive the page through OnPage. Each
// driver closes the sheet itself, with OK where the saved key matters and with Cancel where the
// settings must stay as they are.
class ConnectionFiles : public ConfiguredDocklet {
  protected:
    void SettingsSigningWith(const std::wstring& thumbprint) {
        WriteSettings({"Accounts=0", "SigningCertificate=" + test::Narrow(thumbprint)});
    }
    void OnPage(const std::function<void(HWND sheet, HWND page)>& driver) {
        Configure([&](HWND sheet) {
            test::SelectPage(sheet, kConnectionFilesPage);
            driver(sheet, test::CurrentPage(sheet));
        });
    }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    // Finds a row by the text of column 3, the fourth, which holds the thumbprint. The comparison
    // is exact, so the caller needs the same upper-case form without spaces. Returns -1 when there
    // is no such row, and callers must test for that before using the result as an index.
    static int RowOf(HWND page, const std::wstring& thumbprint) {
        HWND list = GetDlgItem(page, IDC_SIGNING_LIST);
        for (int i = 0, n = ListView_GetItemCount(list); i < n; ++i) {
            wchar_t text[64] = L"";
            ListView_GetItemText(list, i, 3, text, 64);
            if (thumbprint == text)
                return i;
        }
        return -1;
    }
};

TEST_F(ConnectionFiles, PageTellsWhatTheClientShowsForEachState) {
    signing_test::MadeCertificate made;
    ASSERT_TRUE(made.get()) << test::Narrow(made.message);
    std::wstring thumbprint = made.Thumbprint();
    std::wstring spaced;
    // Puts a space between the pairs of digits: "409140" would become "40 91 40". The first pair
    // gets none in front.
    for (size_t i = 0; i < thumbprint.size(); i += 2)
        spaced += (i ? L" " : L"") + thumbprint.substr(i, 2);
    PublisherThumbprints forms;
    ASSERT_TRUE(ThumbprintsOf(made.get(), forms));
    // Skips the 7 characters of "sha256:" and keeps the 64 digits. The last row puts an upper-case
    // "SHA256:" before the lowered digits, so both parts differ in case from the form the code
    // makes.
    std::wstring lower = forms.sha256 + 7;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(towlower(c));
    std::string sha256Bytes = PolicyValue::Bytes(forms.sha256); // what a value of another type holds
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    TrustedRoot root;

    // The rows run in order and each starts from what the earlier ones left: the user's list stays
    // until the fourth row empties it, and the trust added there lasts to the end. Moving a row
    // changes what it tests. trust and quiet say whether the two step buttons are enabled; each is
    // off once its step would gain nothing, and both are off once the certificate is listed.
    struct Row {
        const char* what;
        std::function<void()> arrange;
        const wchar_t* says;
        bool trust, quiet;
    } rows[] = {
        {"not trusted, not listed", [] {}, L"red warning", true, true},
        {"the user lists a longer entry that starts with it",
         [&] { user.Set(L"1111111111111111111111111111111111111111," + spaced + L" 00"); }, L"red warning",
         true, true},
        {"listed by the user with spaces", [&] { user.Set(L"abc, " + spaced); }, L"without a warning", false,
         false},
        {"trusted, not listed",
         [&] {
             // The row before left the certificate in the user's list, which would still give
             // "without a warning" and hide the effect of trust alone.
             user.Set(L"");
             ASSERT_EQ(TrustCertificateForUser(made.get()), static_cast<DWORD>(ERROR_SUCCESS));
             root.Remember(made.get());
         },
         L"names the publisher", false, true},
        {"trusted, the machine's value of another type",
         [&] {
             // The bytes are those of a matching entry and only the type is wrong, so a page that
             // compared bytes without looking at the type would wrongly find the certificate
             // listed.
             machine.Put({true, REG_DWORD, sha256Bytes});
         },
         L"names the publisher", false, true},
        {"trusted and listed for the machine in the sha256 form alone, in lower case",
         [&] { machine.Set(L"abc,SHA256:" + lower + L" "); }, L"without a warning", false, false},
    };
    SettingsSigningWith(thumbprint);
    Create();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The arrangement is made before the sheet opens, and each row opens a new one, so the
        // page reads the stores and policy values as the row left them.
        row.arrange();
        OnPage([&](HWND sheet, HWND page) {
            EXPECT_EQ(IsDlgButtonChecked(page, IDC_SIGNING_ON), BST_CHECKED);
            std::wstring chosen = test::Text(page, IDC_SIGNING_CHOSEN);
            EXPECT_NE(chosen.find(thumbprint), std::wstring::npos) << test::Narrow(chosen);
            EXPECT_NE(chosen.find(L"Pelorin ("), std::wstring::npos) << test::Narrow(chosen);
            std::wstring form = test::Text(page, IDC_SIGNING_FORM);
            EXPECT_NE(form.find(row.says), std::wstring::npos) << test::Narrow(form);
            EXPECT_EQ(Enabled(page, IDC_SIGNING_TRUST), row.trust);
            EXPECT_EQ(Enabled(page, IDC_SIGNING_QUIET), row.quiet);
            EXPECT_TRUE(Enabled(page, IDC_SIGNING_COPY));
            EXPECT_GE(RowOf(page, thumbprint), 0);
            test::PressCancel(sheet);
        });
    }
}

TEST_F(ConnectionFiles, TrustStepMakesTheClientNameThePublisher) {
    signing_test::MadeCertificate made;
    ASSERT_TRUE(made.get()) << test::Narrow(made.message);
    TrustedRoot root;
    SettingsSigningWith(made.Thumbprint());
    Create();
    OnPage([&](HWND sheet, HWND page) {
        EXPECT_NE(test::Text(page, IDC_SIGNING_FORM).find(L"red warning"), std::wstring::npos);
        test::ClickNow(page, IDC_SIGNING_TRUST);
        // Remembered straight after the click, so the root is taken out again even if one of the
        // checks below fails.
        root.Remember(made.get());
        EXPECT_NE(test::Text(page, IDC_SIGNING_FORM).find(L"names the publisher"), std::wstring::npos)
            << test::Narrow(test::Text(page, IDC_SIGNING_FORM));
        EXPECT_FALSE(Enabled(page, IDC_SIGNING_TRUST));
        test::ClickNow(page, IDC_SIGNING_COPY);
        test::PressOk(sheet);
    });
    std::wstring copied = ClipboardText();
    // The clipboard is read after the sheet has closed, so the text has to outlast the page. It is
    // 40 digits, a comma and "sha256:", 48 characters, then 64 more digits, 112 in all.
    EXPECT_EQ(copied.substr(0, 48), made.Thumbprint() + L",sha256:") << test::Narrow(copied);
    EXPECT_EQ(copied.size(), 112u) << test::Narrow(copied);
    EXPECT_EQ(SavedKey(L"SigningCertificate"), made.Thumbprint());
}

TEST_F(ConnectionFiles, CertificateWithoutAUsableKeyIsRefusedWithAMessage) {
    signing_test::UnusableCertificate unusable(signing_test::Unusable::KeyGone);
    ASSERT_TRUE(unusable.get());
    WriteSettings({"Accounts=0"});
    Create();
    OnPage([&](HWND sheet, HWND page) {
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_SIGNING_OFF), BST_CHECKED);
        EXPECT_NE(test::Text(page, IDC_SIGNING_FORM).find(L"red"), std::wstring::npos);
        int row = RowOf(page, unusable.Thumbprint());
        ASSERT_GE(row, 0);
        // Static because the message is posted: the list reads the structure later, when it
        // handles the message, and by then a local could be gone. It is posted and not sent
        // because selecting the row brings up a message box, and a send would not return until
        // someone had answered it, which is this code's next step.
        static LVITEMW select;
        select = LVITEMW{};
        select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        select.state = LVIS_SELECTED | LVIS_FOCUSED;
        PostMessageW(GetDlgItem(page, IDC_SIGNING_LIST), LVM_SETITEMSTATE, row,
                     reinterpret_cast<LPARAM>(&select));
        test::MessageBoxSeen refused = test::AnswerMessageBox(L"Connection Files", IDOK);
        EXPECT_NE(refused.text.find(L"cannot sign"), std::wstring::npos) << test::Narrow(refused.text);
        // WM_NULL does nothing by itself. Sending it waits until the page's thread takes messages
        // again, so the button is checked after the page has dealt with the closed box.
        SendMessageW(page, WM_NULL, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_SIGNING_OFF), BST_CHECKED);
        test::PressOk(sheet);
    });
    // OK was pressed, so the settings were saved; the missing key shows that the refused
    // certificate was not kept as the choice.
    EXPECT_EQ(SavedKey(L"SigningCertificate"), L"<missing>");
}

TEST_F(ConnectionFiles, CreatedCertificateIsChosenAndSaved) {
    WriteSettings({"Accounts=0"});
    Create();
    std::wstring chosen;
    OnPage([&](HWND sheet, HWND page) {
        test::ClickNow(page, IDC_SIGNING_CREATE);
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_SIGNING_ON), BST_CHECKED);
        std::wstring text = test::Text(page, IDC_SIGNING_CHOSEN);
        // "Thumbprint: " is 12 characters long, so the 40 digits start at at + 12. The text is
        // read from the page because the test cannot know the new certificate's thumbprint in
        // advance.
        size_t at = text.find(L"Thumbprint: ");
        ASSERT_NE(at, std::wstring::npos) << test::Narrow(text);
        chosen = text.substr(at + 12, 40);
        EXPECT_GE(RowOf(page, chosen), 0);
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedKey(L"SigningCertificate"), chosen);
    wchar_t message[kSigningMessageChars];
    // Looks the certificate up again by the saved thumbprint, through the code that finds one for
    // signing, and keeps it as the handle for the clean-up below.
    UniqueCertificate stored = SigningCertificateFor(chosen.c_str(), message);
    ASSERT_TRUE(stored) << test::Narrow(message);
    // Out of the store again, with its key container.
    DWORD size = 0;
    // Deleting a certificate does not delete its private key, so the key's container is looked up
    // through this property and removed on its own. The first call asks for the size. The
    // container name used below points into info, which has to live until that call is done.
    CertGetCertificateContextProperty(stored.get(), CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size);
    std::vector<BYTE> info(size);
    CertGetCertificateContextProperty(stored.get(), CERT_KEY_PROV_INFO_PROP_ID, info.data(), &size);
    HCRYPTPROV gone = 0;
    // With CRYPT_DELETEKEYSET the call deletes the container and gives back no usable provider, so
    // there is nothing to release afterwards.
    CryptAcquireContextW(&gone, reinterpret_cast<CRYPT_KEY_PROV_INFO*>(info.data())->pwszContainerName,
                         MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES, CRYPT_DELETEKEYSET);
    UniqueCertStore my(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"MY"));
    PCCERT_CONTEXT found =
        CertFindCertificateInStore(my.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, stored.get(), nullptr);
    if (found)
        CertDeleteCertificateFromStore(found);
    CertControlStore(my.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
}

// A certificate that cannot sign never costs the connection. The click
// returns with its worker under way, the client is started on the file as it
// is unsigned, and the page says why the next time it opens. The reason is
// one record for the module, kept whichever instance opens the page until a
// launch signs; so each row's page first shows what the row before left.
TEST_F(ConnectionFiles, ClickThatCannotSignConnectsUnsignedAndThePageSaysWhy) {
    signing_test::UnusableCertificate keyGone(signing_test::Unusable::KeyGone);
    ASSERT_TRUE(keyGone.get());
    signing_test::MadeCertificate made;
    ASSERT_TRUE(made.get()) << test::Narrow(made.message);
    const std::wstring absent = L"0123456789ABCDEF0123456789ABCDEF01234567";
    const std::wstring name = L"Unsigned click " + std::to_wstring(GetCurrentProcessId());
    // The start of every launch file's path for this account.
    const std::wstring launched = test::ConnectionFolderPath() + L"\\" + name + L" (Pelorin ";
    const std::wstring goneReason =
        L"The last connection went unsigned: The signing certificate " + absent + L" is no longer";
    const std::wstring keyReason =
        L"The last connection went unsigned: The certificate's private key cannot sign";
    struct Row {
        const char* what;
        std::wstring thumbprint;
        std::wstring before, after; // what the page's problem line starts with; empty: nothing shown
        bool isSigned;
    } rows[] = {
        {"not in the store", absent, L"This certificate is no longer in your personal store.",
         L"This certificate is no longer in your personal store.", false},
        {"its key gone", keyGone.Thumbprint(), goneReason, keyReason, false},
        {"a certificate that signs", made.Thumbprint(), keyReason, L"", true},
    };
    auto textOf = [](const std::vector<unsigned char>& bytes) {
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    };
    auto problemShown = [&] {
        std::wstring shown;
        OnPage([&](HWND sheet, HWND page) {
            shown = test::Text(page, IDC_SIGNING_PROBLEM);
            test::PressCancel(sheet);
        });
        return shown;
    };
    auto expectShown = [](const std::wstring& shown, const std::wstring& start) {
        if (start.empty())
            EXPECT_EQ(shown, L"");
        else
            EXPECT_EQ(shown.rfind(start, 0), 0u) << test::Narrow(shown);
    };
    test::TempFolder records;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteSettings({"Accounts=1", "CurrentAccount=0", "A0-AccountName=" + test::Narrow(name),
                       "A0-ComputerName=click.example.test", "A0-RedirectDevices=63",
                       "SigningCertificate=" + test::Narrow(row.thumbprint)});
        // The file of the same account with no certificate named.
        std::wstring plain = folder.File(L"plain.rdp");
        {
            test::SampleDocklet loaded;
            LoadSettingsFile(&loaded, ini.c_str(), L"Docklet1");
            ASSERT_NE(CurrentAccountOf(&loaded), nullptr);
            ASSERT_TRUE(WriteConnectionFileTo(*CurrentAccountOf(&loaded), plain.c_str()));
        }
        Create();
        expectShown(problemShown(), row.before);

        std::set<DWORD> threads = test::RunningThreads(test::PelorinDll());
        // The account of a file written before records of reviews is shown once first.
        std::wstring reviewed = ClickIcon(IDOK);
        EXPECT_NE(reviewed.find(L"Computer: click.example.test, port 3389"), std::wstring::npos);
        std::set<DWORD> after = test::RunningThreads(test::PelorinDll());
        EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](DWORD id) { return !threads.count(id); }))
            << "the click left its worker running";
        std::wstring record;
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(test::PumpUntil(60000, [&] {
            record = test::FirstFileName(records.File(L"*.rdp"));
            return !record.empty() && !(bytes = test::ReadBytes(records.File(record.c_str()))).empty();
        })) << "the client never got a connection file";
        DWORD client = wcstoul(record.c_str(), nullptr, 10);
        std::wstring commandLine =
            textOf(test::ReadBytes(records.File((std::to_wstring(client) + L".cmdline.txt").c_str())));
        EXPECT_NE(commandLine.find(L"\"" + launched), std::wstring::npos) << test::Narrow(commandLine);
        std::wstring text = textOf(bytes);
        if (row.isSigned) {
            // Signed by the chosen certificate, over what the client got.
            std::wstring signer;
            EXPECT_EQ(signing_test::SignedFileProblem(bytes, &signer), "");
            EXPECT_EQ(signer, row.thumbprint);
        } else {
            EXPECT_EQ(text, textOf(test::ReadBytes(plain))) << "the client got the unsigned file";
        }
        expectShown(problemShown(), row.after);

        // OnDestroy stops the worker in its wait, which deletes its file; the client ends here.
        test::Exports().OnDestroy(instance, window);
        instance = nullptr;
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, client)) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 10000);
            CloseHandle(process);
        }
        test::DeleteLaunchFilesOf(name);
        DeleteFileW(records.File(record.c_str()).c_str());
    }
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", nullptr);
}

// A self-signed certificate of Pelorin's own, broader than the ones it makes: code signing
// as well as server authentication, no basic constraints; with its key, in
// the personal store and among the user's trusted roots. Whatever of it is
// left goes when the object goes.
class EarlierCertificate {
  public:
    // Makes the key container, then the certificate over it, then stores and trusts it. A failure
    // leaves certificate_ null, which the test asserts against, and the destructor still removes
    // the container.
    EarlierCertificate() {
        container_ = L"Pelorin earlier " + std::to_wstring(GetCurrentProcessId());
        HCRYPTPROV provider = 0;
        HCRYPTKEY key = 0;
        // Clears away a container of this name from a run that did not finish, since
        // CRYPT_NEWKEYSET below fails if one exists. Usually there is none and this call fails,
        // which is fine.
        CryptAcquireContextW(&provider, container_.c_str(), MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES,
                             CRYPT_DELETEKEYSET);
        if (!CryptAcquireContextW(&provider, container_.c_str(), MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES,
                                  CRYPT_NEWKEYSET))
            return;
        // The upper 16 bits of the flags carry the key length, here 1024 bits. The key is made as
        // AT_SIGNATURE, and dwKeySpec below has to name the same one or the certificate would
        // point at a key that is not there.
        CryptGenKey(provider, AT_SIGNATURE, 1024 << 16, &key);
        BYTE name[256];
        DWORD nameSize = sizeof name;
        CertStrToNameW(X509_ASN_ENCODING, L"CN=\"Pelorin (earlier on TEST)\"", CERT_X500_NAME_STR, nullptr,
                       name, &nameSize, nullptr);
        CERT_NAME_BLOB subject = {nameSize, name};
        LPSTR purposes[] = {const_cast<LPSTR>("1.3.6.1.5.5.7.3.1"), const_cast<LPSTR>("1.3.6.1.5.5.7.3.3")};
        CERT_ENHKEY_USAGE usage = {2, purposes};
        // Two purposes of 8 bytes each, with 2 bytes of header apiece and 2 for the sequence, come
        // to 22 bytes, well within the buffer.
        BYTE encoded[64];
        DWORD encodedSize = sizeof encoded;
        CryptEncodeObject(X509_ASN_ENCODING, X509_ENHANCED_KEY_USAGE, &usage, encoded, &encodedSize);
        CERT_EXTENSION extension = {const_cast<LPSTR>("2.5.29.37"), FALSE, {encodedSize, encoded}};
        // The key usage is the one extension passed in, which is what leaves the certificate
        // without basic constraints.
        CERT_EXTENSIONS extensions = {1, &extension};
        CRYPT_KEY_PROV_INFO info{};
        info.pwszContainerName = const_cast<wchar_t*>(container_.c_str());
        info.pwszProvName = const_cast<wchar_t*>(MS_ENH_RSA_AES_PROV_W);
        info.dwProvType = PROV_RSA_AES;
        info.dwKeySpec = AT_SIGNATURE;
        CRYPT_ALGORITHM_IDENTIFIER algorithm = {const_cast<LPSTR>(szOID_RSA_SHA256RSA), {0, nullptr}};
        PCCERT_CONTEXT made = CertCreateSelfSignCertificate(provider, &subject, 0, &info, &algorithm, nullptr,
                                                            nullptr, &extensions);
        // Both handles are released before the result is looked at, so the early return leaks
        // neither. The key itself stays in its named container.
        CryptDestroyKey(key);
        CryptReleaseContext(provider, 0);
        if (!made)
            return;
        UniqueCertStore my(
            CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"MY"));
        CertAddCertificateContextToStore(my.get(), made, CERT_STORE_ADD_REPLACE_EXISTING, &certificate_);
        // Ties the stored certificate to its key container; through this property, code that holds
        // only the certificate can reach the private key.
        CertSetCertificateContextProperty(certificate_, CERT_KEY_PROV_INFO_PROP_ID, 0, &info);
        CertControlStore(my.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
        CertFreeCertificateContext(made);
        TrustCertificateForUser(certificate_);
    }
    ~EarlierCertificate() {
        if (certificate_) {
            // The page may already have taken the certificate out of either store, so each is
            // searched separately and a missing one is passed over.
            for (const wchar_t* name : {L"MY", L"Root"}) {
                UniqueCertStore store(
                    CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, name));
                PCCERT_CONTEXT found = CertFindCertificateInStore(store.get(), X509_ASN_ENCODING, 0,
                                                                  CERT_FIND_EXISTING, certificate_, nullptr);
                if (found)
                    CertDeleteCertificateFromStore(found);
                CertControlStore(store.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
            }
            CertFreeCertificateContext(certificate_);
        }
        // Outside the test for a certificate, because the container can exist without one when the
        // constructor stopped half way. If the page has already deleted it, this call just fails.
        HCRYPTPROV gone = 0;
        CryptAcquireContextW(&gone, container_.c_str(), MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES,
                             CRYPT_DELETEKEYSET);
    }
    EarlierCertificate(const EarlierCertificate&) = delete;
    EarlierCertificate& operator=(const EarlierCertificate&) = delete;
    PCCERT_CONTEXT get() const { return certificate_; }
    std::wstring Thumbprint() const {
        wchar_t thumbprint[kThumbprintChars];
        ThumbprintOf(certificate_, thumbprint);
        return thumbprint;
    }
    // Searches the store as it is now, in a read-only opening, and not the context held here,
    // which stays valid after the page has deleted the certificate. The temporary
    // UniqueCertificate frees whatever was found.
    bool InStore(const wchar_t* name) const {
        UniqueCertStore store(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                            CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_READONLY_FLAG, name));
        return UniqueCertificate(CertFindCertificateInStore(store.get(), X509_ASN_ENCODING, 0,
                                                            CERT_FIND_EXISTING, certificate_, nullptr))
                   .get() != nullptr;
    }
    // With no flag to create one, opening succeeds only if the container still exists, which tells
    // whether the key went along with the certificate.
    bool KeyThere() const {
        HCRYPTPROV provider = 0;
        if (!CryptAcquireContextW(&provider, container_.c_str(), MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES, 0))
            return false;
        CryptReleaseContext(provider, 0);
        return true;
    }

  private:
    PCCERT_CONTEXT certificate_ = nullptr;
    std::wstring container_;
};

// The page points out a certificate of Pelorin's own broader than it
// needs; "Create a certificate for this computer" replaces it: out of the
// personal store with its key, and out of the trusted roots when the user
// says yes.
TEST_F(ConnectionFiles, CreateReplacesACertificateMadeBroaderByAnEarlierPelorin) {
    struct Row {
        const char* what;
        int answer;
        bool stillTrusted;
    } rows[] = {{"the user takes it out of the roots too", IDYES, false},
                {"the user keeps it among the roots", IDNO, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EarlierCertificate earlier;
        ASSERT_TRUE(earlier.get());
        ASSERT_TRUE(earlier.InStore(L"Root"));
        SettingsSigningWith(earlier.Thumbprint());
        Create();
        std::wstring chosen;
        OnPage([&](HWND sheet, HWND page) {
            std::wstring problem = test::Text(page, IDC_SIGNING_PROBLEM);
            EXPECT_NE(problem.find(L"earlier Pelorin"), std::wstring::npos) << test::Narrow(problem);
            test::Click(page, IDC_SIGNING_CREATE);
            test::MessageBoxSeen asked = test::AnswerMessageBox(L"Connection Files", row.answer, 120000);
            EXPECT_NE(asked.text.find(L"trusted root"), std::wstring::npos) << test::Narrow(asked.text);
            SendMessageW(page, WM_NULL, 0, 0);
            std::wstring text = test::Text(page, IDC_SIGNING_CHOSEN);
            size_t at = text.find(L"Thumbprint: ");
            ASSERT_NE(at, std::wstring::npos) << test::Narrow(text);
            chosen = text.substr(at + 12, 40);
            EXPECT_EQ(test::Text(page, IDC_SIGNING_PROBLEM).find(L"earlier Pelorin"), std::wstring::npos);
            EXPECT_LT(RowOf(page, earlier.Thumbprint()), 0) << "the earlier certificate is still listed";
            test::PressOk(sheet);
        });
        EXPECT_NE(chosen, earlier.Thumbprint());
        EXPECT_EQ(SavedKey(L"SigningCertificate"), chosen);
        EXPECT_FALSE(earlier.InStore(L"MY"));
        EXPECT_FALSE(earlier.KeyThere());
        EXPECT_EQ(earlier.InStore(L"Root"), row.stillTrusted);
        UniqueCertificate made = FindSigningCertificate(chosen.c_str());
        ASSERT_TRUE(made);
        EXPECT_TRUE(IsNarrowCertificate(made.get()));
        RemoveOwnCertificate(made.get());
        test::Exports().OnDestroy(instance, window);
        instance = nullptr;
    }
}

} // namespace
