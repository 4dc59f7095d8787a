#include "readers/xml_file.h"

#include <objbase.h>
#include <xmllite.h>

#include <cstring>
#include <string_view>

namespace {

using CreateReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// XmlLite has no import library here: its CreateXmlReader is looked up once
// in the system's own copy. The module stays loaded with the process.
CreateReaderFunction Library() {
    static const CreateReaderFunction createReader = [] {
        HMODULE module = LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return module ? reinterpret_cast<CreateReaderFunction>(
                            reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")))
                      : nullptr;
    }();
    return createReader;
}

// A locked view of movable memory, unlocked when it goes.
struct GlobalView {
    explicit GlobalView(HGLOBAL memory) : memory(memory), data(GlobalLock(memory)) {}
    ~GlobalView() {
        if (data)
            GlobalUnlock(memory);
    }
    GlobalView(const GlobalView&) = delete;
    GlobalView& operator=(const GlobalView&) = delete;
    HGLOBAL memory;
    void* data;
};

// The fewest entities a document may expand; with document type definitions
// prohibited there are none to expand (0 would lift the bound).
constexpr LONG_PTR kMaxEntityExpansion = 1;

const wchar_t kNoMemory[] = L"there is not enough memory to read the file";
const wchar_t kNotItsEncoding[] = L"the file's text is not in the encoding it names";
const wchar_t kInputEnds[] = L"the file ends in the middle of its XML";
const wchar_t kDamaged[] = L"the file's XML is damaged";
const wchar_t kDocumentType[] = L"the file holds a document type definition, which Pelorin does not read";

std::wstring TooDeep() {
    return L"the file nests deeper than " + std::to_wstring(kMaxXmlDepth) + L" levels";
}

std::wstring TooLarge() {
    return L"the file is larger than " + std::to_wstring(kMaxXmlBytes / (1024 * 1024)) + L" MB";
}

// What a failed step of the reader means for the file.
std::wstring ReasonOf(HRESULT result) {
    switch (static_cast<unsigned long>(result)) {
    case WC_E_DTDPROHIBITED:
    case WC_E_DECLDOCTYPE:
    case WC_E_DECLENTITY:
    case WC_E_DECLELEMENT:
    case WC_E_DECLATTLIST:
        return kDocumentType;
    case SC_E_MAXELEMENTDEPTH:
        return TooDeep();
    case SC_E_MAXENTITYEXPANSION:
        return L"the file expands more entities than Pelorin allows";
    case MX_E_INPUTEND:
        return kInputEnds;
    case MX_E_ENCODING:
    case MX_E_ENCODINGSWITCH:
    case MX_E_ENCODINGSIGNATURE:
        return kNotItsEncoding;
    case static_cast<unsigned long>(E_OUTOFMEMORY):
        return kNoMemory;
    default:
        return kDamaged;
    }
}

// Movable memory holding count bytes copied from bytes; empty when memory is short.
UniqueGlobal CopyToGlobal(const void* bytes, size_t count) {
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, count ? count : 1));
    if (!memory)
        return memory;
    {
        GlobalView view(memory.get());
        if (!view.data)
            return UniqueGlobal();
        if (count)
            std::memcpy(view.data, bytes, count);
    }
    return memory;
}

// Text in UTF-16, by its byte-order mark or by a first character "<" in
// either order. XmlLite reads such input as UTF-8 (OpenUtf16).
bool IsUtf16(const void* bytes, size_t count) {
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    if (count < 2)
        return false;
    return (data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF) ||
           (data[0] == '<' && data[1] == 0) || (data[0] == 0 && data[1] == '<');
}

