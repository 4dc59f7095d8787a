// The passwords of mRemoteNG files: GCM over the system's AES against the
// published GCM test vectors, and sealed values made by Python's
// `cryptography` package (PBKDF2-HMAC-SHA1 and AES-GCM with 16-byte nonces),
// written out here as they came.
#include "readers/base64.h"
#include "readers/mremoteng_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<BYTE> Hex(const char* text) {
    std::vector<BYTE> bytes;
    auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (size_t i = 0; text[i] && text[i + 1]; i += 2)
        bytes.push_back(static_cast<BYTE>(value(text[i]) << 4 | value(text[i + 1])));
    return bytes;
}

std::vector<BYTE> Bytes(const std::string& text) {
    return std::vector<BYTE>(text.begin(), text.end());
}

struct GcmCase {
    const char* name;
    std::vector<BYTE> key, nonce, aad, plain, cipher, tag;
};

const std::vector<BYTE> kGcmPlain = Hex(
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5"
    "aa0de657ba637b39");
const std::vector<BYTE> kGcmAad = Hex("feedfacedeadbeeffeedfacedeadbeefabaddad2");
const std::vector<BYTE> kLongIv = Hex(
    "9313225df88406e555909c5aff5269aa6a7a9538534f7da1e4c303d2a318a728c3c0c95156809539fcf0e2429a6b525416aedb"
    "f5a0de6a57a637b39b");
const char kKey128[] = "feffe9928665731c6d6a8f9467308308";
const char kKey256[] = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
// Key bytes 0..31 for the cases made by Python's package.
const char kCountingKey[] = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

std::vector<GcmCase> GcmCases() {
    return {
        // The published test cases of GCM's definition (McGrew and Viega): 4 (96-bit IV), 5 (64-bit IV),
        // 6 (60-byte IV) and 18 (AES-256, 60-byte IV).
        {"case 4", Hex(kKey128), Hex("cafebabefacedbaddecaf888"), kGcmAad, kGcmPlain,
         Hex("42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa0"
             "51ba30b"
             "396a0aac973d58e091"),
         Hex("5bc94fbc3221a5db94fae95ae7121a47")},
        {"case 5", Hex(kKey128), Hex("cafebabefacedbad"), kGcmAad, kGcmPlain,
         Hex("61353b4c2806934a777ff51fa22a4755699b2a714fcdc6f83766e5f97b6c742373806900e49f24b22b097544d4896b4"
             "24989b5"
             "e1ebac0f07c23f4598"),
         Hex("3612d2e79e3b0785561be14aaca2fccb")},
        {"case 6", Hex(kKey128), kLongIv, kGcmAad, kGcmPlain,
         Hex("8ce24998625615b603a033aca13fb894be9112a5c3a211a8ba262a3cca7e2ca701e4a9a4fba43c90ccdcb281d48c7c6"
             "fd62875"
             "d2aca417034c34aee5"),
         Hex("619cc5aefffe0bfa462af43c1699d050")},
        {"case 18", Hex(kKey256), kLongIv, kGcmAad, kGcmPlain,
         Hex("5a8def2f0c9e53f1f75d7853659e2a20eeb2b22aafde6419a058ab4f6f746bf40fc0c3b780f244452da3ebf1c5d82cd"
             "ea24189"
             "97200ef82e44ae7e3f"),
         Hex("a44a8266ee1c8eb0c8b5d4cf5ae9f19a")},
        // Python's AESGCM, AES-256, a 12-byte and a 16-byte nonce.
        {"12-byte nonce", Hex(kCountingKey), Hex("cafebabefacedbaddecaf888"), Bytes("header"),
         Bytes("twelve-byte nonce case"), Hex("fed4c54adc1f62793f7f38fd1572e75c6800a330ac7c"),
         Hex("ef53f537f1c80fa2fc3c748f6ca5559c")},
        {"16-byte nonce", Hex(kCountingKey), Hex("000102030405060708090a0b0c0d0e0f"), Bytes("header"),
         Bytes("twelve-byte nonce case"), Hex("131bc51a4f81674ae48bbe093bcb42d0319308c014e8"),
         Hex("299a0474520b217161b101365312c687")},
    };
}

TEST(Gcm, SealsAndOpensTheKnownVectors) {
    for (const GcmCase& c : GcmCases()) {
        SCOPED_TRACE(c.name);
        AesGcm gcm;
        ASSERT_TRUE(gcm.SetKey(c.key.data(), c.key.size()));
        std::vector<BYTE> cipher;
        BYTE tag[kGcmTagBytes];
        ASSERT_TRUE(gcm.Seal(c.nonce.data(), c.nonce.size(), c.aad.data(), c.aad.size(), c.plain.data(),
                             c.plain.size(), cipher, tag));
        EXPECT_EQ(c.cipher, cipher);
        EXPECT_EQ(c.tag, std::vector<BYTE>(tag, tag + kGcmTagBytes));

        BYTE given[kGcmTagBytes];
        std::copy(c.tag.begin(), c.tag.end(), given);
        SecretBytes plain;
        ASSERT_TRUE(gcm.Open(c.nonce.data(), c.nonce.size(), c.aad.data(), c.aad.size(), c.cipher.data(),
                             c.cipher.size(), given, plain));
        EXPECT_EQ(c.plain, std::vector<BYTE>(plain.data(), plain.data() + plain.size()));
    }
}

