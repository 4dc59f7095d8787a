#include "readers/mremoteng_cipher.h"
#include "readers/base64.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

using u64 = unsigned long long;

u64 LoadBig(const BYTE* bytes) {
    u64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

void StoreBig(u64 value, BYTE* bytes) {
    for (int i = 7; i >= 0; --i) {
        bytes[i] = static_cast<BYTE>(value);
        value >>= 8;
    }
}

// x = x * h in GCM's field: bits taken from the most significant end, the
// reduction polynomial's constant 0xE1 || 0^120.
void FieldMultiply(u64 (&x)[2], const u64 (&h)[2]) {
    u64 zh = 0, zl = 0;
    u64 vh = h[0], vl = h[1];
    for (int i = 0; i < 128; ++i) {
        u64 bit = (i < 64 ? x[0] >> (63 - i) : x[1] >> (127 - i)) & 1;
        u64 take = 0 - bit;
        zh ^= vh & take;
        zl ^= vl & take;
        u64 reduce = 0 - (vl & 1);
        vl = (vl >> 1) | (vh << 63);
        vh = (vh >> 1) ^ (0xE100000000000000ULL & reduce);
    }
    x[0] = zh;
    x[1] = zl;
}

// Folds bytes, zero-padded to whole blocks, into the running hash y.
void Ghash(u64 (&y)[2], const u64 (&h)[2], const BYTE* bytes, size_t count) {
    for (size_t at = 0; at < count; at += kGcmBlockBytes) {
        BYTE block[kGcmBlockBytes] = {};
        memcpy(block, bytes + at, std::min(kGcmBlockBytes, count - at));
        y[0] ^= LoadBig(block);
        y[1] ^= LoadBig(block + 8);
        FieldMultiply(y, h);
    }
}

void GhashLengths(u64 (&y)[2], const u64 (&h)[2], u64 firstBytes, u64 secondBytes) {
    y[0] ^= firstBytes * 8;
    y[1] ^= secondBytes * 8;
    FieldMultiply(y, h);
}

// The counter's last 32 bits, big-endian, plus one (wrapping).
void Increment(BYTE (&counter)[kGcmBlockBytes]) {
    for (int i = 15; i >= 12; --i)
        if (++counter[i] != 0)
            break;
}

bool SameBytes(const BYTE* a, const BYTE* b, size_t count) {
    BYTE differ = 0;
    for (size_t i = 0; i < count; ++i)
        differ |= static_cast<BYTE>(a[i] ^ b[i]);
    return differ == 0;
}

} // namespace

// ---- Secret buffers

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        Wipe();
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

void SecretBytes::Wipe() {
    if (!bytes_.empty())
        SecureZeroMemory(bytes_.data(), bytes_.size());
    bytes_.clear();
}

void SecretBytes::Resize(size_t count) {
    Wipe();
    bytes_.shrink_to_fit();
    bytes_.assign(count, 0);
}

void SecretText::Wipe() {
    SecureZeroMemory(chars_.data(), chars_.size() * sizeof(wchar_t));
    chars_.assign(1, L'\0');
}

bool SecretText::FromUtf8(const BYTE* bytes, size_t count) {
    Wipe();
    if (count == 0)
        return true;
    if (count > INT_MAX)
        return false;
    const char* text = reinterpret_cast<const char*>(bytes);
    int chars = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(count), nullptr, 0);
    if (chars <= 0)
        return false;
    std::vector<wchar_t> made(static_cast<size_t>(chars) + 1, L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(count), made.data(),
                            chars) != chars) {
        SecureZeroMemory(made.data(), made.size() * sizeof(wchar_t));
        return false;
    }
    chars_.swap(made);
    SecureZeroMemory(made.data(), made.size() * sizeof(wchar_t));
    return true;
}

// ---- GCM

bool AesGcm::SetKey(const BYTE* key, size_t keyBytes) {
    key_.reset();
    SecureZeroMemory(hashKey_, sizeof hashKey_);
    if (!key || (keyBytes != 16 && keyBytes != 24 && keyBytes != 32))
        return false;
    if (!algorithm_) {
        UniqueBCryptAlgorithm opened;
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(opened.put(), BCRYPT_AES_ALGORITHM, nullptr, 0)))
            return false;
        if (!BCRYPT_SUCCESS(
                BCryptSetProperty(opened.get(), BCRYPT_CHAINING_MODE,
                                  reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_ECB)),
                                  sizeof BCRYPT_CHAIN_MODE_ECB, 0)))
            return false;
        algorithm_ = std::move(opened);
    }
    if (!BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(algorithm_.get(), key_.put(), nullptr, 0,
                                                   const_cast<PUCHAR>(key), static_cast<ULONG>(keyBytes), 0)))
        return false;
    BYTE zero[kGcmBlockBytes] = {};
    if (!EncryptBlocks(zero, 1)) {
        key_.reset();
        return false;
    }
    hashKey_[0] = LoadBig(zero);
    hashKey_[1] = LoadBig(zero + 8);
    SecureZeroMemory(zero, sizeof zero);
    return true;
}

