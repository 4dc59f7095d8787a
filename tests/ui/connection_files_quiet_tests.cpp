// "Open without a warning..." pressed as the user presses it, on the page of
// the docklet's code linked into the test program, whose start with
// administrator rights goes through the test's seam: the command started and
// the value it writes; the consent prompt and the tool's run waiting on a
// worker while the page answers and says it waits; a sheet closed meanwhile;
// and the question, naming the purposes, for a certificate broader than
// Pelorin's own.
#include "connection_files_support.h"
#include "ground/text.h"
#include "ground/worker_group.h"
#include "res/resource.h"
#include "sample_docklet.h"
#include "signing_support.h"
#include "ui_support.h"

#include <string>

namespace {

using namespace connection_files_test;

const wchar_t kWaiting[] = L"Waiting for the administrator's approval...";

bool Enabled(HWND page, int id) {
    return IsWindowEnabled(GetDlgItem(page, id)) != FALSE;
}

// Waits, from the driver's thread, until the page no longer says it waits
// for the step; false after ms.
bool StepEnded(HWND page, DWORD ms = 30000) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(20))
        if (test::Text(page, IDC_SIGNING_PROBLEM) != kWaiting)
            return true;
    return false;
}

bool StartSeen(const RecordedStarts& recorded, DWORD ms = 30000) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(20))
        if (recorded.Record().starts > 0)
            return true;
    return false;
}

// A certificate as narrow as Pelorin's own: server authentication alone, no
// certificate authority.
signing_test::CertificateShape NarrowShape() {
    signing_test::CertificateShape shape;
    shape.subject = L"CN=Pelorin narrow test";
    shape.purposes = {szOID_PKIX_KP_SERVER_AUTH};
    return shape;
}

std::wstring ThumbprintsListed(const signing_test::StoredCertificate& certificate) {
    PublisherThumbprints forms;
    if (!ThumbprintsOf(certificate.get(), forms))
        return L"";
    return std::wstring(forms.sha1) + L"," + forms.sha256;
}

