#include "store/password.h"
#include "ground/handles.h"
#include "ground/numbers.h"
#include "ground/text.h"

#include <wincrypt.h>

#include <cwchar>

namespace {

// A digit of a stored text: a character that is no hex digit counts as 0, as
// does the terminator after an odd last one (HexToBytes, password.h).
int DigitOrZero(wchar_t c) {
    int value = HexDigitValue(c);
    return value < 0 ? 0 : value;
}

} // namespace

void HexToBytes(const wchar_t* text, BYTE* bytes, size_t capacity, DWORD* count) {
    DWORD produced = 0;
    if (text && bytes) {
        size_t length = wcslen(text);
        for (size_t i = 0; i < length && produced < capacity; i += 2) {
            wchar_t low = (i + 1 < length) ? text[i + 1] : L'\0';
            bytes[produced++] = static_cast<BYTE>(DigitOrZero(text[i]) << 4 | DigitOrZero(low));
        }
    }
    if (count)
        *count = produced;
}

void ProtectPassword(const wchar_t* password, wchar_t* hashText) {
    if (!password || !hashText)
        return;
    hashText[0] = 0;
    // The whole 512 bytes are protected: the text, its terminator and zeros.
    WipedBuffer<wchar_t, 256> plain;
    CopyText(plain.data, 256, password);
    DATA_BLOB input{sizeof plain.data, reinterpret_cast<BYTE*>(plain.data)};
    DATA_BLOB output{};
    if (!CryptProtectData(&input, L"psw", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        return;
    LocalMemory blob(false);
    blob.Take(output);
    if (output.cbData > kMaxProtectedBytes)
        return;
    BytesToHex(hashText, kPasswordHashChars, output.pbData, output.cbData);
    AppendText(hashText, kPasswordHashChars, L"0");
}

void UnprotectPassword(wchar_t* password, const wchar_t* hashText) {
    if (!password || !hashText)
        return;
    password[0] = 0;
    BYTE bytes[kPasswordHashChars] = {};
    DWORD count = 0;
    HexToBytes(hashText, bytes, sizeof bytes, &count);
    DATA_BLOB input{count, bytes};
    DATA_BLOB output{};
    LPWSTR description = nullptr;
    BOOL ok = CryptUnprotectData(&input, &description, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                 &output);
    LocalMemory descriptionOwner(false);
    descriptionOwner.Take(description);
    if (!ok)
        return;
    LocalMemory plainOwner(true);
    plainOwner.Take(output);
    // Read as a terminated wide text, but never past the data handed back.
    WipedBuffer<wchar_t, 256> plain;
    size_t chars = output.cbData / sizeof(wchar_t);
    if (chars > 255)
        chars = 255;
    if (output.pbData)
        memcpy(plain.data, output.pbData, chars * sizeof(wchar_t));
    plain.data[chars] = 0;
    CopyText(password, kPasswordChars, plain.data);
}
