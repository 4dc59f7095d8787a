// A file's XML as a list of its elements, read by the system's XML reader
// (XmlLite) with document type declarations prohibited, so that no entity
// is ever expanded and nothing outside the bytes is fetched, and within
// limits of depth, count and length that the caller sets.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct XmlElement {
    // The local name, without a prefix ("Connections" of "mrng:Connections").
    std::wstring name;
    // Every attribute but the namespace declarations, by local name, in file order.
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    // The text and CDATA directly inside the element, joined.
    std::wstring text;
    // The element's parent in the list, or -1 for the root.
    int parent = -1;
    unsigned depth = 0;

    // The attribute's value, or null.
    const std::wstring* Attribute(const wchar_t* attribute) const;
};

struct XmlLimits {
    unsigned maxDepth = 64;
    size_t maxElements = 100000;
    size_t maxValueChars = 4096; // of each attribute
    size_t maxTextChars = 4096;  // of each element's text
};

// The elements of the bytes (any encoding XmlLite reads, UTF-8 by default)
// in document order, each parent before its children. false, with refused
// saying what was wrong (a declared document type, no well-formed XML and
// where, an element nested deeper, more elements, a longer value), for
// anything else; elements then holds nothing.
bool ReadElementTree(const BYTE* bytes, size_t count, const XmlLimits& limits,
                     std::vector<XmlElement>& elements, std::wstring& refused);
