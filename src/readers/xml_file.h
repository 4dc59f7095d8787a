// The one way readers read XML: the system's XmlLite, with document type
// definitions prohibited (and so every entity but the five predefined ones),
// no entity expansion, and a bound on nesting, over input held whole in
// memory. Every failure leaves one refusal text that a report shows after the
// file's name ("line 12: the file's XML is damaged"); once a reader has
// failed, every further step fails too.
//
// The reader walks elements only: Next gives each element's start and its
// end (an empty element <a/> gives both), and skips text between elements,
// comments, processing instructions and the declaration. At a start, the
// element's attributes are read with Attribute and its text with Text, which
// takes the reader to the element's end.
#pragma once
#include <windows.h>

#include "ground/handles.h"

#include <functional>
#include <string>
#include <string_view>

struct IXmlReader;

constexpr ULONGLONG kMaxXmlBytes = 64ull * 1024 * 1024; // input larger than this is refused unread
constexpr UINT kMaxXmlDepth = 64;                       // elements inside elements, the root counted

class XmlFile {
  public:
    enum class Step { Start, End, Done, Failed };

    XmlFile();
    ~XmlFile();
    XmlFile(const XmlFile&) = delete;
    XmlFile& operator=(const XmlFile&) = delete;

    // Reads the file at path whole, after checking its size; its encoding is
    // the one its bytes say (a byte-order mark, the declaration, or UTF-8).
    // UTF-16 input is handed to XmlLite as UTF-8, which every XmlLite reads
    // at any size.
    bool OpenFile(const wchar_t* path);
    // Reads a copy of count bytes, encoded as a file's are.
    bool OpenBytes(const void* bytes, size_t count);
    // Reads a copy of chars UTF-16 characters, whatever encoding a
    // declaration among them names.
    bool OpenText(const wchar_t* text, size_t chars);

    // The next element's start or end; Done after the root's end, Failed
    // (Refusal says why) on damaged or refused input, a document type
    // definition, or nesting deeper than kMaxXmlDepth.
    Step Next();
    // The current element's name without its namespace prefix, and its depth
    // (the root is 1). Valid after Start and End.
    const std::wstring& Name() const { return name_; }
    UINT Depth() const { return depth_; }

    // At a start: the value of the attribute name (without prefix) into
    // value. false when the element has no such attribute (value is then
    // empty), or when its value is longer than maxChars, which fails the
    // reader naming the attribute.
    bool Attribute(const wchar_t* name, std::wstring& value, size_t maxChars);
    // At a start: each attribute of the element but the namespace
    // declarations, in the file's order, given to visit as its name (without
    // prefix) and value, which hold only during the call. false when visit
    // returns false, on any failure, or when a value is longer than
    // maxChars, which fails the reader naming the attribute.
    bool Attributes(size_t maxChars, const std::function<bool(std::wstring_view, std::wstring_view)>& visit);
    // At a start: the element's text (character data and CDATA of the
    // element itself; elements inside it are passed over), after which the
    // next step is the element's end. false when the text is longer than
    // maxChars, which fails the reader naming the element, or on any failure.
    bool Text(std::wstring& text, size_t maxChars);
    // At a start: passes over everything inside the element; the next step
    // is its end.
    bool Skip();

    // The line of the current node, for messages (0 before the first).
    UINT Line() const;
    // Fails the reader with "line <n>: <what>" (or what alone before the
    // first node), for a reader's own refusal of the input; returns false.
    bool Fail(const std::wstring& what);
    bool Failed() const { return failed_; }
    const std::wstring& Refusal() const { return refusal_; }

  private:
    bool Open(UniqueGlobal memory, size_t count);
    bool OpenUtf16(const void* bytes, size_t count);
    bool Refuse(const std::wstring& what);
    bool ReadNode(int& type);
    bool ReadToEnd(std::wstring* text, size_t maxChars);
    Step Finish();

    ComOwner<IXmlReader> reader_;
    std::wstring name_;
    std::wstring refusal_;
    UINT depth_ = 0;
    UINT open_ = 0; // elements started and not yet ended
    // Where the last node read stood, and its kind.
    UINT lastLine_ = 0;
    UINT lastPosition_ = 0;
    int lastType_ = -1;
    bool pendingEnd_ = false; // an empty element's start was given; its end comes next
    bool sawRoot_ = false;
    bool done_ = false;
    bool failed_ = false;
};
