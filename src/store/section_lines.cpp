#include "store/section_lines.h"
#include "ground/text.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace {

// The ASCII letter that c may match without regard to case, or 0. Wide for
// safety: the Kelvin sign may match "k", a dotted or dotless i may match "i".
wchar_t AsciiFold(wchar_t c) {
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    if (c == 0x212A)
        return L'k';
    if (c == 0x130 || c == 0x131)
        return L'i';
    for (wchar_t folded : {static_cast<wchar_t>(towlower(c)), static_cast<wchar_t>(towupper(c))})
        if (folded < 0x80)
            return AsciiFold(folded);
    return 0;
}

} // namespace

bool IsProfileSpace(wchar_t c) {
    return c <= L' ' || c == 0x7F || c == 0xA0 || c == 0xFEFF || iswspace(c);
}

bool IsPlainValue(std::wstring_view value) {
    if (value.empty())
        return true;
    if (IsProfileSpace(value.front()) || IsProfileSpace(value.back()))
        return false;
    for (wchar_t c : value)
        if (c < L' ')
            return false;
    return true;
}

bool BeyondAscii(std::wstring_view name) {
    for (wchar_t c : name)
        if (c >= 0x80)
            return true;
    return false;
}

bool FoldsIntoAscii(std::wstring_view name, std::wstring& folded) {
    bool beyondAscii = false;
    folded.clear();
    for (wchar_t c : name) {
        wchar_t f = AsciiFold(c);
        if (!f)
            return false; // it can match no ASCII name at all
        beyondAscii |= c >= 0x80;
        folded += f;
    }
    return beyondAscii;
}

bool FoldEqual(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (*a != *b && towlower(*a) != towlower(*b) && towupper(*a) != towupper(*b))
            return false;
    return *a == *b;
}

std::wstring_view Trimmed(const wchar_t* begin, const wchar_t* end) {
    while (begin < end && (*begin == L' ' || *begin == L'\t'))
        ++begin;
    while (end > begin && (end[-1] == L' ' || end[-1] == L'\t'))
        --end;
    return std::wstring_view(begin, static_cast<size_t>(end - begin));
}

const wchar_t* LineEnd(const wchar_t* p) {
    while (*p && (reinterpret_cast<uintptr_t>(p) & 7))
        ++p;
    if (!*p)
        return p;
    for (;;) {
        uint64_t four;
        memcpy(&four, p, sizeof four);
        if ((four - 0x0001000100010001ull) & ~four & 0x8000800080008000ull)
            break; // one of the four is a terminator
        p += 4;
    }
    while (*p)
        ++p;
    return p;
}

const wchar_t* ParseEntry(const wchar_t* p, SectionEntry& entry) {
    const wchar_t* eq = p; // names are short: this stops early
    while (*eq && *eq != L'=')
        ++eq;
    const wchar_t* end = LineEnd(eq);
    if (*eq)
        entry = {Trimmed(p, eq), Trimmed(eq + 1, end), true};
    else
        entry = {Trimmed(p, end), std::wstring_view(), false};
    return end + 1;
}

const wchar_t* ParseKeyLine(const wchar_t* p, std::wstring_view key, SectionEntry& entry) {
    size_t i = 0;
    // Two characters at a time while they are the same (the case a save
    // writes). A pair may reach one character past the list's terminator,
    // which SectionText leaves room for.
    for (; i + 2 <= key.size(); i += 2) {
        uint32_t line, asked;
        memcpy(&line, p + i, sizeof line);
        memcpy(&asked, key.data() + i, sizeof asked);
        if (line != asked)
            break;
    }
    for (; i < key.size(); ++i)
        if (p[i] != key[i] && LowerAscii(p[i]) != LowerAscii(key[i]))
            return nullptr; // at the line's end too: key holds no 0
    if (p[i] != L'=')
        return nullptr;
    const wchar_t* end = LineEnd(p + i + 1);
    entry = {std::wstring_view(p, i), Trimmed(p + i + 1, end), true};
    return end + 1;
}

void ParseEntries(const wchar_t* p, std::vector<SectionEntry>& entries) {
    SectionEntry entry;
    while (*p) {
        p = ParseEntry(p, entry);
        entries.push_back(entry);
    }
}

bool CannotBeWritten(const SectionEntry& e, std::wstring& folded) {
    return !e.hasValue || e.name.empty() || (BeyondAscii(e.name) && FoldsIntoAscii(e.name, folded));
}