// chars characters of text as UTF-8 with its byte-order mark, without an XML
// declaration at its start (the mark says the encoding the declaration
// would name). false for text that is no valid UTF-16.
bool ToUtf8(const wchar_t* text, size_t chars, std::string& utf8) {
    std::wstring_view view(text, chars);
    if (view.size() >= 6 && view.compare(0, 5, L"<?xml") == 0 &&
        (view[5] == L' ' || view[5] == L'\t' || view[5] == L'\r' || view[5] == L'\n')) {
        size_t end = view.find(L"?>");
        if (end != std::wstring_view::npos)
            view.remove_prefix(end + 2);
    }
    utf8 = "\xEF\xBB\xBF";
    if (view.empty())
        return true;
    int count = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, view.data(), static_cast<int>(view.size()),
                                    nullptr, 0, nullptr, nullptr);
    if (count <= 0)
        return false;
    utf8.resize(3 + static_cast<size_t>(count));
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, view.data(), static_cast<int>(view.size()),
                               &utf8[3], count, nullptr, nullptr) == count;
}

} // namespace

XmlFile::XmlFile() = default;
XmlFile::~XmlFile() = default;

bool XmlFile::Refuse(const std::wstring& what) {
    if (!failed_) {
        failed_ = true;
        refusal_ = what;
    }
    reader_.reset();
    return false;
}

bool XmlFile::Fail(const std::wstring& what) {
    UINT line = Line();
    return Refuse(line ? L"line " + std::to_wstring(line) + L": " + what : what);
}

UINT XmlFile::Line() const {
    UINT line = 0;
    if (!reader_ || FAILED(reader_.get()->GetLineNumber(&line)))
        return 0;
    return line;
}

bool XmlFile::OpenFile(const wchar_t* path) {
    if (!path || !path[0])
        return Refuse(L"the file has no name");
    UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.get(), &size))
        return Refuse(L"the file cannot be read");
    if (static_cast<ULONGLONG>(size.QuadPart) > kMaxXmlBytes)
        return Refuse(TooLarge());
    DWORD count = static_cast<DWORD>(size.QuadPart);
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, count ? count : 1));
    if (!memory)
        return Refuse(kNoMemory);
    bool whole = false;
    {
        GlobalView view(memory.get());
        DWORD read = 0;
        whole = view.data &&
                (count == 0 || (ReadFile(file.get(), view.data, count, &read, nullptr) && read == count));
        if (whole && IsUtf16(view.data, count))
            return OpenUtf16(view.data, count);
    }
    if (!whole)
        return Refuse(L"the file cannot be read");
    return Open(std::move(memory), count);
}

bool XmlFile::OpenBytes(const void* bytes, size_t count) {
    if (count > kMaxXmlBytes)
        return Refuse(TooLarge());
    if (IsUtf16(bytes, count))
        return OpenUtf16(bytes, count);
    UniqueGlobal memory = CopyToGlobal(bytes, count);
    if (!memory)
        return Refuse(kNoMemory);
    return Open(std::move(memory), count);
}

bool XmlFile::OpenText(const wchar_t* text, size_t chars) {
    if (chars > kMaxXmlBytes / sizeof(wchar_t))
        return Refuse(TooLarge());
    std::string utf8;
    if (!ToUtf8(text, chars, utf8))
        return Refuse(kNotItsEncoding);
    UniqueGlobal memory = CopyToGlobal(utf8.data(), utf8.size());
    if (!memory)
        return Refuse(kNoMemory);
    return Open(std::move(memory), utf8.size());
}

bool XmlFile::OpenUtf16(const void* bytes, size_t count) {
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    bool bigEndian = data[0] == 0xFE || data[0] == 0;
    std::wstring text;
    text.reserve(count / 2);
    for (size_t i = 0; i + 1 < count; i += 2)
        text += static_cast<wchar_t>(bigEndian ? (data[i] << 8) | data[i + 1] : data[i] | (data[i + 1] << 8));
    if (count % 2 != 0)
        return Refuse(kNotItsEncoding);
    if (!text.empty() && text[0] == L'\xFEFF')
        text.erase(0, 1);
    return OpenText(text.data(), text.size());
}

