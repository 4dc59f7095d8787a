// "Set up quiet connections...": its steps through the seams that stand in
// for Windows' question before a certificate joins the user's trusted roots
// and for the start of the registry tool with administrator rights (whose
// tool really runs and writes the machine's policy value), in the docklet's
// code linked into the test program. The explanation before any prompt, the
// whole way from the Connection Files page, each refusal stopping the steps
// with what is left, steps already done passed over, a chosen certificate of
// another kind; the General page's line of what Windows shows and its link.
// Certificates the steps make are taken out of the stores when a test ends.
#include "certs/publisher_trust.h"
#include "connection_files_support.h"
#include "dialog_driver.h"
#include "ground/handles.h"
#include "ground/text.h"
#include "modal.h"
#include "pixels.h"
#include "res/resource.h"
#include "sample_docklet.h"
#include "signing_support.h"
#include "test_support.h"
#include "ui/quiet_setup.h"
#include "ui_support.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace connection_files_test;

const wchar_t kSteps[] = L"Set Up Quiet Connections";
const int kGeneralPage = 0;

UniqueCertStore UserStore(const wchar_t* name) {
    return UniqueCertStore(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, name));
}

bool InUserStore(const wchar_t* name, PCCERT_CONTEXT certificate) {
    UniqueCertStore store = UserStore(name);
    return UniqueCertificate(CertFindCertificateInStore(store.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING,
                                                        certificate, nullptr))
               .get() != nullptr;
}

void TakeOutOf(const wchar_t* name, PCCERT_CONTEXT certificate) {
    UniqueCertStore store = UserStore(name);
    PCCERT_CONTEXT found = CertFindCertificateInStore(store.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING,
                                                      certificate, nullptr);
    if (found)
        CertDeleteCertificateFromStore(found);
    CertControlStore(store.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
}

void AddToRoots(PCCERT_CONTEXT certificate) {
    UniqueCertStore root = UserStore(L"Root");
    CertAddCertificateContextToStore(root.get(), certificate, CERT_STORE_ADD_USE_EXISTING, nullptr);
    CertControlStore(root.get(), 0, CERT_STORE_CTRL_COMMIT, nullptr);
}

// Windows' question before the user's trusted roots take a certificate:
// each question recorded; answered Yes (the certificate is then really
// added) or with the answer given. Every certificate that came in is taken
// out of the roots again when the object goes.
std::mutex g_questionLock;
int g_questions = 0;                         // under g_questionLock
DWORD g_answer = ERROR_SUCCESS;              // under g_questionLock
std::vector<std::vector<BYTE>> g_rootsAdded; // under g_questionLock

DWORD RecordQuestion(PCCERT_CONTEXT certificate) {
    std::lock_guard<std::mutex> lock(g_questionLock);
    ++g_questions;
    if (g_answer != ERROR_SUCCESS)
        return g_answer;
    AddToRoots(certificate);
    g_rootsAdded.emplace_back(certificate->pbCertEncoded,
                              certificate->pbCertEncoded + certificate->cbCertEncoded);
    return ERROR_SUCCESS;
}

class RootQuestions {
  public:
    explicit RootQuestions(DWORD answer = ERROR_SUCCESS) {
        {
            std::lock_guard<std::mutex> lock(g_questionLock);
            g_questions = 0;
            g_answer = answer;
        }
        seams_.Set([](Seams& s) { s.addUserRoot = RecordQuestion; });
    }
    ~RootQuestions() {
        std::lock_guard<std::mutex> lock(g_questionLock);
        for (const std::vector<BYTE>& der : g_rootsAdded) {
            UniqueCertificate added(
                CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size())));
            if (added)
                TakeOutOf(L"Root", added.get());
        }
        g_rootsAdded.clear();
    }
    RootQuestions(const RootQuestions&) = delete;
    RootQuestions& operator=(const RootQuestions&) = delete;
    int Asked() const {
        std::lock_guard<std::mutex> lock(g_questionLock);
        return g_questions;
    }

  private:
    test::SeamsScope seams_;
};

