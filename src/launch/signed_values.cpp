#include "launch/signed_values.h"
#include "ground/account.h"
#include "ground/handles.h"
#include "ground/numbers.h"
#include "ground/text.h"
#include "rdp/connection_file.h"
#include "rdp/connection_signature.h"

#include <cwchar>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr DWORD kSha256Bytes = 32;

void Wipe(std::wstring& text) {
    if (!text.empty())
        SecureZeroMemory(&text[0], text.size() * sizeof(wchar_t));
}

// The SHA-256 of bytes, with the system's provider.
bool Sha256(const void* bytes, size_t count, BYTE (&digest)[kSha256Bytes]) {
    UniqueCryptProvider provider;
    if (!CryptAcquireContextW(provider.put(), nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
        return false;
    UniqueCryptHash hash;
    if (!CryptCreateHash(provider.get(), CALG_SHA_256, 0, 0, hash.put()))
        return false;
    DWORD size = kSha256Bytes;
    return CryptHashData(hash.get(), static_cast<const BYTE*>(bytes), static_cast<DWORD>(count), 0) &&
           CryptGetHashParam(hash.get(), HP_HASHVAL, digest, &size, 0) && size == kSha256Bytes;
}

template <size_t N> bool Same(const WCHAR (&field)[N], const wchar_t (&record)[kSignedValuesChars]) {
    return record[0] && wcsncmp(field, record, N < kSignedValuesChars ? N : kSignedValuesChars) == 0;
}

// Whether account gives no connection file at all, so that nothing of it is
// ever signed: the one case in which a missing record needs no review. A
// record that cannot be made for a file that can (the system cannot hash,
// memory ran out) counts as not reviewed, and the file goes unsigned.
bool GivesNoFile(const _ACCOUNT_DATA& account, const SignInList& signIns) {
    AccountReference effective = EffectiveAccount(account, signIns);
    ConnectionLines lines;
    return effective && !ComposeConnectionLines(*effective, lines);
}

} // namespace

bool SignedValuesRecord(const _ACCOUNT_DATA& account, const SignInList& signIns,
                        wchar_t (&record)[kSignedValuesChars]) {
    record[0] = 0;
    AccountReference effective = EffectiveAccount(account, signIns);
    ConnectionLines lines;
    if (!effective || !ComposeConnectionLines(*effective, lines))
        return false;
    const SignInSettings* signIn = FindSignIn(signIns, account.SignIn);
    std::vector<std::wstring> text;
    std::wstring message;
    bool hashed = false;
    BYTE digest[kSha256Bytes] = {};
    try {
        SignableText(lines, text);
        message = SigningMessageOf(text);
        if (signIn) {
            message += L"\r\nsign-in:";
            message += signIn->Name;
            message += L"\r\nuser:";
            message += effective->User;
        }
        hashed = Sha256(message.data(), message.size() * sizeof(wchar_t), digest);
    } catch (const std::bad_alloc&) {
        hashed = false;
    }
    for (std::wstring& line : text)
        Wipe(line);
    Wipe(message);
    if (hashed)
        BytesToHex(record, kSignedValuesChars, digest, kSha256Bytes);
    return hashed;
}

bool SignedValuesReviewed(const _ACCOUNT_DATA& account, const SignInList& signIns) {
    wchar_t record[kSignedValuesChars];
    if (!SignedValuesRecord(account, signIns, record))
        return GivesNoFile(account, signIns);
    return Same(account.ReviewedValues, record);
}

bool SignedValuesSeen(const _ACCOUNT_DATA& account, const SignInList& signIns) {
    wchar_t record[kSignedValuesChars];
    if (!SignedValuesRecord(account, signIns, record))
        return GivesNoFile(account, signIns);
    return Same(account.ReviewedValues, record) || Same(account.SeenValues, record);
}

void NoteValuesSeen(_ACCOUNT_DATA& account, const SignInList& signIns) {
    wchar_t record[kSignedValuesChars];
    SignedValuesRecord(account, signIns, record);
    CopyText(account.SeenValues, record);
}

bool TakeSeenValues(_ACCOUNT_DATA& account, const SignInList& signIns) {
    wchar_t record[kSignedValuesChars];
    if (!SignedValuesRecord(account, signIns, record))
        return GivesNoFile(account, signIns);
    if (Same(account.ReviewedValues, record))
        return true;
    if (!Same(account.SeenValues, record))
        return false;
    CopyText(account.ReviewedValues, record);
    return true;
}

void NoteValuesReviewed(_ACCOUNT_DATA& account, const SignInList& signIns) {
    wchar_t record[kSignedValuesChars];
    SignedValuesRecord(account, signIns, record);
    CopyText(account.SeenValues, record);
    CopyText(account.ReviewedValues, record);
}
