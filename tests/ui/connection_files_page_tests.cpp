// The Connection Files page and the steps it offers, through the real DLL:
// the thumbprint list of the publisher policy, the entry point that writes
// the machine's list, what the page says the client will show for each state
// of the stores and the policy values, choosing or making a certificate, and
// a click whose file cannot be signed. Policy values and store entries a test
// writes in the Wine prefix are put back as they were when it ends.
#include "ground/handles.h"
#include "launch/connection_file.h"
#include "launch/signing_certificate.h"
#include "process_usage.h"
#include "res/resource.h"
#include "sample_docklet.h"
#include "signing_support.h"
#include "store/settings_file.h"
#include "ui/publisher_trust.h"
#include "ui_support.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <set>

namespace {

using test::ConfiguredDocklet;

const int kConnectionFilesPage = 3;

TEST(ThumbprintPolicy, MergeKeepsTheListAndAddsTheThumbprintOnce) {
    const wchar_t* ours = L"0123456789ABCDEF0123456789ABCDEF01234567";
    struct Case {
        const char* what;
        const wchar_t* listed;
        std::wstring merged;
    } cases[] = {
        {"no value", nullptr, ours},
        {"an empty value", L"", ours},
        {"other thumbprints", L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA,bbbb",
         std::wstring(L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA,bbbb,") + ours},
        {"ours in lower case", L"0123456789abcdef0123456789abcdef01234567",
         L"0123456789abcdef0123456789abcdef01234567"},
        {"ours with spaces among others",
         L"X, 01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF 01 23 45 67 ,Y",
         L"X, 01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF 01 23 45 67 ,Y"},
        {"a value that is no thumbprint", L"not a thumbprint", std::wstring(L"not a thumbprint,") + ours},
        {"a trailing separator", L"AB, ", std::wstring(L"AB,") + ours},
        {"ours as part of a longer entry", L"0123456789ABCDEF0123456789ABCDEF0123456789",
         std::wstring(L"0123456789ABCDEF0123456789ABCDEF0123456789,") + ours},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MergeThumbprint(c.listed, ours), c.merged);
        EXPECT_TRUE(ListsThumbprint(c.merged.c_str(), ours));
    }
}

// A policy value (HKLM or HKCU) as it was, put back when the object goes.
class PolicyValue {
  public:
    explicit PolicyValue(HKEY root) : root_(root) { had_ = ReadPolicyThumbprints(root, was_); }
    ~PolicyValue() {
        HKEY key = nullptr;
        if (RegCreateKeyExW(root_, kPublisherPolicyKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                            nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        if (had_)
            RegSetValueExW(key, kPublisherPolicyValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(was_.c_str()),
                           static_cast<DWORD>((was_.size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(key, kPublisherPolicyValue);
        RegCloseKey(key);
    }
    void Set(const std::wstring& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root_, kPublisherPolicyKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, kPublisherPolicyValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    std::wstring Now() const {
        std::wstring value;
        return ReadPolicyThumbprints(root_, value) ? value : L"<none>";
    }

  private:
    HKEY root_;
    bool had_ = false;
    std::wstring was_;
};

using AllowProc = void(__stdcall*)(HWND, HINSTANCE, LPSTR, int);

// Wine has no administrator prompt: the elevated entry point is called as
// rundll32 would call it once Windows has asked.
TEST(ThumbprintPolicy, ElevatedEntryListsOnlyAThumbprintAndKeepsTheList) {
    PolicyValue machine(HKEY_LOCAL_MACHINE);
    machine.Set(L"AAAA,0123456789abcdef0123456789abcdef01234567");
    auto allow = test::DllExport<AllowProc>("AllowPublisherThumbprint");
    ASSERT_TRUE(allow);
    for (const char* refused :
         {"", "12", "0123456789ABCDEF0123456789ABCDEF012345678", "0123456789ABCDEF0123456789ABCDEF0123456 ",
          "0123456789ABCDEF0123456789ABCDEF012345G7", "FEDCBA9876543210FEDCBA9876543210FEDCBA98 /x",
          " FEDCBA9876543210FEDCBA9876543210FEDCBA98"}) {
        std::string argument = refused;
        allow(nullptr, nullptr, &argument[0], SW_HIDE);
        EXPECT_EQ(machine.Now(), L"AAAA,0123456789abcdef0123456789abcdef01234567") << refused;
    }
    std::string same = "0123456789ABCDEF0123456789ABCDEF01234567";
    allow(nullptr, nullptr, &same[0], SW_HIDE);
    EXPECT_EQ(machine.Now(), L"AAAA,0123456789abcdef0123456789abcdef01234567") << "listed once";
    std::string other = "fedcba9876543210fedcba9876543210fedcba98";
    allow(nullptr, nullptr, &other[0], SW_HIDE);
    EXPECT_EQ(machine.Now(),
              L"AAAA,0123456789abcdef0123456789abcdef01234567,FEDCBA9876543210FEDCBA9876543210FEDCBA98");
}

// The user's trusted roots, with a certificate taken out again at the end.
class TrustedRoot {
  public:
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
    void Remember(PCCERT_CONTEXT certificate) { added_ = certificate; }

  private:
    PCCERT_CONTEXT added_ = nullptr;
};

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
    for (size_t i = 0; i < thumbprint.size(); i += 2)
        spaced += (i ? L" " : L"") + thumbprint.substr(i, 2);
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    TrustedRoot root;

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
             user.Set(L"");
             ASSERT_EQ(TrustCertificateForUser(made.get()), static_cast<DWORD>(ERROR_SUCCESS));
             root.Remember(made.get());
         },
         L"names the publisher", false, true},
        {"trusted and listed for the machine",
         [&] {
             std::string argument = test::Narrow(thumbprint);
             test::DllExport<AllowProc>("AllowPublisherThumbprint")(nullptr, nullptr, &argument[0], SW_HIDE);
         },
         L"without a warning", false, false},
    };
    SettingsSigningWith(thumbprint);
    Create();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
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
        root.Remember(made.get());
        EXPECT_NE(test::Text(page, IDC_SIGNING_FORM).find(L"names the publisher"), std::wstring::npos)
            << test::Narrow(test::Text(page, IDC_SIGNING_FORM));
        EXPECT_FALSE(Enabled(page, IDC_SIGNING_TRUST));
        test::ClickNow(page, IDC_SIGNING_COPY);
        test::PressOk(sheet);
    });
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    EXPECT_EQ(std::wstring(data ? static_cast<const wchar_t*>(GlobalLock(data)) : L""), made.Thumbprint());
    if (data)
        GlobalUnlock(data);
    CloseClipboard();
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
        static LVITEMW select;
        select = LVITEMW{};
        select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        select.state = LVIS_SELECTED | LVIS_FOCUSED;
        PostMessageW(GetDlgItem(page, IDC_SIGNING_LIST), LVM_SETITEMSTATE, row,
                     reinterpret_cast<LPARAM>(&select));
        test::MessageBoxSeen refused = test::AnswerMessageBox(L"Connection Files", IDOK);
        EXPECT_NE(refused.text.find(L"cannot sign"), std::wstring::npos) << test::Narrow(refused.text);
        SendMessageW(page, WM_NULL, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_SIGNING_OFF), BST_CHECKED);
        test::PressOk(sheet);
    });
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
        size_t at = text.find(L"Thumbprint: ");
        ASSERT_NE(at, std::wstring::npos) << test::Narrow(text);
        chosen = text.substr(at + 12, 40);
        EXPECT_GE(RowOf(page, chosen), 0);
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedKey(L"SigningCertificate"), chosen);
    wchar_t message[kSigningMessageChars];
    UniqueCertificate stored = SigningCertificateFor(chosen.c_str(), message);
    ASSERT_TRUE(stored) << test::Narrow(message);
    // Out of the store again, with its key container.
    DWORD size = 0;
    CertGetCertificateContextProperty(stored.get(), CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size);
    std::vector<BYTE> info(size);
    CertGetCertificateContextProperty(stored.get(), CERT_KEY_PROV_INFO_PROP_ID, info.data(), &size);
    HCRYPTPROV gone = 0;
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
    typedef BOOL(__stdcall * ClickProc)(void*, POINT*, SIZE*);
    typedef void(__stdcall * OnDestroyProc)(void*, HWND);
    signing_test::UnusableCertificate keyGone(signing_test::Unusable::KeyGone);
    ASSERT_TRUE(keyGone.get());
    signing_test::MadeCertificate made;
    ASSERT_TRUE(made.get()) << test::Narrow(made.message);
    const std::wstring absent = L"0123456789ABCDEF0123456789ABCDEF01234567";
    const std::wstring name = L"Unsigned click " + std::to_wstring(GetCurrentProcessId());
    wchar_t local[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local);
    const std::wstring launched = std::wstring(local) + L"\\Pelorin\\" + name + L".rdp";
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

        std::set<DWORD> threads = test::RunningThreads();
        EXPECT_EQ(test::DllExport<ClickProc>("OnLeftButtonClick")(instance, nullptr, nullptr), TRUE);
        std::set<DWORD> after = test::RunningThreads();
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
        EXPECT_NE(commandLine.find(L"\"" + launched + L"\""), std::wstring::npos)
            << test::Narrow(commandLine);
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

        // OnDestroy stops the worker in its wait, which leaves its file; the client ends here.
        test::DllExport<OnDestroyProc>("OnDestroy")(instance, window);
        instance = nullptr;
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, client)) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 10000);
            CloseHandle(process);
        }
        DeleteFileW(launched.c_str());
        DeleteFileW(records.File(record.c_str()).c_str());
    }
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", nullptr);
}

} // namespace
