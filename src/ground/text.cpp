#include "ground/text.h"

#include <windows.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// Largest prefix of src (in UTF-16 units) that fits `room` units without
// splitting a surrogate pair.
size_t FitWide(const wchar_t* src, size_t length, size_t room) {
    if (length <= room)
        return length;
    size_t n = room;
    if (n > 0 && src[n - 1] >= 0xD800 && src[n - 1] <= 0xDBFF)
        --n;
    return n;
}
} // namespace

bool BreaksLine(wchar_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

const wchar_t* FindLineBreak(const wchar_t* text, size_t chars) {
    if (!text)
        return nullptr;
    for (size_t i = 0; i < chars && text[i]; ++i)
        if (BreaksLine(text[i]))
            return text + i;
    return nullptr;
}

void CopyText(wchar_t* dst, size_t dstChars, const wchar_t* src) {
    if (!dst || dstChars == 0)
        return;
    if (!src)
        src = L"";
    size_t n = FitWide(src, wcslen(src), dstChars - 1);
    memmove(dst, src, n * sizeof(wchar_t));
    dst[n] = 0;
}

void CopyText(char* dst, size_t dstBytes, const char* src) {
    if (!dst || dstBytes == 0)
        return;
    if (!src)
        src = "";
    size_t length = strlen(src);
    size_t n = 0;
    // Walk by characters so a double-byte character is never cut in half.
    while (n < length) {
        size_t step = (IsDBCSLeadByte(static_cast<BYTE>(src[n])) && n + 1 < length) ? 2 : 1;
        if (n + step > dstBytes - 1)
            break;
        n += step;
    }
    memmove(dst, src, n);
    dst[n] = 0;
}

void AppendText(wchar_t* dst, size_t dstChars, const wchar_t* src) {
    if (!dst || dstChars == 0)
        return;
    size_t used = wcsnlen(dst, dstChars - 1);
    CopyText(dst + used, dstChars - used, src);
}

void WideToAnsi(char* dst, size_t dstBytes, const wchar_t* src) {
    if (!dst || dstBytes == 0)
        return;
    dst[0] = 0;
    if (!src || !*src)
        return;
    int needed = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, src, -1, nullptr, 0, "?", nullptr);
    if (needed <= 0)
        return;
    if (static_cast<size_t>(needed) <= dstBytes) {
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, src, -1, dst, needed, "?", nullptr);
        return;
    }
    std::unique_ptr<char[]> whole(new (std::nothrow) char[needed]);
    if (!whole)
        return;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, src, -1, whole.get(), needed, "?", nullptr);
    CopyText(dst, dstBytes, whole.get());
}

void AnsiToWide(wchar_t* dst, size_t dstChars, const char* src) {
    if (!dst || dstChars == 0)
        return;
    dst[0] = 0;
    if (!src || !*src)
        return;
    int needed = MultiByteToWideChar(CP_ACP, 0, src, -1, nullptr, 0);
    if (needed <= 0)
        return;
    if (static_cast<size_t>(needed) <= dstChars) {
        MultiByteToWideChar(CP_ACP, 0, src, -1, dst, needed);
        return;
    }
    std::unique_ptr<wchar_t[]> whole(new (std::nothrow) wchar_t[needed]);
    if (!whole)
        return;
    MultiByteToWideChar(CP_ACP, 0, src, -1, whole.get(), needed);
    CopyText(dst, dstChars, whole.get());
}

int FormatText(wchar_t* dst, size_t dstChars, const wchar_t* format, ...) {
    if (!dst || dstChars == 0)
        return -1;
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(dst, dstChars - 1, format, args);
    va_end(args);
    dst[dstChars - 1] = 0;
    if (n < 0 || static_cast<size_t>(n) >= dstChars) {
        size_t end = wcslen(dst);
        if (end > 0 && dst[end - 1] >= 0xD800 && dst[end - 1] <= 0xDBFF)
            dst[end - 1] = 0;
        return -1;
    }
    return n;
}

int FormatText(char* dst, size_t dstBytes, const char* format, ...) {
    if (!dst || dstBytes == 0)
        return -1;
    va_list args;
    va_start(args, format);
    int n = _vsnprintf(dst, dstBytes - 1, format, args);
    va_end(args);
    dst[dstBytes - 1] = 0;
    if (n < 0 || static_cast<size_t>(n) >= dstBytes) {
        CopyText(dst, dstBytes, dst); // drop a cut lead byte
        return -1;
    }
    return n;
}
