// Signing connection files: the certificate made for this computer, the
// checks a chosen certificate passes before it signs, and the signature over
// the secure lines, verified with the system's own CMS verifier. (The
// independent check with OpenSSL runs outside Wine: tests/verify_signed_files.sh.)
#include "test_support.h"

#include "certs/signing_certificate.h"
#include "ground/handles.h"
#include "rdp/connection_signature.h"
#include "signing_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using signing_test::DerOf;
using signing_test::Lines;
using signing_test::MessageFromScope;
using signing_test::Verifies;

// Checks signing from end to end on one self-made certificate. The suite makes the certificate and
// acquires its key once, and the tests read both through static accessors. One test inspects the
// certificate, its stored copy and its key. Another expects unusable certificates to be turned
// down. A third signs sets of lines with the shared key and then alters them to see which changes
// break the signature. The last covers the note kept about a failed signing, which needs no
// certificate.
class Signing : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        made_ = new signing_test::MadeCertificate();
        wchar_t message[kSigningMessageChars];
        // When no certificate could be made, the key stays empty. Tests that need either one
        // therefore assert Made() first, which also prints the reason kept in made_->message.
        if (made_->get())
            key_ = SigningKeyFor(made_->Thumbprint().c_str(), KeyPrompt::Never, message);
    }
    static void TearDownTestSuite() {
        // The fixture's own share of the key goes first, then the one kept for launches, and the
        // certificate they came from is deleted last.
        key_.reset();
        ForgetSigningKey();
        delete made_;
        made_ = nullptr;
    }
    // The context still belongs to made_, so callers must not free it. It is null when the making
    // failed.
    static PCCERT_CONTEXT Made() { return made_->get(); }
    // The made certificate's key, acquired as a launch acquires it.
    static SigningKey Key() { return key_ ? key_->Key() : SigningKey{}; }
    static signing_test::MadeCertificate* made_;
    static std::shared_ptr<const ReadySigningKey> key_;
};
signing_test::MadeCertificate* Signing::made_ = nullptr;
std::shared_ptr<const ReadySigningKey> Signing::key_;