// A certificate the steps made, by its thumbprint: out of the roots and the
// personal store, its key container deleted, when the object goes.
class MadeBySteps {
  public:
    ~MadeBySteps() {
        for (const std::wstring& thumbprint : made_) {
            UniqueCertificate certificate = FindSigningCertificate(thumbprint.c_str());
            if (!certificate)
                continue;
            TakeOutOf(L"Root", certificate.get());
            RemoveOwnCertificate(certificate.get());
        }
    }
    void Note(const std::wstring& thumbprint) { made_.insert(thumbprint); }

  private:
    std::set<std::wstring> made_;
};

std::wstring Listed(PCCERT_CONTEXT certificate) {
    PublisherThumbprints forms;
    if (!ThumbprintsOf(certificate, forms))
        return L"";
    return std::wstring(forms.sha1) + L"," + forms.sha256;
}

// Every value under the keys where the client's dialog could be turned off
// (policies, the client's own settings; both registry views), by name.
using RegistryValues = std::map<std::wstring, std::string>;

void ReadValues(HKEY key, const std::wstring& name, RegistryValues& values) {
    wchar_t value[16384];
    std::vector<BYTE> data(65536);
    for (DWORD i = 0;; ++i) {
        DWORD chars = static_cast<DWORD>(std::size(value)), bytes = static_cast<DWORD>(data.size()), type = 0;
        if (RegEnumValueW(key, i, value, &chars, nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS)
            break;
        values[name + L"\\" + value] =
            std::to_string(type) + ":" + std::string(data.begin(), data.begin() + bytes);
    }
    for (DWORD i = 0;; ++i) {
        DWORD chars = static_cast<DWORD>(std::size(value));
        if (RegEnumKeyExW(key, i, value, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        UniqueRegistryKey sub;
        if (RegOpenKeyExW(key, value, 0, KEY_READ, sub.put()) == ERROR_SUCCESS)
            ReadValues(sub.get(), name + L"\\" + value, values);
    }
}

RegistryValues ClientDialogValues() {
    RegistryValues values;
    const struct {
        HKEY root;
        const wchar_t* name;
        const wchar_t* path;
    } places[] = {
        {HKEY_LOCAL_MACHINE, L"HKLM", L"SOFTWARE\\Policies"},
        {HKEY_CURRENT_USER, L"HKCU", L"Software\\Policies"},
        {HKEY_LOCAL_MACHINE, L"HKLM", L"SOFTWARE\\Microsoft\\Terminal Server Client"},
        {HKEY_CURRENT_USER, L"HKCU", L"Software\\Microsoft\\Terminal Server Client"},
    };
    for (const auto& place : places)
        for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
            UniqueRegistryKey key;
            if (RegOpenKeyExW(place.root, place.path, 0, KEY_READ | view, key.put()) == ERROR_SUCCESS)
                ReadValues(key.get(), std::wstring(place.name) + L"\\" + place.path, values);
        }
    return values;
}

// The names whose values differ between before and after, or exist in one only.
std::set<std::wstring> Changed(const RegistryValues& before, const RegistryValues& after) {
    std::set<std::wstring> changed;
    for (const auto& [name, value] : after) {
        auto was = before.find(name);
        if (was == before.end() || was->second != value)
            changed.insert(name);
    }
    for (const auto& entry : before)
        if (!after.count(entry.first))
            changed.insert(entry.first);
    return changed;
}

bool OkShown(HWND steps) {
    return IsWindowVisible(GetDlgItem(steps, IDOK)) != FALSE;
}

// From the driver's thread: the steps' dialog, its explanation, Continue,
// and the text once the steps have ended (Continue hidden); the dialog is
// then closed. An empty text when no dialog came or the steps never ended.
struct StepsSeen {
    std::wstring explanation, outcome;
    int questionsBeforeContinue = -1, startsBeforeContinue = -1;
};
StepsSeen ContinueSteps(const RootQuestions& questions, const RecordedStarts& starts) {
    StepsSeen seen;
    HWND steps = test::WaitForDialog(kSteps);
    if (!steps) {
        ADD_FAILURE() << "the steps' dialog never showed";
        return seen;
    }
    seen.explanation = test::Text(steps, IDC_QUIET_TEXT);
    seen.questionsBeforeContinue = questions.Asked();
    seen.startsBeforeContinue = starts.Record().starts;
    test::Click(steps, IDOK);
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000 && OkShown(steps); Sleep(20)) {
    }
    if (OkShown(steps))
        ADD_FAILURE() << "the steps never ended: " << test::Narrow(test::Text(steps, IDC_QUIET_TEXT));
    else
        seen.outcome = test::Text(steps, IDC_QUIET_TEXT);
    test::Click(steps, IDCANCEL);
    if (!test::WaitUntilGone(steps, 15000))
        ADD_FAILURE() << "the steps' dialog stayed open";
    return seen;
}

// RunQuietSetup over thumbprint, owned by a window of the test, driven by driver.
bool RunSteps(wchar_t (&thumbprint)[kThumbprintChars], const std::function<void()>& driver) {
    HWND owner =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    bool signing =
        test::WhileModal<bool>([&] { return RunQuietSetup(test::PelorinDll(), owner, thumbprint); }, driver);
    DestroyWindow(owner);
    return signing;
}

bool Has(const std::wstring& text, const wchar_t* part) {
    return text.find(part) != std::wstring::npos;
}

// The whole way from the Connection Files page with nothing chosen: the
// explanation before any prompt, one question, one start of the registry
// tool with the made certificate's two forms, the form the client now shows,
// and signing on with the made certificate. Of the values where the client's
// dialog could be turned off, only the machine's list of thumbprints changes.
TEST(QuietSetup, ButtonMakesTrustsAndListsACertificateAndSignsWithIt) {
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    machine.Put({});
    user.Put({});
    RootQuestions questions;
    RecordedStarts starts;
    MadeBySteps made;
    test::SampleDocklet docklet;
    const RegistryValues before = ClientDialogValues();
    StepsSeen seen;
    OnLinkedPage(&docklet, [&](HWND sheet, HWND page) {
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_SIGNING_OFF), BST_CHECKED);
        ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_SIGNING_GUIDED)));
        test::Click(page, IDC_SIGNING_GUIDED);
        seen = ContinueSteps(questions, starts);
        SendMessageW(page, WM_NULL, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_SIGNING_ON), BST_CHECKED);
        std::wstring form = test::Text(page, IDC_SIGNING_FORM);
        EXPECT_TRUE(Has(form, L"without a warning")) << test::Narrow(form);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_SIGNING_GUIDED)));
        test::PressOk(sheet);
    });
    made.Note(docklet.SigningCertificate);
    EXPECT_EQ(seen.questionsBeforeContinue, 0);
    EXPECT_EQ(seen.startsBeforeContinue, 0);
    EXPECT_TRUE(Has(seen.explanation, L"Make a certificate for this computer"))
        << test::Narrow(seen.explanation);
    EXPECT_TRUE(Has(seen.explanation, L"Windows asks whether to add it to your trusted root certificates"));
    EXPECT_TRUE(Has(seen.explanation, L"administrator's approval"));
    EXPECT_TRUE(Has(seen.outcome, L"without a warning")) << test::Narrow(seen.outcome);

    UniqueCertificate signing = FindSigningCertificate(docklet.SigningCertificate);
    ASSERT_TRUE(signing) << "signing is not on with a certificate of the personal store";
    EXPECT_TRUE(IsOwnCertificate(signing.get()));
    EXPECT_TRUE(IsNarrowCertificate(signing.get()));
    EXPECT_TRUE(InUserStore(L"Root", signing.get()));
    EXPECT_EQ(questions.Asked(), 1);
    StartRecord started = starts.Record();
    EXPECT_EQ(started.starts, 1);
    EXPECT_TRUE(SameText(started.program, kRegistryTool)) << test::Narrow(started.program);
    EXPECT_EQ(started.parameters, RegistryToolArguments(Listed(signing.get())));

    const RegistryValues after = ClientDialogValues();
    const std::wstring list = L"\\SOFTWARE\\Policies\\Microsoft\\Windows NT\\Terminal Services\\"
                              L"TrustedCertThumbprints";
    for (const std::wstring& name : Changed(before, after))
        EXPECT_EQ(name, L"HKLM" + list) << test::Narrow(name);
    EXPECT_EQ(after.at(L"HKLM" + list),
              std::to_string(REG_SZ) + ":" + PolicyValue::Bytes(Listed(signing.get()) + L'\0'));
    for (const auto& entry : after)
        EXPECT_FALSE(Has(entry.first, L"RedirectionWarningDialogVersion")) << test::Narrow(entry.first);
}