// The command the page starts, the value it writes, what the page says
// afterwards; and a value the page refuses to touch. The known certificate
// is a certificate authority, so the page asks first.
TEST(ConnectionFilesQuiet, ButtonStartsTheRegistryToolWithTheMergedValue) {
    KnownCertificate known;
    ASSERT_TRUE(known.get());
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    user.Put({});
    test::SampleDocklet docklet;
    CopyText(docklet.SigningCertificate, kKnownSha1);
    RecordedStarts recorded;
    struct Row {
        const char* what;
        PolicyValue::Raw before;
        const wchar_t* written; // null: nothing is started
        const wchar_t* message; // a part of the message box's text; null: none
        const wchar_t* formAfter;
    } rows[] = {
        {"an administrator's list",
         {true, REG_SZ, PolicyValue::Bytes(std::wstring(L"aaaa, BBBB", 11))},
         L"aaaa, BBBB,409140EC6FA1E98AC367551BA61E2B2E6766450D,"
         L"sha256:0FD86116A3343E60FAEA68D0ED450BEE54B2F0A0290E670ABD3ABB51F7EA84D2",
         nullptr,
         L"without a warning"},
        {"a list of several strings",
         {true, REG_MULTI_SZ, PolicyValue::Bytes(std::wstring(L"aaaa\0BBBB\0\0", 11))},
         nullptr,
         L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Microsoft\\Windows NT\\Terminal Services\\"
         L"TrustedCertThumbprints is a REG_MULTI_SZ value",
         L"red warning"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        machine.Put(row.before);
        recorded.Clear();
        OnLinkedPage(&docklet, [&](HWND sheet, HWND page) {
            EXPECT_NE(test::Text(page, IDC_SIGNING_FORM).find(L"red warning"), std::wstring::npos);
            ASSERT_TRUE(Enabled(page, IDC_SIGNING_QUIET));
            test::Click(page, IDC_SIGNING_QUIET);
            test::MessageBoxSeen asked = test::AnswerMessageBox(L"Connection Files", IDYES);
            EXPECT_NE(asked.text.find(L"Its intended purposes: server authentication."), std::wstring::npos)
                << test::Narrow(asked.text);
            EXPECT_NE(asked.text.find(L"certificate authority"), std::wstring::npos)
                << test::Narrow(asked.text);
            if (row.message) {
                test::MessageBoxSeen seen = test::AnswerMessageBox(L"Connection Files", IDOK);
                EXPECT_NE(seen.text.find(row.message), std::wstring::npos) << test::Narrow(seen.text);
                EXPECT_NE(seen.text.find(L"nothing was written"), std::wstring::npos)
                    << test::Narrow(seen.text);
            }
            SendMessageW(page, WM_NULL, 0, 0);
            EXPECT_TRUE(StepEnded(page));
            std::wstring form = test::Text(page, IDC_SIGNING_FORM);
            EXPECT_NE(form.find(row.formAfter), std::wstring::npos) << test::Narrow(form);
            test::ClickNow(page, IDC_SIGNING_COPY);
            test::PressCancel(sheet);
        });
        EXPECT_EQ(ClipboardText(),
                  L"409140EC6FA1E98AC367551BA61E2B2E6766450D,"
                  L"sha256:0FD86116A3343E60FAEA68D0ED450BEE54B2F0A0290E670ABD3ABB51F7EA84D2");
        PolicyValue::Raw after = machine.Now();
        StartRecord started = recorded.Record();
        if (row.written) {
            EXPECT_EQ(started.starts, 1);
            EXPECT_TRUE(SameText(started.program, kRegistryTool)) << test::Narrow(started.program);
            EXPECT_EQ(started.parameters, RegistryToolArguments(row.written));
            EXPECT_EQ(after.type, static_cast<DWORD>(REG_SZ));
            EXPECT_EQ(after.bytes, PolicyValue::Bytes(std::wstring(row.written) + L'\0'));
        } else {
            EXPECT_EQ(started.starts, 0);
            EXPECT_EQ(after.type, row.before.type);
            EXPECT_EQ(after.bytes, row.before.bytes);
        }
    }
}

// The prompt and the tool take a while (the tool's process is held
// suspended): the page answers a message sent meanwhile, says it waits and
// offers the step no second time; once the tool has run, the page shows
// what the client will show now. A narrow certificate is listed without a
// question.
TEST(ConnectionFilesQuiet, ElevatedStepWaitsOnAWorkerWhileThePageAnswers) {
    signing_test::ShapedCertificate narrow(NarrowShape());
    ASSERT_TRUE(narrow.get());
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    machine.Put({});
    user.Put({});
    test::SampleDocklet docklet;
    CopyText(docklet.SigningCertificate, narrow.Thumbprint().c_str());
    RecordedStarts recorded(true);
    OnLinkedPage(&docklet, [&](HWND sheet, HWND page) {
        ASSERT_TRUE(Enabled(page, IDC_SIGNING_QUIET));
        test::Click(page, IDC_SIGNING_QUIET);
        ASSERT_TRUE(StartSeen(recorded)) << "the tool was never started";
        DWORD_PTR answer = 0;
        EXPECT_NE(SendMessageTimeoutW(page, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer), 0)
            << "the page did not answer while the tool ran";
        EXPECT_EQ(test::Text(page, IDC_SIGNING_PROBLEM), kWaiting);
        EXPECT_FALSE(Enabled(page, IDC_SIGNING_QUIET));
        EXPECT_NE(test::Text(page, IDC_SIGNING_FORM).find(L"red warning"), std::wstring::npos);

        EXPECT_TRUE(recorded.Release());
        EXPECT_TRUE(StepEnded(page)) << "the page still waits after the tool ended";
        std::wstring form = test::Text(page, IDC_SIGNING_FORM);
        EXPECT_NE(form.find(L"without a warning"), std::wstring::npos) << test::Narrow(form);
        EXPECT_FALSE(Enabled(page, IDC_SIGNING_QUIET));
        test::PressCancel(sheet);
    });
    EXPECT_EQ(recorded.Record().starts, 1);
    PolicyValue::Raw after = machine.Now();
    EXPECT_EQ(after.bytes, PolicyValue::Bytes(ThumbprintsListed(narrow) + L'\0'));
}

// A sheet closed while the tool still runs: the page's worker stops waiting
// and ends at once, though the tool has not run yet; the tool runs on, and
// the page opened again shows its change.
TEST(ConnectionFilesQuiet, SheetClosedWhileTheToolRunsLeavesTheToolToEndAlone) {
    signing_test::ShapedCertificate narrow(NarrowShape());
    ASSERT_TRUE(narrow.get());
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    machine.Put({});
    user.Put({});
    test::SampleDocklet docklet;
    CopyText(docklet.SigningCertificate, narrow.Thumbprint().c_str());
    RecordedStarts recorded(true);
    const LONG threadsBefore = HeldModuleReferences();
    OnLinkedPage(&docklet, [&](HWND sheet, HWND page) {
        test::Click(page, IDC_SIGNING_QUIET);
        ASSERT_TRUE(StartSeen(recorded)) << "the tool was never started";
        EXPECT_EQ(HeldModuleReferences(), threadsBefore + 1) << "the step runs on a worker";
        test::PressCancel(sheet);
    });
    EXPECT_TRUE(test::PumpUntil(10000, [&] { return HeldModuleReferences() == threadsBefore; }))
        << "the worker still waits for the tool";
    EXPECT_FALSE(machine.Now().present) << "the tool has not run yet";

    ASSERT_TRUE(recorded.Release());
    const std::string listed = PolicyValue::Bytes(ThumbprintsListed(narrow) + L'\0');
    EXPECT_TRUE(test::PumpUntil(30000, [&] { return machine.Now().bytes == listed; }))
        << "the tool did not write the value";
    OnLinkedPage(&docklet, [&](HWND sheet, HWND page) {
        std::wstring form = test::Text(page, IDC_SIGNING_FORM);
        EXPECT_NE(form.find(L"without a warning"), std::wstring::npos) << test::Narrow(form);
        EXPECT_NE(test::Text(page, IDC_SIGNING_PROBLEM), kWaiting);
        test::PressCancel(sheet);
    });
}

// A certificate broader than Pelorin's own is listed only after a question
// that names its purposes; No starts nothing and leaves the page and the
// policy as they were.
TEST(ConnectionFilesQuiet, BroadCertificateAsksNamingItsPurposesAndNoChangesNothing) {
    using Shape = signing_test::CertificateShape;
    struct Row {
        const char* what;
        bool usage;
        std::vector<const char*> purposes;
        decltype(Shape::kEndEntity) constraints;
        const wchar_t* named;
        bool authority; // the question says it may act as a certificate authority
    } rows[] = {
        {"as an earlier Pelorin made them",
         true,
         {szOID_PKIX_KP_SERVER_AUTH, szOID_PKIX_KP_CODE_SIGNING},
         Shape::kNoConstraints,
         L"server authentication, code signing",
         true},
        {"for client authentication",
         true,
         {szOID_PKIX_KP_CLIENT_AUTH},
         Shape::kEndEntity,
         L"client authentication",
         false},
        {"for any purpose, named", true, {"2.5.29.37.0"}, Shape::kEndEntity, L"any purpose", false},
        {"no extended key usage", false, {}, Shape::kEndEntity, L"any purpose", false},
        {"a certificate authority for servers",
         true,
         {szOID_PKIX_KP_SERVER_AUTH},
         Shape::kAuthority,
         L"server authentication",
         true},
    };
    PolicyValue machine(HKEY_LOCAL_MACHINE), user(HKEY_CURRENT_USER);
    machine.Put({});
    user.Put({});
    RecordedStarts recorded;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Shape shape;
        shape.subject = L"CN=Pelorin broad test";
        shape.usage = row.usage;
        shape.purposes = row.purposes;
        shape.constraints = row.constraints;
        signing_test::ShapedCertificate broad(shape);
        ASSERT_TRUE(broad.get());
        test::SampleDocklet docklet;
        CopyText(docklet.SigningCertificate, broad.Thumbprint().c_str());
        OnLinkedPage(&docklet, [&](HWND sheet, HWND page) {
            std::wstring formBefore = test::Text(page, IDC_SIGNING_FORM),
                         problemBefore = test::Text(page, IDC_SIGNING_PROBLEM);
            test::Click(page, IDC_SIGNING_QUIET);
            test::MessageBoxSeen asked = test::AnswerMessageBox(L"Connection Files", IDNO);
            EXPECT_NE(asked.text.find(std::wstring(L"Its intended purposes: ") + row.named + L"."),
                      std::wstring::npos)
                << test::Narrow(asked.text);
            EXPECT_EQ(asked.text.find(L"certificate authority") != std::wstring::npos, row.authority)
                << test::Narrow(asked.text);
            EXPECT_NE(asked.text.find(L"without any warning"), std::wstring::npos)
                << test::Narrow(asked.text);
            SendMessageW(page, WM_NULL, 0, 0);
            EXPECT_EQ(test::Text(page, IDC_SIGNING_FORM), formBefore);
            EXPECT_EQ(test::Text(page, IDC_SIGNING_PROBLEM), problemBefore);
            EXPECT_TRUE(Enabled(page, IDC_SIGNING_QUIET));
            test::PressCancel(sheet);
        });
        EXPECT_EQ(recorded.Record().starts, 0) << "nothing is started";
        EXPECT_FALSE(machine.Now().present) << "the policy is left as it was";
    }
}

} // namespace
