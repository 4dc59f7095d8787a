// Bounded text handling shared by every part of the docklet.
//
// Texts that cross the host boundary are 8-bit, in the ANSI code page; the
// docklet keeps UTF-16. A character that has no form in the code page becomes
// '?'. Every copy, conversion and print is cut to its buffer (counted with the
// terminator) and always terminated; a cut never splits a character.
//
// The prints use the Microsoft meaning of %s and %S: %s is a text of the
// print's own width, %S one of the other width.
#pragma once
#include <cstddef>
#include <wchar.h>

void CopyText(wchar_t* dst, size_t dstChars, const wchar_t* src);
void CopyText(char* dst, size_t dstBytes, const char* src);
void AppendText(wchar_t* dst, size_t dstChars, const wchar_t* src);

void WideToAnsi(char* dst, size_t dstBytes, const wchar_t* src);
void AnsiToWide(wchar_t* dst, size_t dstChars, const char* src);

// Return the length written, or -1 when the result was cut.
int FormatText(wchar_t* dst, size_t dstChars, const wchar_t* format, ...);
int FormatText(char* dst, size_t dstBytes, const char* format, ...);

// True for a character that some reader of a line-based file may take as a
// line end or that has no place inside one line: the C0 controls U+0000 to
// U+001F (tab, CR and LF among them), DEL and the C1 controls U+007F to
// U+009F, and the line and paragraph separators U+2028 and U+2029.
bool BreaksLine(wchar_t c);
// The first such character of text's first `chars` characters (up to its
// terminator), or null when text stays one line.
const wchar_t* FindLineBreak(const wchar_t* text, size_t chars);

// 'A' to 'Z' as 'a' to 'z'; every other character as it is.
inline wchar_t LowerAscii(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

template <size_t N> void CopyText(wchar_t (&dst)[N], const wchar_t* src) {
    CopyText(dst, N, src);
}
template <size_t N> void WideToAnsi(char (&dst)[N], const wchar_t* src) {
    WideToAnsi(dst, N, src);
}
template <size_t N> void AnsiToWide(wchar_t (&dst)[N], const char* src) {
    AnsiToWide(dst, N, src);
}
