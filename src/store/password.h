// Saved passwords: protected with the data protection API for the current
// Windows user and kept as hexadecimal text in the account's PasswordHash.
//
// The stored text is two upper-case digits per byte of the protected blob,
// followed by one "0". The same text goes into the settings file, the backup
// file and the connection file; the plain password lives only in the callers'
// local buffers, and every buffer here that held it is wiped before release.
#pragma once
#include <windows.h>

#include "ground/numbers.h"

#include <cstddef>

constexpr size_t kPasswordHashChars = 1498; // PasswordHash, with the terminator
constexpr size_t kPasswordChars = 65;       // UnprotectPassword's output, with the terminator
constexpr DWORD kMaxProtectedBytes = 748;   // longest blob whose text fits PasswordHash

// A local buffer for a plain password, wiped when it goes out of scope.
template <typename T, size_t N> struct WipedBuffer {
    T data[N] = {};
    WipedBuffer() = default;
    WipedBuffer(const WipedBuffer&) = delete;
    WipedBuffer& operator=(const WipedBuffer&) = delete;
    ~WipedBuffer() { SecureZeroMemory(data, sizeof data); }
};

// Protects password (at most 255 characters are used) and writes the stored
// text into hashText, a buffer of kPasswordHashChars. On any failure, or when
// the blob is longer than kMaxProtectedBytes, hashText becomes empty. Does
// nothing when either argument is null.
void ProtectPassword(const wchar_t* password, wchar_t* hashText);

// Turns a stored text back into the password, written into password, a buffer
// of kPasswordChars. A longer password is cut to fit, as the account editor
// accepts none longer. On any failure password becomes empty. Does nothing
// when either argument is null.
void UnprotectPassword(wchar_t* password, const wchar_t* hashText);

// The stored text is written with BytesToHex (ground/numbers.h).

// Decodes text in pairs of characters into bytes (at most capacity of them)
// and reports how many it produced. "0"-"9", "A"-"F" and "a"-"f" give their
// value, any other character 0; a text of odd length ends with a pair whose
// second character is the terminator, so the count is the length halved and
// rounded up.
void HexToBytes(const wchar_t* text, BYTE* bytes, size_t capacity, DWORD* count);
