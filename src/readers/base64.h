// Base64 as the managers' files write it: the standard alphabet with '='
// padding, no spaces or line breaks.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

// The bytes of text; false (bytes empty) for any text but whole groups of
// four characters of the alphabet, padding only at the end.
bool DecodeBase64(const wchar_t* text, size_t chars, std::vector<BYTE>& bytes);
std::wstring EncodeBase64(const BYTE* bytes, size_t count);
