// The passwords of mRemoteNG connection files (confCons.xml), and the whole
// file where it is encrypted: each is the base64 of
//   salt (16 bytes) || nonce (16 bytes) || ciphertext || tag (16 bytes),
// sealed with AES-256-GCM under a key derived from the file's password with
// PBKDF2 (HMAC-SHA1, the file's KdfIterations, that salt, 32 bytes); the
// salt is the additional authenticated data and the plaintext is UTF-8.
//
// GCM is built here on the system's AES (CNG, one block at a time in ECB
// mode) with a GHASH of its own, since the system's GCM takes only 12-byte
// nonces: a nonce of any other length gives the first counter block as the
// GHASH of the nonce, zero-padded, and its length in bits. A tag is compared
// in constant time, and a tag that fails gives no plaintext. Keys and
// plaintexts live in buffers that are wiped before release.
#pragma once
#include <windows.h>

#include "ground/handles.h"

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

constexpr size_t kGcmBlockBytes = 16;
constexpr size_t kGcmTagBytes = 16;
constexpr size_t kMremotengSaltBytes = 16;
constexpr size_t kMremotengNonceBytes = 16;
constexpr size_t kMremotengKeyBytes = 32;
// The password of a file whose user set none.
constexpr const wchar_t* kMremotengDefaultPassword = L"mR3m";
// The key derivation's iterations a file may ask for; outside them the file
// is refused (too few protect nothing, too many stall the import).
constexpr unsigned long kMinKdfIterations = 1000;
constexpr unsigned long kMaxKdfIterations = 1000000;

// Bytes wiped when they go.
class SecretBytes {
  public:
    SecretBytes() = default;
    explicit SecretBytes(size_t count) : bytes_(count) {}
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    SecretBytes(SecretBytes&& other) noexcept = default;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    ~SecretBytes() { Wipe(); }

    // Wipes every byte and leaves none.
    void Wipe();
    // count bytes, all zero; what was held is wiped first.
    void Resize(size_t count);
    BYTE* data() { return bytes_.data(); }
    const BYTE* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }

  private:
    std::vector<BYTE> bytes_;
};

// A text wiped when it goes; c_str() is always terminated.
class SecretText {
  public:
    SecretText() : chars_(1, L'\0') {}
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    ~SecretText() { Wipe(); }

    void Wipe();
    // The text of count UTF-8 bytes; false (and empty) for bytes that are no
    // valid UTF-8.
    bool FromUtf8(const BYTE* bytes, size_t count);
    const wchar_t* c_str() const { return chars_.data(); }
    size_t size() const { return chars_.size() - 1; }
    bool empty() const { return size() == 0; }

  private:
    std::vector<wchar_t> chars_;
};

// AES in Galois/Counter Mode with a 128-bit tag, under a key of 16, 24 or 32
// bytes, with a nonce of any length but none.
class AesGcm {
  public:
    // false when the system's AES cannot be had or the key's length is none
    // of AES's.
    bool SetKey(const BYTE* key, size_t keyBytes);
    // Encrypts plain into cipher (as long) and gives the tag.
    bool Seal(const BYTE* nonce, size_t nonceBytes, const BYTE* aad, size_t aadBytes, const BYTE* plain,
              size_t plainBytes, std::vector<BYTE>& cipher, BYTE (&tag)[kGcmTagBytes]);
    // Decrypts cipher into plain when tag is its tag; false, with plain
    // wiped and empty, for a tag that fails or any failure of the system's AES.
    bool Open(const BYTE* nonce, size_t nonceBytes, const BYTE* aad, size_t aadBytes, const BYTE* cipher,
              size_t cipherBytes, const BYTE (&tag)[kGcmTagBytes], SecretBytes& plain);

  private:
    // Encrypts the blocks where they are, in one call of the system's AES.
    bool EncryptBlocks(BYTE* blocks, size_t count);
    bool FirstCounter(const BYTE* nonce, size_t nonceBytes, BYTE (&counter)[kGcmBlockBytes]);
    // The encryptions of the first counter block and of its successors, as
    // many as cover bytes: the tag's mask, then the key stream.
    bool KeyStream(const BYTE (&first)[kGcmBlockBytes], size_t bytes, SecretBytes& stream);
    void Tag(const BYTE* aad, size_t aadBytes, const BYTE* cipher, size_t cipherBytes, const BYTE* mask,
             BYTE (&tag)[kGcmTagBytes]);

    UniqueBCryptAlgorithm algorithm_;
    UniqueBCryptKey key_;
    // The hash subkey H: the key's encryption of the zero block.
    unsigned long long hashKey_[2] = {};
};

// How a sealed value came out.
enum class UnsealResult {
    Opened,
    Damaged,   // no base64, or too short to hold salt, nonce and tag
    TagFailed, // the tag fails: another password, or a changed value
    Failed,    // the system's cryptography failed
};

// The values of one file under one password: each salt's key is derived
// once, whatever number of values share it, and kept (wiped) until the
// password changes.
class MremotengCipher {
  public:
    MremotengCipher() = default;
    MremotengCipher(const MremotengCipher&) = delete;
    MremotengCipher& operator=(const MremotengCipher&) = delete;
    ~MremotengCipher() { ForgetKeys(); }

    // Takes the password (UTF-8 bytes of it) and the file's iterations;
    // every key kept for the password before is wiped.
    void SetPassword(const wchar_t* password, unsigned long iterations);
    UnsealResult OpenBytes(const wchar_t* base64, size_t chars, SecretBytes& plain);
    // The plaintext as UTF-16; a plaintext that is no UTF-8 is Damaged.
    UnsealResult OpenText(const wchar_t* base64, size_t chars, SecretText& plain);
    // Seals plain under the password with the salt and nonce given (each 16
    // bytes), as the file's writer does; empty on failure.
    std::wstring Seal(const BYTE* plain, size_t plainBytes, const BYTE (&salt)[kMremotengSaltBytes],
                      const BYTE (&nonce)[kMremotengNonceBytes]);
    // The key derivations made since the cipher was made.
    unsigned Derivations() const { return derivations_; }

  private:
    using Salt = std::array<BYTE, kMremotengSaltBytes>;
    using Key = std::array<BYTE, kMremotengKeyBytes>;
    bool KeyFor(const BYTE* salt, Key& key);
    void ForgetKeys();

    SecretBytes password_;
    unsigned long iterations_ = 0;
    UniqueBCryptAlgorithm hmac_;
    std::map<Salt, Key> keys_;
    AesGcm gcm_;
    unsigned derivations_ = 0;
};