bool XmlFile::Open(UniqueGlobal memory, size_t count) {
    if (failed_ || reader_)
        return Refuse(L"the file is read twice");
    {
        // Input of nothing but a byte-order mark and spaces is refused
        // before the reader sees it: some XmlLites fail an assertion there.
        GlobalView view(memory.get());
        if (!view.data)
            return Refuse(kNoMemory);
        const unsigned char* data = static_cast<const unsigned char*>(view.data);
        size_t size = count;
        size_t start = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
        bool blank = true;
        for (size_t i = start; i < size && blank; ++i)
            blank = data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n' || data[i] == 0;
        if (blank)
            return Refuse(L"the file holds no XML");
    }
    CreateReaderFunction createReader = Library();
    if (!createReader)
        return Refuse(L"the system's XML reader is missing");
    ComOwner<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(memory.get(), TRUE, stream.put())))
        return Refuse(kNoMemory);
    memory.release(); // the stream's now, freed with it
    // The stream starts as large as the memory, which may be rounded up.
    ULARGE_INTEGER size{};
    size.QuadPart = count;
    if (FAILED(stream.get()->SetSize(size)))
        return Refuse(kNoMemory);
    ComOwner<IXmlReader> reader;
    if (FAILED(createReader(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.put()), nullptr)) ||
        !reader)
        return Refuse(L"the system's XML reader cannot start");
    IXmlReader* xml = reader.get();
    // The reader's own bound lies one level past ours, which Next keeps and
    // names.
    if (FAILED(xml->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(xml->SetProperty(XmlReaderProperty_MaxElementDepth, kMaxXmlDepth + 1)))
        return Refuse(L"the system's XML reader cannot be bounded");
    // Not every XmlLite knows this bound; without a document type definition
    // nothing is expanded either way.
    xml->SetProperty(XmlReaderProperty_MaxEntityExpansion, kMaxEntityExpansion);
    HRESULT input = xml->SetInput(stream.get());
    if (FAILED(input))
        return Refuse(ReasonOf(input));
    reader_ = std::move(reader);
    return true;
}

bool XmlFile::ReadNode(int& type) {
    if (!reader_)
        return Refuse(kDamaged);
    XmlNodeType node = XmlNodeType_None;
    HRESULT result = reader_.get()->Read(&node);
    if (result == S_FALSE) {
        type = XmlNodeType_None;
        return true;
    }
    if (result != S_OK)
        return Fail(ReasonOf(result));
    if (node == XmlNodeType_DocumentType)
        return Fail(kDocumentType);
    // Some XmlLites give the last node again and again, where input ends
    // inside text or after a start tag: a node where the one before was
    // is the input's end.
    UINT line = 0;
    UINT position = 0;
    reader_.get()->GetLineNumber(&line);
    reader_.get()->GetLinePosition(&position);
    if (line == lastLine_ && position == lastPosition_ && node == lastType_)
        return Refuse(kInputEnds);
    lastLine_ = line;
    lastPosition_ = position;
    lastType_ = node;
    type = node;
    return true;
}

XmlFile::Step XmlFile::Finish() {
    done_ = true;
    if (!sawRoot_) {
        Refuse(L"the file holds no XML");
        return Step::Failed;
    }
    return Step::Done;
}

XmlFile::Step XmlFile::Next() {
    if (failed_)
        return Step::Failed;
    if (pendingEnd_) {
        pendingEnd_ = false;
        depth_ = open_--;
        return Step::End;
    }
    if (done_)
        return Step::Done;
    for (;;) {
        int type = XmlNodeType_None;
        if (!ReadNode(type))
            return Step::Failed;
        if (type == XmlNodeType_None) {
            if (open_ != 0) {
                Refuse(kInputEnds);
                return Step::Failed;
            }
            return Finish();
        }
        if (type != XmlNodeType_Element && type != XmlNodeType_EndElement)
            continue;
        const wchar_t* local = nullptr;
        UINT length = 0;
        if (FAILED(reader_.get()->GetLocalName(&local, &length)) || !local) {
            Fail(kDamaged);
            return Step::Failed;
        }
        name_.assign(local, length);
        if (type == XmlNodeType_EndElement) {
            depth_ = open_--;
            return Step::End;
        }
        if (open_ >= kMaxXmlDepth) {
            Fail(TooDeep());
            return Step::Failed;
        }
        sawRoot_ = true;
        depth_ = ++open_;
        pendingEnd_ = reader_.get()->IsEmptyElement() != FALSE;
        return Step::Start;
    }
}