// Each step the user refuses, or that fails, stops the steps: the reason,
// what is done and what is left; no later step is asked for. The made
// certificate signs all the same.
TEST(QuietSetup, RefusedStepStopsTheStepsAndSaysWhatIsLeft) {
    struct Row {
        const char* what;
        DWORD question, start;   // the seams' answers
        PolicyValue::Raw policy; // the machine's value before
        const wchar_t* reason;
        const wchar_t* left;
        int starts;
        bool trusted;
    } rows[] = {
        {"the question answered No",
         ERROR_CANCELLED,
         ERROR_SUCCESS,
         {},
         L"answered No",
         L"The certificate is made; it is not yet trusted, nor listed for this computer",
         0,
         false},
        {"the trusted roots refuse it",
         ERROR_ACCESS_DENIED,
         ERROR_SUCCESS,
         {},
         L"(error 0x00000005)",
         L"The certificate is made; it is not yet trusted",
         0,
         false},
        {"the administrator prompt refused",
         ERROR_SUCCESS,
         ERROR_CANCELLED,
         {},
         L"The administrator prompt was refused.",
         L"The certificate is made and trusted; it is not yet listed for this computer, so Windows still "
         L"asks "
         L"before each connection.",
         1,
         true},
        {"the elevated start fails",
         ERROR_SUCCESS,
         ERROR_ACCESS_DENIED,
         {},
         L"could not be listed in this computer's policy of trusted publishers (error 0x00000005)",
         L"The certificate is made and trusted; it is not yet listed",
         1,
         true},
        {"the machine's value is a list of strings",
         ERROR_SUCCESS,
         ERROR_SUCCESS,
         {true, REG_MULTI_SZ, PolicyValue::Bytes(std::wstring(L"AAAA\0BBBB\0\0", 11))},
         L"is a REG_MULTI_SZ value",
         L"Copy thumbprint gives both forms",
         0,
         true},
    };
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    user.Put({});
    MadeBySteps made;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        machine.Put(row.policy);
        RootQuestions questions(row.question);
        RecordedStarts starts(false, row.start);
        wchar_t thumbprint[kThumbprintChars] = L"";
        StepsSeen seen;
        EXPECT_TRUE(RunSteps(thumbprint, [&] { seen = ContinueSteps(questions, starts); }));
        made.Note(thumbprint);
        EXPECT_TRUE(Has(seen.outcome, row.reason)) << test::Narrow(seen.outcome);
        EXPECT_TRUE(Has(seen.outcome, row.left)) << test::Narrow(seen.outcome);
        EXPECT_EQ(questions.Asked(), 1);
        EXPECT_EQ(starts.Record().starts, row.starts);
        UniqueCertificate signing = FindSigningCertificate(thumbprint);
        ASSERT_TRUE(signing) << "the made certificate does not sign";
        EXPECT_EQ(InUserStore(L"Root", signing.get()), row.trusted);
        PolicyValue::Raw after = machine.Now();
        EXPECT_EQ(after.present, row.policy.present);
        EXPECT_EQ(after.bytes, row.policy.bytes) << "the machine's value changed";
    }
}

