#include "readers/base64.h"

namespace {

int Base64Value(wchar_t c) {
    if (c >= L'A' && c <= L'Z')
        return c - L'A';
    if (c >= L'a' && c <= L'z')
        return c - L'a' + 26;
    if (c >= L'0' && c <= L'9')
        return c - L'0' + 52;
    if (c == L'+')
        return 62;
    if (c == L'/')
        return 63;
    return -1;
}

} // namespace

bool DecodeBase64(const wchar_t* text, size_t chars, std::vector<BYTE>& bytes) {
    bytes.clear();
    if (!text || chars % 4 != 0)
        return false;
    bytes.reserve(chars / 4 * 3);
    for (size_t at = 0; at < chars; at += 4) {
        bool last = at + 4 == chars;
        int v[4];
        int padding = 0;
        for (int i = 0; i < 4; ++i) {
            wchar_t c = text[at + i];
            if (c == L'=' && last && i >= 2) {
                v[i] = 0;
                ++padding;
                continue;
            }
            v[i] = Base64Value(c);
            // No data after padding, and only the alphabet before it.
            if (v[i] < 0 || padding > 0) {
                bytes.clear();
                return false;
            }
        }
        unsigned group = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        bytes.push_back(static_cast<BYTE>(group >> 16));
        if (padding < 2)
            bytes.push_back(static_cast<BYTE>(group >> 8));
        if (padding < 1)
            bytes.push_back(static_cast<BYTE>(group));
    }
    return true;
}

std::wstring EncodeBase64(const BYTE* bytes, size_t count) {
    static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::wstring text;
    text.reserve((count + 2) / 3 * 4);
    for (size_t at = 0; at < count; at += 3) {
        size_t left = count - at;
        unsigned group = bytes[at] << 16;
        if (left > 1)
            group |= bytes[at + 1] << 8;
        if (left > 2)
            group |= bytes[at + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += left > 1 ? kAlphabet[(group >> 6) & 63] : L'=';
        text += left > 2 ? kAlphabet[group & 63] : L'=';
    }
    return text;
}
