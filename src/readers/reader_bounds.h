// What every reader of another manager's list accepts at the most, and the
// words its refusals share. Input beyond a bound refuses the whole file.
#pragma once
#include <windows.h>

#include "readers/xml_file.h"
#include "store/settings_file.h"

#include <cstddef>
#include <string>

// A file's size and its elements' depth: the bounds of xml_file.h
// (kMaxXmlBytes, kMaxXmlDepth), which every reader of XML reads through.

// The accounts one file may bring: as many as a list holds.
constexpr size_t kMaxImportedAccounts = kMaxAccounts;
// The characters of one value (an attribute or an element's text) that a
// reader keeps or decrypts.
constexpr size_t kMaxValueChars = 8192;

// What is wrong with a value that cannot be stored as given: it breaks the
// line of the file it would be written into.
constexpr wchar_t kBreaksLine[] = L"holds a line break or control character";

// What is wrong with a value longer than its field of fieldChars (the
// terminator among them): "is longer than 255 characters".
inline std::wstring LongerThanField(size_t fieldChars) {
    return L"is longer than " + std::to_wstring(fieldChars - 1) + L" characters";
}
