// .rdg passwords sealed to a certificate (encryptionMethod Certificate): a
// certificate with its key made in the test user's personal store, a
// password enveloped to it with CryptEncryptMessage, and the account's
// password read back through data protection; one enveloped to another
// certificate, whose key this user lacks, is not read and is named.
#include "signing_support.h"
#include "test_support.h"

#include "ground/account.h"
#include "readers/rdg_file.h"

#include <gtest/gtest.h>

#include <wincrypt.h>

#include <string>
#include <vector>

namespace {

class Context : public ImportContext {
  public:
    bool Continue(unsigned, unsigned) override { return true; }
    bool AskFilePassword(const wchar_t*, bool, std::wstring&) override { return false; }
};

// A self-signed certificate with an exchange key in a container of its own;
// in the personal store while it lives when kept, else its key is gone.
class EnvelopeCertificate {
  public:
    EnvelopeCertificate(const wchar_t* name, bool kept) {
        container_ = signing_test::NewContainerName(L"Pelorin rdg test");
        certificate_ =
            signing_test::MakeSelfSigned(container_, std::wstring(L"CN=") + name, AT_KEYEXCHANGE, 2048);
        CRYPT_KEY_PROV_INFO info = signing_test::KeyInfoOf(container_, AT_KEYEXCHANGE);
        if (!certificate_)
            return;
        if (kept) {
            HCERTSTORE store =
                CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"MY");
            PCCERT_CONTEXT added = nullptr;
            if (store && CertAddCertificateContextToStore(store, certificate_,
                                                          CERT_STORE_ADD_REPLACE_EXISTING, &added)) {
                CertSetCertificateContextProperty(added, CERT_KEY_PROV_INFO_PROP_ID, 0, &info);
                stored_ = added;
            }
            if (store) {
                CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr);
                CertCloseStore(store, 0);
            }
        } else {
            DeleteKey();
        }
    }
    ~EnvelopeCertificate() {
        if (stored_) {
            CertDeleteCertificateFromStore(CertDuplicateCertificateContext(stored_));
            CertFreeCertificateContext(stored_);
        }
        if (certificate_)
            CertFreeCertificateContext(certificate_);
        DeleteKey();
    }
    EnvelopeCertificate(const EnvelopeCertificate&) = delete;
    EnvelopeCertificate& operator=(const EnvelopeCertificate&) = delete;

    bool Made() const { return certificate_ != nullptr; }

    // password (UTF-16LE, as the manager seals it) enveloped to this
    // certificate, in base64.
    std::wstring Sealed(const std::wstring& password) const {
        CRYPT_ENCRYPT_MESSAGE_PARA para{};
        para.cbSize = sizeof para;
        para.dwMsgEncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
        para.ContentEncryptionAlgorithm.pszObjId = const_cast<LPSTR>(szOID_RSA_DES_EDE3_CBC);
        PCCERT_CONTEXT recipients[] = {certificate_};
        const BYTE* plain = reinterpret_cast<const BYTE*>(password.data());
        DWORD plainSize = static_cast<DWORD>(password.size() * sizeof(wchar_t));
        DWORD size = 0;
        if (!CryptEncryptMessage(&para, 1, recipients, plain, plainSize, nullptr, &size))
            return L"";
        std::vector<BYTE> sealed(size);
        if (!CryptEncryptMessage(&para, 1, recipients, plain, plainSize, sealed.data(), &size))
            return L"";
        DWORD chars = 0;
        CryptBinaryToStringW(sealed.data(), size, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, nullptr, &chars);
        std::wstring text(chars, L'\0');
        CryptBinaryToStringW(sealed.data(), size, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, &text[0],
                             &chars);
        text.resize(chars);
        return text;
    }

  private:
    void DeleteKey() {
        HCRYPTPROV gone = 0;
        if (!container_.empty())
            CryptAcquireContextW(&gone, container_.c_str(), MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES,
                                 CRYPT_DELETEKEYSET);
        container_.clear();
    }

    std::wstring container_;
    PCCERT_CONTEXT certificate_ = nullptr;
    PCCERT_CONTEXT stored_ = nullptr;
};

std::wstring Server(const std::wstring& name, const std::wstring& password) {
    return L"<server><properties><name>" + name +
           L"</name></properties><logonCredentials inherit=\"None\"><profileName "
           L"scope=\"Local\">Custom</profileName><userName>ann</userName><password>" +
           password + L"</password><domain>CORP</domain></logonCredentials></server>";
}

TEST(RdgCertificatePasswords, APasswordSealedToTheUsersCertificateIsKeptAndOneSealedToAnotherIsNamed) {
    EnvelopeCertificate mine(L"Pelorin rdg test: mine", true);
    EnvelopeCertificate other(L"Pelorin rdg test: another's", false);
    ASSERT_TRUE(mine.Made());
    ASSERT_TRUE(other.Made());
    std::wstring sealed = mine.Sealed(L"C3rt-sealed pass");
    std::wstring foreign = other.Sealed(L"not for this user");
    ASSERT_FALSE(sealed.empty());
    ASSERT_FALSE(foreign.empty());
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RDCMan programVersion=\"2.90\" "
                        L"schemaVersion=\"3\">\n<file>\n<credentialsProfiles />\n<properties><name>Lab</name>"
                        L"</properties>\n<encryptionSettings inherit=\"None\"><encryptionMethod>Certificate"
                        L"</encryptionMethod><credentialName>CN=Pelorin rdg test: mine</credentialName>"
                        L"</encryptionSettings>\n" +
                        Server(L"mine.test", sealed) + Server(L"other.test", foreign) +
                        L"\n</file>\n</RDCMan>\n";
    test::TempFolder folder;
    std::wstring path = folder.File(L"sealed.rdg");
    test::WriteBytes(path, test::Narrow(text));
    Context context;
    ImportedList list;
    ASSERT_TRUE(ReadRdgFile(path.c_str(), list, context)) << test::Narrow(list.refused);
    ASSERT_EQ(list.accounts.size(), 2u);
    EXPECT_STREQ(list.accounts[0]->User, L"CORP\\ann");
    EXPECT_EQ(test::UnprotectedPassword(list.accounts[0]->PasswordHash), L"C3rt-sealed pass");
    EXPECT_STREQ(list.accounts[1]->PasswordHash, L"");
    ASSERT_EQ(list.skipped.size(), 1u);
    EXPECT_EQ(list.skipped[0].reason, SkipReason::PasswordNotRead);
    EXPECT_EQ(list.skipped[0].entry, L"other.test: its password");
}

} // namespace