bool AesGcm::EncryptBlocks(BYTE* blocks, size_t count) {
    if (!key_ || count > ULONG_MAX / kGcmBlockBytes)
        return false;
    ULONG bytes = static_cast<ULONG>(count * kGcmBlockBytes);
    ULONG written = 0;
    // ECB encrypts each block alone, so the blocks may be encrypted where they are.
    return BCRYPT_SUCCESS(
               BCryptEncrypt(key_.get(), blocks, bytes, nullptr, nullptr, 0, blocks, bytes, &written, 0)) &&
           written == bytes;
}

bool AesGcm::FirstCounter(const BYTE* nonce, size_t nonceBytes, BYTE (&counter)[kGcmBlockBytes]) {
    memset(counter, 0, sizeof counter);
    if (!nonce || nonceBytes == 0)
        return false;
    if (nonceBytes == 12) {
        memcpy(counter, nonce, 12);
        counter[15] = 1;
        return true;
    }
    u64 y[2] = {};
    Ghash(y, hashKey_, nonce, nonceBytes);
    GhashLengths(y, hashKey_, 0, nonceBytes);
    StoreBig(y[0], counter);
    StoreBig(y[1], counter + 8);
    return true;
}

bool AesGcm::KeyStream(const BYTE (&first)[kGcmBlockBytes], size_t bytes, SecretBytes& stream) {
    size_t blocks = 1 + (bytes + kGcmBlockBytes - 1) / kGcmBlockBytes;
    stream.Resize(blocks * kGcmBlockBytes);
    BYTE counter[kGcmBlockBytes];
    memcpy(counter, first, sizeof counter);
    for (size_t b = 0; b < blocks; ++b) {
        memcpy(stream.data() + b * kGcmBlockBytes, counter, kGcmBlockBytes);
        Increment(counter);
    }
    if (EncryptBlocks(stream.data(), blocks))
        return true;
    stream.Wipe();
    return false;
}

void AesGcm::Tag(const BYTE* aad, size_t aadBytes, const BYTE* cipher, size_t cipherBytes, const BYTE* mask,
                 BYTE (&tag)[kGcmTagBytes]) {
    u64 y[2] = {};
    Ghash(y, hashKey_, aad, aadBytes);
    Ghash(y, hashKey_, cipher, cipherBytes);
    GhashLengths(y, hashKey_, aadBytes, cipherBytes);
    StoreBig(y[0], tag);
    StoreBig(y[1], tag + 8);
    for (size_t i = 0; i < kGcmTagBytes; ++i)
        tag[i] = static_cast<BYTE>(tag[i] ^ mask[i]);
}

bool AesGcm::Seal(const BYTE* nonce, size_t nonceBytes, const BYTE* aad, size_t aadBytes, const BYTE* plain,
                  size_t plainBytes, std::vector<BYTE>& cipher, BYTE (&tag)[kGcmTagBytes]) {
    cipher.assign(plainBytes, 0);
    BYTE counter[kGcmBlockBytes];
    SecretBytes stream;
    if (!key_ || plainBytes > ULONG_MAX / 2 || !FirstCounter(nonce, nonceBytes, counter) ||
        !KeyStream(counter, plainBytes, stream)) {
        cipher.clear();
        return false;
    }
    // The first block masks the tag; the key stream follows it.
    for (size_t i = 0; i < plainBytes; ++i)
        cipher[i] = static_cast<BYTE>(plain[i] ^ stream.data()[kGcmBlockBytes + i]);
    Tag(aad, aadBytes, cipher.data(), plainBytes, stream.data(), tag);
    return true;
}

bool AesGcm::Open(const BYTE* nonce, size_t nonceBytes, const BYTE* aad, size_t aadBytes, const BYTE* cipher,
                  size_t cipherBytes, const BYTE (&tag)[kGcmTagBytes], SecretBytes& plain) {
    plain.Wipe();
    BYTE counter[kGcmBlockBytes];
    SecretBytes stream;
    if (!key_ || cipherBytes > ULONG_MAX / 2 || !FirstCounter(nonce, nonceBytes, counter) ||
        !KeyStream(counter, cipherBytes, stream))
        return false;
    BYTE expected[kGcmTagBytes];
    Tag(aad, aadBytes, cipher, cipherBytes, stream.data(), expected);
    bool same = SameBytes(expected, tag, kGcmTagBytes);
    SecureZeroMemory(expected, sizeof expected);
    if (!same)
        return false;
    plain.Resize(cipherBytes);
    for (size_t i = 0; i < cipherBytes; ++i)
        plain.data()[i] = static_cast<BYTE>(cipher[i] ^ stream.data()[kGcmBlockBytes + i]);
    return true;
}