TEST_F(Signing, MadeCertificateHasItsPropertiesAndSigns) {
    ASSERT_TRUE(Made()) << made_->message;
    PCCERT_CONTEXT c = Made();
    CERT_INFO& info = *c->pCertInfo;
    EXPECT_GE(CertGetPublicKeyLength(X509_ASN_ENCODING, &info.SubjectPublicKeyInfo), 2048u);
    EXPECT_STREQ(info.SignatureAlgorithm.pszObjId, szOID_RSA_SHA256RSA);
    EXPECT_TRUE(CertCompareCertificateName(X509_ASN_ENCODING, &info.Subject, &info.Issuer)) << "self-signed";

    wchar_t subject[256] = L"";
    CertGetNameStringW(c, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, subject, 256);
    wchar_t user[257] = L"", computer[MAX_COMPUTERNAME_LENGTH + 1] = L"";
    // Both counts include the terminating null on the way in, and the calls overwrite them with
    // the lengths written.
    DWORD n = 257, m = MAX_COMPUTERNAME_LENGTH + 1;
    GetUserNameW(user, &n);
    GetComputerNameW(computer, &m);
    std::wstring name = subject;
    EXPECT_NE(name.find(L"Pelorin"), std::wstring::npos) << test::Narrow(name);
    EXPECT_NE(name.find(user), std::wstring::npos) << test::Narrow(name);
    EXPECT_NE(name.find(computer), std::wstring::npos) << test::Narrow(name);

    // A FILETIME is two 32-bit halves, so they are joined into 64-bit numbers before subtracting.
    ULARGE_INTEGER from, to;
    from.LowPart = info.NotBefore.dwLowDateTime;
    from.HighPart = info.NotBefore.dwHighDateTime;
    to.LowPart = info.NotAfter.dwLowDateTime;
    to.HighPart = info.NotAfter.dwHighDateTime;
    // File times count 100 ns steps, 10,000,000 to a second. Five calendar years are 1826 or 1827
    // days, which gives 4.999 or 5.002 here, well within the 0.01 allowed (about 3.7 days).
    double years = (to.QuadPart - from.QuadPart) / (10000000.0 * 86400 * 365.25);
    EXPECT_NEAR(years, 5.0, 0.01);
    // Zero means the current time lies within the validity period; -1 would mean before it and 1
    // after it.
    EXPECT_EQ(CertVerifyTimeValidity(nullptr, &info), 0);

    // In the personal store, found by its thumbprint, and able to sign.
    wchar_t thumbprint[kThumbprintChars];
    ThumbprintOf(c, thumbprint);
    EXPECT_TRUE(IsThumbprint(thumbprint));
    wchar_t message[kSigningMessageChars];
    UniqueCertificate found = SigningCertificateFor(thumbprint, message);
    ASSERT_TRUE(found) << test::Narrow(message);

    // Its extensions as the personal store holds them, and nothing more:
    // basic constraints (critical, no certificate authority), key usage
    // digital signature (critical), extended key usage server authentication.
    UniqueCertStore my(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                     CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_READONLY_FLAG, L"MY"));
    // Declared after the store, so it is released before the store closes.
    UniqueCertificate stored(
        CertFindCertificateInStore(my.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, c, nullptr));
    ASSERT_TRUE(stored);
    const CERT_INFO& storedInfo = *stored.get()->pCertInfo;
    std::vector<std::string> oids;
    for (DWORD i = 0; i < storedInfo.cExtension; ++i)
        oids.push_back(storedInfo.rgExtension[i].pszObjId);
    // Sorted as text, so the comparison does not depend on the order in which the certificate
    // lists its extensions.
    std::sort(oids.begin(), oids.end());
    EXPECT_EQ(oids, (std::vector<std::string>{"2.5.29.15", "2.5.29.19", "2.5.29.37"}));
    // Gives an empty vector when the extension is missing or cannot be decoded, and leaves
    // critical untouched when it is missing, so callers assert on the vector before trusting the
    // flag. The decoded structure points into its own buffer: keep the vector alive and unresized
    // while reading it, and do not read from a copy after the original is gone.
    auto decoded = [&](const char* oid, LPCSTR type, bool& critical) {
        std::vector<BYTE> out;
        PCERT_EXTENSION extension = CertFindExtension(oid, storedInfo.cExtension, storedInfo.rgExtension);
        if (!extension)
            return out;
        critical = extension->fCritical != FALSE;
        DWORD size = 0;
        // With no output buffer this call only reports the size needed; the second one decodes.
        CryptDecodeObject(X509_ASN_ENCODING, type, extension->Value.pbData, extension->Value.cbData, 0,
                          nullptr, &size);
        out.resize(size);
        if (!CryptDecodeObject(X509_ASN_ENCODING, type, extension->Value.pbData, extension->Value.cbData, 0,
                               out.data(), &size))
            out.clear();
        return out;
    };
    bool critical = false;
    std::vector<BYTE> basic = decoded("2.5.29.19", X509_BASIC_CONSTRAINTS2, critical);
    ASSERT_FALSE(basic.empty());
    EXPECT_TRUE(critical);
    EXPECT_FALSE(reinterpret_cast<CERT_BASIC_CONSTRAINTS2_INFO*>(basic.data())->fCA);
    EXPECT_FALSE(reinterpret_cast<CERT_BASIC_CONSTRAINTS2_INFO*>(basic.data())->fPathLenConstraint);
    std::vector<BYTE> keyUsage = decoded("2.5.29.15", X509_KEY_USAGE, critical);
    ASSERT_FALSE(keyUsage.empty());
    EXPECT_TRUE(critical);
    auto* bits = reinterpret_cast<CRYPT_BIT_BLOB*>(keyUsage.data());
    ASSERT_EQ(bits->cbData, 1u);
    // Key usage bits count from the top of the byte, so digital signature, bit 0, is 0x80. Key
    // encipherment, bit 2, would add 0x20 and give 0xA0.
    EXPECT_EQ(bits->pbData[0], 0x80) << "digital signature alone";
    std::vector<BYTE> extended = decoded("2.5.29.37", X509_ENHANCED_KEY_USAGE, critical);
    ASSERT_FALSE(extended.empty());
    // The flag was left true by the key usage check, so false here was written by this call.
    EXPECT_FALSE(critical);
    auto* eku = reinterpret_cast<CERT_ENHKEY_USAGE*>(extended.data());
    // Copied into strings so that the comparison is by text and not by pointer.
    std::vector<std::string> purposes(eku->rgpszUsageIdentifier,
                                      eku->rgpszUsageIdentifier + eku->cUsageIdentifier);
    EXPECT_EQ(purposes, (std::vector<std::string>{"1.3.6.1.5.5.7.3.1"}));

    // The private key stays in its container: it cannot be exported.
    HCRYPTPROV_OR_NCRYPT_KEY_HANDLE provider = 0;
    DWORD keySpec = 0;
    BOOL free = FALSE;
    // With no flags the system returns a CryptoAPI provider, which CryptGetUserKey needs, and not
    // a CNG key handle.
    ASSERT_TRUE(CryptAcquireCertificatePrivateKey(found.get(), 0, nullptr, &provider, &keySpec, &free));
    HCRYPTKEY key = 0;
    ASSERT_TRUE(CryptGetUserKey(provider, keySpec, &key));
    DWORD blob = 0;
    // Only the size is asked for. That would succeed for an exportable key, so failure means the
    // export itself is refused.
    EXPECT_FALSE(CryptExportKey(key, 0, PRIVATEKEYBLOB, 0, nullptr, &blob));
    CryptDestroyKey(key);
    // The handle is the caller's to release only when the system said so; otherwise it belongs to
    // the certificate context. The key is destroyed before its provider.
    if (free)
        CryptReleaseContext(provider, 0);
}