// A chosen certificate of Pelorin's narrow kind is used, and the steps it
// has had already are passed over without their prompts.
TEST(QuietSetup, StepsAlreadyDoneArePassedOver) {
    struct Row {
        const char* what;
        bool trusted, machineListed, userListed;
        int questions, starts;
    } rows[] = {
        {"trusted", true, false, false, 0, 1},
        {"trusted and listed for the machine", true, true, false, 0, 0},
        {"listed by the user's policy", false, false, true, 1, 0},
    };
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        signing_test::MadeCertificate chosen;
        ASSERT_TRUE(chosen.get()) << test::Narrow(chosen.message);
        if (row.trusted)
            AddToRoots(chosen.get());
        machine.Put({});
        user.Put({});
        if (row.machineListed)
            machine.Set(Listed(chosen.get()));
        if (row.userListed)
            user.Set(Listed(chosen.get()));
        RootQuestions questions;
        RecordedStarts starts;
        wchar_t thumbprint[kThumbprintChars];
        CopyText(thumbprint, chosen.Thumbprint().c_str());
        StepsSeen seen;
        EXPECT_TRUE(RunSteps(thumbprint, [&] { seen = ContinueSteps(questions, starts); }));
        EXPECT_EQ(thumbprint, chosen.Thumbprint()) << "another certificate was made";
        EXPECT_TRUE(Has(seen.explanation, L"with the chosen certificate, Pelorin ("))
            << test::Narrow(seen.explanation);
        EXPECT_TRUE(Has(seen.outcome, L"without a warning")) << test::Narrow(seen.outcome);
        EXPECT_EQ(questions.Asked(), row.questions);
        EXPECT_EQ(starts.Record().starts, row.starts);
        TakeOutOf(L"Root", chosen.get());
    }
}

