// Signed connection files as the launch and Export write them: every secure
// line inside the signature's scope over accounts that set every option, the
// drive list as a text line, the alternate address, the rest of the file as
// it is unsigned, and a certificate that is gone leaving the file unsigned
// byte for byte. With PELORIN_SIGNED_OUT set, the signed files are also left
// in that folder for the independent check (tests/verify_signed_files.sh).
#include "test_support.h"

#include "ground/account.h"
#include "ground/text.h"
#include "launch/connection_file.h"
#include "launch/connection_signature.h"
#include "launch/signing_certificate.h"
#include "signing_support.h"
#include "store/account_defaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using Lines = std::vector<std::wstring>;

Lines LinesOf(const std::vector<unsigned char>& bytes) {
    Lines lines;
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE)
        return lines;
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::wstring OutFolder() {
    wchar_t folder[MAX_PATH] = L"";
    return GetEnvironmentVariableW(L"PELORIN_SIGNED_OUT", folder, MAX_PATH) ? folder : L"";
}

struct AccountCase {
    const char* what;
    std::function<void(_ACCOUNT_DATA&)> set;
};

const AccountCase kAccounts[] = {
    {"defaults", [](_ACCOUNT_DATA&) {}},
    {"every option on",
     [](_ACCOUNT_DATA& a) {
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
     }},
    {"every option off",
     [](_ACCOUNT_DATA& a) {
         a.RedirectDevices = 0;
         a.AllowOptions = 0;
         a.Reconnect = 0;
         CopyText(a.ComputerName, L"10.1.2.3:3390");
     }},
};

class SignedFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { made_ = new signing_test::MadeCertificate(); }
    static void TearDownTestSuite() {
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
        _ACCOUNT_DATA* account = CreateAccount();
        SetNewAccountDefaults(account);
        CopyText(account->AccountName, L"signed");
        CopyText(account->ComputerName, L"host.example.test");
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

        Lines plain = LinesOf(test::ReadBytes(plainPath)), lines = LinesOf(test::ReadBytes(signedPath));
        ASSERT_GE(lines.size(), 3u);
        std::wstring signature = lines.back(), scope = lines[lines.size() - 2];
        EXPECT_EQ(signature.rfind(L"signature:s:", 0), 0u);
        ASSERT_EQ(scope.rfind(L"signscope:s:", 0), 0u);
        lines.resize(lines.size() - 2);

        // The names of the scope are exactly the secure lines of the file, in signing order.
        std::wstring expectedScope = L"signscope:s:";
        for (size_t i = 0; i < kSecureSettingCount; ++i)
            for (const std::wstring& line : lines)
                if (line.rfind(kSecureSettings[i].prefix, 0) == 0) {
                    expectedScope += (expectedScope.back() == L':' ? L"" : L",");
                    expectedScope += kSecureSettings[i].name;
                }
        EXPECT_EQ(scope, expectedScope);
        std::set<std::wstring> keys;
        for (const std::wstring& line : lines)
            EXPECT_TRUE(keys.insert(line.substr(0, line.find(L':'))).second) << "one line per key";
        for (const wchar_t* covered : {L"full address", L"alternate full address", L"drivestoredirect",
                                       L"redirectdrives", L"redirectclipboard", L"authentication level"})
            EXPECT_EQ(keys.count(covered), 1u) << test::Narrow(covered);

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

} // namespace