// Any changed byte of the tag, the ciphertext, the nonce or the additional
// data fails the tag, and nothing of the plaintext comes out.
TEST(Gcm, AChangedByteGivesNoPlaintext) {
    GcmCase c = GcmCases()[2];
    AesGcm gcm;
    ASSERT_TRUE(gcm.SetKey(c.key.data(), c.key.size()));
    enum Part { TagByte, CipherByte, NonceByte, AadByte };
    for (Part part : {TagByte, CipherByte, NonceByte, AadByte}) {
        SCOPED_TRACE(part);
        GcmCase changed = c;
        std::vector<BYTE>& bytes = part == TagByte      ? changed.tag
                                   : part == CipherByte ? changed.cipher
                                   : part == NonceByte  ? changed.nonce
                                                        : changed.aad;
        bytes[bytes.size() / 2] ^= 0x01;
        BYTE tag[kGcmTagBytes];
        std::copy(changed.tag.begin(), changed.tag.end(), tag);
        SecretBytes plain;
        plain.Resize(4);
        EXPECT_FALSE(gcm.Open(changed.nonce.data(), changed.nonce.size(), changed.aad.data(),
                              changed.aad.size(), changed.cipher.data(), changed.cipher.size(), tag, plain));
        EXPECT_TRUE(plain.empty());
    }
}

TEST(Gcm, RefusesKeysOfNoAesLengthAndAnEmptyNonce) {
    AesGcm gcm;
    std::vector<BYTE> key = Hex(kKey256);
    EXPECT_FALSE(gcm.SetKey(key.data(), 20));
    ASSERT_TRUE(gcm.SetKey(key.data(), key.size()));
    std::vector<BYTE> cipher;
    BYTE tag[kGcmTagBytes];
    EXPECT_FALSE(gcm.Seal(key.data(), 0, nullptr, 0, key.data(), key.size(), cipher, tag));
}

// ---- Sealed values of the file

struct SealedCase {
    const wchar_t* password;
    unsigned long iterations;
    const wchar_t* sealed;
    const wchar_t* plain;
};

// Made by Python's `cryptography`: PBKDF2-HMAC-SHA1 (32 bytes), AES-GCM with
// a random 16-byte salt and 16-byte nonce, the salt as additional data.
const SealedCase kSealed[] = {
    {L"mR3m", 1000,
     L"UJhp+qK8gGUAOYUKB+Rm3X7AE9ZUcLy5rFKTLyOnBDhvG6NRG3JaD7hVwKN8FPXy500e58D1eCx42wQpGEKfbdmN",
     L"ThisIsNotProtected"},
    {L"mR3m", 1000, L"memNgsa7AEqgBKUSG2Yrtthpi64qna0F9ph/L4Dj2EiMpgQP2JssDsZDZoclBGDP47d7fY5o0ex/Vrs=",
     L"Secret pass"},
    {L"mR3m", 1000, L"qhaxc6xp++kXsRnjEJKMEvxs+DlNJqKXzANrDDa263l+gdQjAb4QlsYJQn2VhUr26o8BcIpYXLDz+d6cO8w=",
     L"P\u00e4ssw\u00f6rd \u20ac"},
    {L"Kelp-42", 1000,
     L"/jbMtrLXcu0NLPA3DPPhAUZxQAwakYiYld3DjiJK8Glw18AToicDf48QcWgXweQNk4614wV8j8BdUahanZZP",
     L"ThisIsProtected"},
    {L"Kelp-42", 1000, L"UmPGxtT5v0a8jWESJJoh5HhcXiaAv+1pr1Jx4k227QNO2x/DraDBYok6ryx2OgvrG3tFWR1kcQ==",
     L"Fjord#7"},
    {L"mR3m", 5000,
     L"ZCzYYzErrHHfr7aty8hB2kRVkNsBYGlFtV5U3N6qxXOnN4G9DdXSur43VwLmQHcxlwyCtFGPcQWddt+Y17LV4jM=",
     L"Longer-iterations"},
    {L"mR3m", 1000, L"UbfjXIHtA85FQd4OLnbNlMXZFBlddEb6ep8ed0ckBs6AEudiG1793+ZNoPXg8N8J", L""},
};

UnsealResult Open(MremotengCipher& cipher, const std::wstring& sealed, SecretText& plain) {
    return cipher.OpenText(sealed.c_str(), sealed.size(), plain);
}

TEST(MremotengCipher, OpensValuesSealedByAnotherTool) {
    for (const SealedCase& c : kSealed) {
        SCOPED_TRACE(c.plain);
        MremotengCipher cipher;
        cipher.SetPassword(c.password, c.iterations);
        SecretText plain;
        ASSERT_EQ(UnsealResult::Opened, Open(cipher, c.sealed, plain));
        EXPECT_STREQ(c.plain, plain.c_str());
    }
}

