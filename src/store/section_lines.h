// The lines of a section's text as GetPrivateProfileSectionW gives them:
// where each ends, its name and value, the spaces the profile functions cut
// and the names they may match without regard to case. The profile section
// engine (profile_section.h) reads and writes with them.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// One entry of a section as GetPrivateProfileSectionW gives it, its name and
// value cut of spaces and tabs; views into the section's text.
struct SectionEntry {
    std::wstring_view name;
    std::wstring_view value;
    bool hasValue;
};

// Spaces as the profile functions cut them, taken broadly.
bool IsProfileSpace(wchar_t c);

// A value that survives the file's line form unchanged.
bool IsPlainValue(std::wstring_view value);

bool BeyondAscii(std::wstring_view name);

// True when name holds a character beyond ASCII that case folding could
// still turn into ASCII, so that only the profile functions' own comparison
// says which ASCII name (if any) it matches. Such a name's ASCII form goes
// into folded.
bool FoldsIntoAscii(std::wstring_view name, std::wstring& folded);

// Whether the profile functions' comparison may take a and b for one name.
bool FoldEqual(const wchar_t* a, const wchar_t* b);

// The text from begin to end without the spaces and tabs around it.
std::wstring_view Trimmed(const wchar_t* begin, const wchar_t* end);

// Where the line at p ends, at its terminator. A section's characters are
// mostly long values (the password hashes), so four at a time are looked at
// from the first whole group of four on: a group read may reach up to
// kScanRoom - 1 characters past a terminator, which a text read for these
// functions leaves room for after the list's end (SectionText does).
constexpr size_t kScanRoom = 4;
const wchar_t* LineEnd(const wchar_t* p);

// The entry of the line at p in a section's text; gives where the next line
// starts (at the list's final terminator: the end).
const wchar_t* ParseEntry(const wchar_t* p, SectionEntry& entry);

// The entry of the line at p when it is key's as a save writes it: the name
// (in any case) and at once "=". Gives where the next line starts, or null
// for any other line, which ParseEntry then reads.
const wchar_t* ParseKeyLine(const wchar_t* p, std::wstring_view key, SectionEntry& entry);

// The entries of a section's text from p on, in file order, pointing into it.
void ParseEntries(const wchar_t* p, std::vector<SectionEntry>& entries);

// An entry a section write cannot carry: a line without a value or a name,
// or a name that only non-ASCII case folding matches to an ASCII one.
bool CannotBeWritten(const SectionEntry& e, std::wstring& folded);