// A chosen certificate that is not of Pelorin's narrow kind: the explanation
// names it, a certificate is made to sign in its place, and the chosen one
// stays in the personal store.
TEST(QuietSetup, ChosenCertificateOfAnotherKindIsReplacedAndKept) {
    signing_test::CertificateShape broad;
    broad.subject = L"CN=Pelorin (earlier on TEST)";
    broad.purposes = {szOID_PKIX_KP_SERVER_AUTH, szOID_PKIX_KP_CODE_SIGNING};
    KnownCertificate known;
    signing_test::ShapedCertificate earlier(broad);
    struct Row {
        const char* what;
        PCCERT_CONTEXT chosen;
        const wchar_t* named;
    } rows[] = {
        {"another issuer's", known.get(),
         L"the chosen certificate, Pelorin policy test, which is not one of "
         L"Pelorin's own"},
        {"an earlier Pelorin's, broader", earlier.get(), L"made by an earlier Pelorin for more purposes"},
    };
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    machine.Put({});
    user.Put({});
    MadeBySteps made;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(row.chosen);
        wchar_t chosen[kThumbprintChars], thumbprint[kThumbprintChars];
        ThumbprintOf(row.chosen, chosen);
        CopyText(thumbprint, chosen);
        RootQuestions questions(ERROR_CANCELLED);
        RecordedStarts starts;
        StepsSeen seen;
        EXPECT_TRUE(RunSteps(thumbprint, [&] { seen = ContinueSteps(questions, starts); }));
        made.Note(thumbprint);
        EXPECT_TRUE(Has(seen.explanation, row.named)) << test::Narrow(seen.explanation);
        EXPECT_TRUE(Has(seen.explanation, L"stays in your personal store as it is"));
        EXPECT_STRNE(thumbprint, chosen);
        UniqueCertificate signing = FindSigningCertificate(thumbprint);
        ASSERT_TRUE(signing);
        EXPECT_TRUE(IsOwnCertificate(signing.get()) && IsNarrowCertificate(signing.get()));
        EXPECT_TRUE(InUserStore(L"MY", row.chosen)) << "the chosen certificate left the personal store";
    }
}