TEST(MremotengCipher, AnotherPasswordOrIterationCountFailsTheTag) {
    const SealedCase& protectedValue = kSealed[3];
    struct {
        const wchar_t* password;
        unsigned long iterations;
    } wrong[] = {{L"mR3m", 1000}, {L"kelp-42", 1000}, {L"Kelp-42", 1001}, {L"", 1000}};
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.password);
        MremotengCipher cipher;
        cipher.SetPassword(w.password, w.iterations);
        SecretText plain;
        EXPECT_EQ(UnsealResult::TagFailed, Open(cipher, protectedValue.sealed, plain));
        EXPECT_TRUE(plain.empty());
    }
}

TEST(MremotengCipher, DamagedValuesAreToldFromWrongOnes) {
    std::wstring good = kSealed[1].sealed;
    std::wstring lastTagChar = good;
    lastTagChar[lastTagChar.size() - 3] = lastTagChar[lastTagChar.size() - 3] == L'A' ? L'B' : L'A';
    struct {
        const char* name;
        std::wstring text;
        UnsealResult expected;
    } cases[] = {
        {"a changed tag", lastTagChar, UnsealResult::TagFailed},
        {"truncated base64", good.substr(0, good.size() - 2), UnsealResult::Damaged},
        {"cut at a whole group", good.substr(0, 64), UnsealResult::TagFailed},
        {"too short for salt, nonce and tag", good.substr(0, 56), UnsealResult::Damaged},
        {"a space inside", good.substr(0, 8) + L" " + good.substr(9), UnsealResult::Damaged},
        {"no base64", L"not base64 at all!!!", UnsealResult::Damaged},
        {"empty", L"", UnsealResult::Damaged},
    };
    MremotengCipher cipher;
    cipher.SetPassword(L"mR3m", 1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SecretText plain;
        EXPECT_EQ(c.expected, Open(cipher, c.text, plain));
        EXPECT_TRUE(plain.empty());
    }
}

// A plaintext that is no UTF-8 is damaged, though its tag holds.
TEST(MremotengCipher, APlaintextOfNoUtf8IsDamaged) {
    MremotengCipher cipher;
    cipher.SetPassword(L"mR3m", 1000);
    const BYTE salt[kMremotengSaltBytes] = {1, 2, 3};
    const BYTE nonce[kMremotengNonceBytes] = {4, 5, 6};
    const BYTE notUtf8[] = {'a', 0xC3, 0x28};
    std::wstring sealed = cipher.Seal(notUtf8, sizeof notUtf8, salt, nonce);
    ASSERT_FALSE(sealed.empty());
    SecretBytes bytes;
    EXPECT_EQ(UnsealResult::Opened, cipher.OpenBytes(sealed.c_str(), sealed.size(), bytes));
    SecretText text;
    EXPECT_EQ(UnsealResult::Damaged, Open(cipher, sealed, text));
}

// Each salt costs one derivation under one password, however many values
// share it; a new password derives again.
TEST(MremotengCipher, DerivesOncePerSaltAndPassword) {
    MremotengCipher cipher;
    cipher.SetPassword(L"mR3m", 1000);
    SecretText plain;
    ASSERT_EQ(UnsealResult::Opened, Open(cipher, kSealed[1].sealed, plain));
    ASSERT_EQ(UnsealResult::Opened, Open(cipher, kSealed[1].sealed, plain));
    EXPECT_EQ(1u, cipher.Derivations());
    ASSERT_EQ(UnsealResult::Opened, Open(cipher, kSealed[2].sealed, plain));
    EXPECT_EQ(2u, cipher.Derivations());
    cipher.SetPassword(L"mR3m", 1000);
    ASSERT_EQ(UnsealResult::Opened, Open(cipher, kSealed[1].sealed, plain));
    EXPECT_EQ(3u, cipher.Derivations());
}

TEST(MremotengCipher, SealsWhatItOpensWithTheSaltAndNonceGiven) {
    MremotengCipher cipher;
    cipher.SetPassword(L"Kelp-42", 1000);
    BYTE salt[kMremotengSaltBytes];
    BYTE nonce[kMremotengNonceBytes];
    for (BYTE i = 0; i < 16; ++i) {
        salt[i] = i;
        nonce[i] = static_cast<BYTE>(0xF0 + i);
    }
    const char text[] = "round trip";
    std::wstring sealed = cipher.Seal(reinterpret_cast<const BYTE*>(text), sizeof text - 1, salt, nonce);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(DecodeBase64(sealed.c_str(), sealed.size(), bytes));
    ASSERT_EQ(16u + 16u + 10u + 16u, bytes.size());
    EXPECT_EQ(std::vector<BYTE>(salt, salt + 16), std::vector<BYTE>(bytes.begin(), bytes.begin() + 16));
    EXPECT_EQ(std::vector<BYTE>(nonce, nonce + 16),
              std::vector<BYTE>(bytes.begin() + 16, bytes.begin() + 32));
    SecretText plain;
    ASSERT_EQ(UnsealResult::Opened, Open(cipher, sealed, plain));
    EXPECT_STREQ(L"round trip", plain.c_str());
}

} // namespace