// ---- The file's values

void MremotengCipher::ForgetKeys() {
    for (auto& entry : keys_)
        SecureZeroMemory(entry.second.data(), entry.second.size());
    keys_.clear();
}

void MremotengCipher::SetPassword(const wchar_t* password, unsigned long iterations) {
    ForgetKeys();
    password_.Wipe();
    iterations_ = iterations;
    if (!password)
        return;
    int length = static_cast<int>(wcslen(password));
    if (length == 0)
        return;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, password, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return;
    password_.Resize(static_cast<size_t>(bytes));
    if (WideCharToMultiByte(CP_UTF8, 0, password, length, reinterpret_cast<char*>(password_.data()), bytes,
                            nullptr, nullptr) != bytes)
        password_.Wipe();
}

bool MremotengCipher::KeyFor(const BYTE* salt, Key& key) {
    Salt found;
    memcpy(found.data(), salt, found.size());
    auto kept = keys_.find(found);
    if (kept != keys_.end()) {
        key = kept->second;
        return true;
    }
    if (!hmac_ && !BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(hmac_.put(), BCRYPT_SHA1_ALGORITHM, nullptr,
                                                              BCRYPT_ALG_HANDLE_HMAC_FLAG)))
        return false;
    // A password of no bytes still needs a buffer to point at.
    BYTE none = 0;
    PUCHAR secret = password_.empty() ? &none : password_.data();
    ++derivations_;
    if (!BCRYPT_SUCCESS(BCryptDeriveKeyPBKDF2(hmac_.get(), secret, static_cast<ULONG>(password_.size()),
                                              const_cast<PUCHAR>(salt), kMremotengSaltBytes, iterations_,
                                              key.data(), static_cast<ULONG>(key.size()), 0))) {
        SecureZeroMemory(key.data(), key.size());
        return false;
    }
    keys_.emplace(found, key);
    return true;
}

UnsealResult MremotengCipher::OpenBytes(const wchar_t* base64, size_t chars, SecretBytes& plain) {
    plain.Wipe();
    std::vector<BYTE> sealed;
    constexpr size_t kFixed = kMremotengSaltBytes + kMremotengNonceBytes + kGcmTagBytes;
    if (!DecodeBase64(base64, chars, sealed) || sealed.size() < kFixed)
        return UnsealResult::Damaged;
    const BYTE* salt = sealed.data();
    const BYTE* nonce = salt + kMremotengSaltBytes;
    const BYTE* body = nonce + kMremotengNonceBytes;
    size_t bodyBytes = sealed.size() - kFixed;
    BYTE tag[kGcmTagBytes];
    memcpy(tag, body + bodyBytes, sizeof tag);
    Key key;
    bool keyed = KeyFor(salt, key) && gcm_.SetKey(key.data(), key.size());
    SecureZeroMemory(key.data(), key.size());
    if (!keyed)
        return UnsealResult::Failed;
    if (!gcm_.Open(nonce, kMremotengNonceBytes, salt, kMremotengSaltBytes, body, bodyBytes, tag, plain))
        return UnsealResult::TagFailed;
    return UnsealResult::Opened;
}

UnsealResult MremotengCipher::OpenText(const wchar_t* base64, size_t chars, SecretText& plain) {
    plain.Wipe();
    SecretBytes bytes;
    UnsealResult result = OpenBytes(base64, chars, bytes);
    if (result != UnsealResult::Opened)
        return result;
    return plain.FromUtf8(bytes.data(), bytes.size()) ? UnsealResult::Opened : UnsealResult::Damaged;
}

std::wstring MremotengCipher::Seal(const BYTE* plain, size_t plainBytes,
                                   const BYTE (&salt)[kMremotengSaltBytes],
                                   const BYTE (&nonce)[kMremotengNonceBytes]) {
    Key key;
    bool keyed = KeyFor(salt, key) && gcm_.SetKey(key.data(), key.size());
    SecureZeroMemory(key.data(), key.size());
    std::vector<BYTE> cipher;
    BYTE tag[kGcmTagBytes];
    if (!keyed || !gcm_.Seal(nonce, sizeof nonce, salt, sizeof salt, plain, plainBytes, cipher, tag))
        return L"";
    std::vector<BYTE> sealed(salt, salt + sizeof salt);
    sealed.insert(sealed.end(), nonce, nonce + sizeof nonce);
    sealed.insert(sealed.end(), cipher.begin(), cipher.end());
    sealed.insert(sealed.end(), tag, tag + sizeof tag);
    return EncodeBase64(sealed.data(), sealed.size());
}