TEST_F(Signing, CertificatesThatCannotSignAreRefusedWithTheReason) {
    ASSERT_TRUE(Made()) << made_->message;
    struct Case {
        const char* what;
        signing_test::Unusable kind;
        const wchar_t* says;
    } cases[] = {
        {"no private key", signing_test::Unusable::NoKey, L"no private key"},
        {"its key container is gone", signing_test::Unusable::KeyGone, L"cannot sign"},
        {"expired", signing_test::Unusable::Expired, L"expired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        signing_test::UnusableCertificate certificate(c.kind);
        ASSERT_TRUE(certificate.get());
        // Emptied for each case, so the text found below cannot be left over from the case before.
        wchar_t message[kSigningMessageChars] = L"";
        EXPECT_FALSE(CanSign(certificate.get(), message));
        EXPECT_NE(std::wstring(message).find(c.says), std::wstring::npos) << test::Narrow(message);
        wchar_t thumbprint[kThumbprintChars];
        ThumbprintOf(certificate.get(), thumbprint);
        // The same certificate must also be refused when looked up by thumbprint, the way a chosen
        // one is found.
        EXPECT_FALSE(SigningCertificateFor(thumbprint, message));
    }
    wchar_t message[kSigningMessageChars] = L"";
    // Forty hex digits, so well formed as a SHA-1 thumbprint, but belonging to no certificate the
    // test made.
    EXPECT_FALSE(SigningCertificateFor(L"0123456789ABCDEF0123456789ABCDEF01234567", message));
    EXPECT_NE(std::wstring(message).find(L"no longer"), std::wstring::npos) << test::Narrow(message);
}

TEST_F(Signing, SignatureCoversTheSecureLinesInTheirOrderAndNothingElse) {
    ASSERT_TRUE(Made()) << made_->message;
    struct Case {
        const char* what;
        Lines lines;
        const wchar_t* scope;
    } cases[] = {
        {"an address gains its alternate",
         {L"screen mode id:i:1", L"full address:s:host.example", L"username:s:me", L"password 51:b:01AB",
          L"redirectclipboard:i:1", L"audiomode:i:0", L"authentication level:i:2"},
         L"signscope:s:Full Address,Alternate Full Address,Authentication Level,AudioMode,RedirectClipboard"},
        {"an alternate address of its own stays",
         {L"alternate full address:s:other", L"full address:s:host", L"drivestoredirect:s:*"},
         L"signscope:s:Full Address,Alternate Full Address,DrivesToRedirect"},
        {"no secure line", {L"username:s:me", L"domain:s:"}, L"signscope:s:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Signing may add a line, so each case works on a copy and later checks use the lines as
        // signed. In the first case the scope puts Authentication Level before AudioMode although
        // the lines come the other way round: the order is the signer's, not the file's.
        Lines lines = c.lines;
        std::wstring scope, signature;
        ASSERT_EQ(SignConnectionLines(lines, Key(), scope, signature), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(scope, c.scope);
        std::vector<BYTE> der = DerOf(signature);
        ASSERT_FALSE(der.empty());
        EXPECT_TRUE(Verifies(der, MessageFromScope(lines, scope)));
        // One changed secure line, or one more in the scope, breaks it.
        for (std::wstring& line : lines)
            if (SecureSettingOf(line)) {
                std::wstring was = line;
                line += L"x";
                EXPECT_FALSE(Verifies(der, MessageFromScope(lines, scope))) << test::Narrow(was);
                // Restored before the next round, so each failure is down to a single changed
                // line. The x lands in the value, leaving the setting's name recognisable.
                line = was;
            }
        // Lines outside the scope are not covered: changing them keeps it valid.
        for (std::wstring& line : lines)
            if (!SecureSettingOf(line))
                line += L"changed";
        // These changes are left in place and checked together, for example
        // "username:s:mechanged". With no secure line at all, the signature covers an empty scope
        // and must still verify.
        EXPECT_TRUE(Verifies(der, MessageFromScope(lines, scope)));
    }
    Lines lines = {L"full address:s:host"};
    EXPECT_EQ(lines.size(), 1u);
    std::wstring scope, signature;
    SignConnectionLines(lines, Key(), scope, signature);
    // The alternate address is added to the caller's own lines with the full address's value, so a
    // caller must write the lines out after signing, not before.
    EXPECT_EQ(lines, (Lines{L"full address:s:host", L"alternate full address:s:host"}));
}

TEST_F(Signing, LastFailureIsKeptUntilALaunchSigns) {
    NoteSigningFailure(L"The signing certificate has expired.");
    wchar_t message[kSigningMessageChars];
    ASSERT_TRUE(LastSigningFailure(message));
    EXPECT_STREQ(message, L"The signing certificate has expired.");
    // Besides being the step under test, this clears the note, so no failure is left behind for
    // later tests in the same process.
    NoteSigningSuccess();
    EXPECT_FALSE(LastSigningFailure(message));
}

} // namespace