bool XmlFile::Attribute(const wchar_t* name, std::wstring& value, size_t maxChars) {
    value.clear();
    if (failed_ || !reader_)
        return false;
    IXmlReader* xml = reader_.get();
    HRESULT found = xml->MoveToAttributeByName(name, nullptr);
    if (found != S_OK)
        return false;
    const wchar_t* text = nullptr;
    UINT length = 0;
    HRESULT read = xml->GetValue(&text, &length);
    xml->MoveToElement();
    if (FAILED(read) || !text)
        return Fail(ReasonOf(read));
    if (length > maxChars)
        return Fail(L"the attribute \"" + std::wstring(name) + L"\" of <" + name_ + L"> is longer than " +
                    std::to_wstring(maxChars) + L" characters");
    value.assign(text, length);
    return true;
}

bool XmlFile::Attributes(size_t maxChars,
                         const std::function<bool(std::wstring_view, std::wstring_view)>& visit) {
    if (failed_ || !reader_)
        return false;
    IXmlReader* xml = reader_.get();
    HRESULT at = xml->MoveToFirstAttribute();
    for (; at == S_OK; at = xml->MoveToNextAttribute()) {
        const wchar_t* prefix = nullptr;
        const wchar_t* local = nullptr;
        const wchar_t* text = nullptr;
        UINT prefixChars = 0;
        UINT localChars = 0;
        UINT length = 0;
        if (FAILED(xml->GetPrefix(&prefix, &prefixChars)) || FAILED(xml->GetLocalName(&local, &localChars)) ||
            !local) {
            xml->MoveToElement();
            return Fail(kDamaged);
        }
        std::wstring_view name(local, localChars);
        if (std::wstring_view(prefix ? prefix : L"", prefix ? prefixChars : 0) == L"xmlns" ||
            (prefixChars == 0 && name == L"xmlns"))
            continue;
        HRESULT read = xml->GetValue(&text, &length);
        if (FAILED(read) || !text) {
            xml->MoveToElement();
            return Fail(ReasonOf(read));
        }
        if (length > maxChars) {
            std::wstring named(name);
            xml->MoveToElement();
            return Fail(L"the attribute \"" + named + L"\" of <" + name_ + L"> is longer than " +
                        std::to_wstring(maxChars) + L" characters");
        }
        if (!visit(name, std::wstring_view(text, length))) {
            xml->MoveToElement();
            return false;
        }
    }
    xml->MoveToElement();
    if (FAILED(at))
        return Fail(ReasonOf(at));
    return true;
}

bool XmlFile::Text(std::wstring& text, size_t maxChars) {
    text.clear();
    return ReadToEnd(&text, maxChars);
}

bool XmlFile::Skip() {
    return ReadToEnd(nullptr, 0);
}

bool XmlFile::ReadToEnd(std::wstring* text, size_t maxChars) {
    if (failed_)
        return false;
    if (pendingEnd_)
        return true; // an empty element: its end is next
    std::wstring element = name_;
    UINT depth = open_;
    for (;;) {
        int type = XmlNodeType_None;
        if (!ReadNode(type))
            return false;
        if (type == XmlNodeType_None)
            return Refuse(kInputEnds);
        if (type == XmlNodeType_Element) {
            if (open_ >= kMaxXmlDepth)
                return Fail(TooDeep());
            if (!reader_.get()->IsEmptyElement())
                ++open_;
            continue;
        }
        if (type == XmlNodeType_EndElement) {
            if (open_ == depth)
                break;
            --open_;
            continue;
        }
        if (!text || open_ != depth ||
            (type != XmlNodeType_Text && type != XmlNodeType_CDATA && type != XmlNodeType_Whitespace))
            continue;
        const wchar_t* value = nullptr;
        UINT length = 0;
        HRESULT read = reader_.get()->GetValue(&value, &length);
        if (FAILED(read) || !value)
            return Fail(ReasonOf(read));
        if (length > maxChars - text->size())
            return Fail(L"the text of <" + element + L"> is longer than " + std::to_wstring(maxChars) +
                        L" characters");
        text->append(value, length);
    }
    name_ = element;
    pendingEnd_ = true;
    return true;
}