// Cancel at the explanation: nothing is asked, made or changed.
TEST(QuietSetup, CancelAtTheExplanationDoesNothing) {
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    machine.Put({});
    user.Put({});
    RootQuestions questions;
    RecordedStarts starts;
    size_t before = 0;
    {
        UniqueCertStore my = UserStore(L"MY");
        for (PCCERT_CONTEXT c = nullptr; (c = CertEnumCertificatesInStore(my.get(), c)) != nullptr;)
            ++before;
    }
    wchar_t thumbprint[kThumbprintChars] = L"";
    EXPECT_FALSE(RunSteps(thumbprint, [&] {
        HWND steps = test::WaitForDialog(kSteps);
        ASSERT_TRUE(steps);
        test::Click(steps, IDCANCEL);
        EXPECT_TRUE(test::WaitUntilGone(steps));
    }));
    EXPECT_STREQ(thumbprint, L"");
    EXPECT_EQ(questions.Asked(), 0);
    EXPECT_EQ(starts.Record().starts, 0);
    size_t after = 0;
    UniqueCertStore my = UserStore(L"MY");
    for (PCCERT_CONTEXT c = nullptr; (c = CertEnumCertificatesInStore(my.get(), c)) != nullptr;)
        ++after;
    EXPECT_EQ(after, before) << "a certificate was made";
}

// Clicks the General page's link where its text begins, as the mouse does.
void ClickLink(HWND page) {
    HWND link = GetDlgItem(page, IDC_QUIET_LINK);
    LPARAM at = MAKELPARAM(8, 5);
    PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(link, WM_LBUTTONUP, 0, at);
}

// The General page's line for each form Windows shows, hidden (with its
// link) when connections are quiet.
TEST(QuietSetup, GeneralPageLineNamesTheFormAndHidesWhenQuiet) {
    signing_test::MadeCertificate made;
    ASSERT_TRUE(made.get()) << test::Narrow(made.message);
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    machine.Put({});
    struct Row {
        const char* what;
        bool signing, trusted, listed;
        const wchar_t* line; // null: hidden
    } rows[] = {
        {"unsigned", false, false, false, L"warns of an unknown publisher"},
        {"signed, not trusted", true, false, false, L"that the publisher is not trusted"},
        {"signed by a trusted publisher", true, true, false, L"names the trusted publisher and asks"},
        {"listed", true, true, true, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        user.Put({});
        if (row.trusted)
            AddToRoots(made.get());
        if (row.listed)
            user.Set(Listed(made.get()));
        test::SampleDocklet docklet;
        CopyText(docklet.SigningCertificate, row.signing ? made.Thumbprint().c_str() : L"");
        OnLinkedPage(
            &docklet,
            [&](HWND sheet, HWND page) {
                bool shown = IsWindowVisible(GetDlgItem(page, IDC_QUIET_LINE)) != FALSE;
                EXPECT_EQ(shown, row.line != nullptr);
                EXPECT_EQ(IsWindowVisible(GetDlgItem(page, IDC_QUIET_LINK)) != FALSE, row.line != nullptr);
                if (row.line) {
                    EXPECT_TRUE(Has(test::Text(page, IDC_QUIET_LINE), row.line))
                        << test::Narrow(test::Text(page, IDC_QUIET_LINE));
                }
                test::PressCancel(sheet);
            },
            kGeneralPage);
    }
    TakeOutOf(L"Root", made.get());
}

// The line follows the sheet's working copy: signing turned off on the
// Connection Files page shows it on the General page in the same sheet.
TEST(QuietSetup, GeneralPageLineFollowsTheConnectionFilesPage) {
    signing_test::MadeCertificate made;
    ASSERT_TRUE(made.get()) << test::Narrow(made.message);
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    machine.Put({});
    user.Set(Listed(made.get()));
    test::SampleDocklet docklet;
    CopyText(docklet.SigningCertificate, made.Thumbprint().c_str());
    OnLinkedPage(
        &docklet,
        [&](HWND sheet, HWND page) {
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_QUIET_LINE)));
            test::SelectPage(sheet, kConnectionFilesPage);
            SendMessageW(GetDlgItem(test::CurrentPage(sheet), IDC_SIGNING_OFF), BM_CLICK, 0, 0);
            test::SelectPage(sheet, kGeneralPage);
            HWND general = test::CurrentPage(sheet);
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(general, IDC_QUIET_LINE)));
            EXPECT_TRUE(Has(test::Text(general, IDC_QUIET_LINE), L"unknown publisher"))
                << test::Narrow(test::Text(general, IDC_QUIET_LINE));
            test::PressCancel(sheet);
        },
        kGeneralPage);
}

// The link as the page paints it: its text in a blue of the scheme's, not
// the page's black text, with an underline running under the text; Space
// on it, focused, opens the steps as a click does.
TEST(QuietSetup, GeneralPageLinkShowsAsALinkAndAnswersSpace) {
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    machine.Put({});
    user.Put({});
    test::SampleDocklet docklet;
    OnLinkedPage(
        &docklet,
        [&](HWND sheet, HWND page) {
            HWND link = GetDlgItem(page, IDC_QUIET_LINK);
            ASSERT_TRUE(IsWindowVisible(link));
            RECT client{};
            GetClientRect(link, &client);
            HDC screen = GetDC(link);
            UniqueMemoryDC dc(CreateCompatibleDC(screen));
            UniqueBitmap bitmap(CreateCompatibleBitmap(screen, client.right, client.bottom));
            ReleaseDC(link, screen);
            HGDIOBJ old = SelectObject(dc.get(), bitmap.get());
            SendMessageW(link, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()),
                         PRF_CLIENT | PRF_ERASEBKGND);
            SelectObject(dc.get(), old);
            test::Picture picture = test::ReadBitmap(bitmap.get());
            ASSERT_GT(picture.width, 0);
            auto blue = [](DWORD p) {
                int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                return b > 0x80 && b > r + 0x40 && b > g + 0x20;
            };
            int longestRun = 0, bluePixels = 0;
            for (int y = 0; y < picture.height; ++y) {
                for (int x = 0, run = 0; x < picture.width; ++x) {
                    bool isBlue = blue(picture.At(x, y));
                    bluePixels += isBlue;
                    run = isBlue ? run + 1 : 0;
                    longestRun = std::max(longestRun, run);
                }
            }
            EXPECT_GT(bluePixels, 100) << "the text is not drawn in a link's colour";
            EXPECT_GT(longestRun, 100) << "no underline runs under the text";

            // Space on the focused link opens the steps as a click does.
            SetFocus(link);
            PostMessageW(link, WM_KEYDOWN, VK_SPACE, 0);
            PostMessageW(link, WM_KEYUP, VK_SPACE, 0xC0000001);
            HWND steps = test::WaitForDialog(kSteps);
            EXPECT_TRUE(steps) << "Space on the link opened nothing";
            if (steps) {
                test::Click(steps, IDCANCEL);
                EXPECT_TRUE(test::WaitUntilGone(steps, 15000));
            }
            test::PressCancel(sheet);
        },
        kGeneralPage);
}

// The link opens the steps; once they are done, the line is gone and OK
// keeps signing on with the certificate they made.
TEST(QuietSetup, GeneralPageLinkOpensTheSteps) {
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    machine.Put({});
    user.Put({});
    RootQuestions questions;
    RecordedStarts starts;
    MadeBySteps made;
    test::SampleDocklet docklet;
    StepsSeen seen;
    OnLinkedPage(
        &docklet,
        [&](HWND sheet, HWND page) {
            ASSERT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_QUIET_LINK)));
            ClickLink(page);
            seen = ContinueSteps(questions, starts);
            SendMessageW(page, WM_NULL, 0, 0);
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_QUIET_LINE)));
            test::PressOk(sheet);
        },
        kGeneralPage);
    made.Note(docklet.SigningCertificate);
    EXPECT_TRUE(Has(seen.explanation, L"Make a certificate for this computer"))
        << test::Narrow(seen.explanation);
    EXPECT_TRUE(Has(seen.outcome, L"without a warning")) << test::Narrow(seen.outcome);
    UniqueCertificate signing = FindSigningCertificate(docklet.SigningCertificate);
    ASSERT_TRUE(signing) << "signing is not on after the steps";
    EXPECT_EQ(FormFor(signing.get()), PublisherForm::Quiet);
}

} // namespace
