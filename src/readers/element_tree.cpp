#include "readers/element_tree.h"
#include "ground/handles.h"

#include <objbase.h>
#include <xmllite.h>

#include <cstring>

namespace {

using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// The bytes as a stream, in global memory that is wiped before it goes.
class ByteStream {
  public:
    ~ByteStream() {
        stream_.reset();
        if (memory_) {
            if (void* data = GlobalLock(memory_.get())) {
                SecureZeroMemory(data, size_);
                GlobalUnlock(memory_.get());
            }
        }
    }
    bool Open(const BYTE* bytes, size_t count) {
        size_ = count;
        memory_.reset(GlobalAlloc(GMEM_MOVEABLE, count ? count : 1));
        if (!memory_)
            return false;
        void* data = GlobalLock(memory_.get());
        if (!data)
            return false;
        if (count)
            memcpy(data, bytes, count);
        GlobalUnlock(memory_.get());
        if (FAILED(CreateStreamOnHGlobal(memory_.get(), FALSE, stream_.put())))
            return false;
        ULARGE_INTEGER size;
        size.QuadPart = count;
        return SUCCEEDED(stream_->SetSize(size));
    }
    IStream* get() const { return stream_.get(); }

  private:
    UniqueGlobal memory_;
    size_t size_ = 0;
    ComReference<IStream> stream_;
};

bool Contains(const BYTE* bytes, size_t count, const char* word) {
    size_t length = strlen(word);
    for (size_t i = 0; i + length <= count; ++i)
        if (memcmp(bytes + i, word, length) == 0)
            return true;
    return false;
}

class TreeReader {
  public:
    TreeReader(const XmlLimits& limits, std::vector<XmlElement>& elements, std::wstring& refused)
        : limits_(limits), elements_(elements), refused_(refused) {}

    bool Read(IXmlReader* reader) {
        std::vector<int> open;
        XmlNodeType type;
        HRESULT result;
        while ((result = reader->Read(&type)) == S_OK) {
            switch (type) {
            case XmlNodeType_Element: {
                if (open.size() >= limits_.maxDepth)
                    return Refuse(L"its elements are nested deeper than " +
                                  std::to_wstring(limits_.maxDepth) + L" levels");
                if (elements_.size() >= limits_.maxElements)
                    return Refuse(L"it holds more than " + std::to_wstring(limits_.maxElements) +
                                  L" elements");
                XmlElement element;
                element.parent = open.empty() ? -1 : open.back();
                element.depth = static_cast<unsigned>(open.size());
                if (!Text(reader->GetLocalName(&name_, &chars_), element.name) ||
                    !ReadAttributes(reader, element))
                    return false;
                bool empty = reader->IsEmptyElement();
                elements_.push_back(std::move(element));
                if (!empty)
                    open.push_back(static_cast<int>(elements_.size() - 1));
                break;
            }
            case XmlNodeType_EndElement:
                if (!open.empty())
                    open.pop_back();
                break;
            case XmlNodeType_Text:
            case XmlNodeType_CDATA: {
                if (open.empty())
                    break;
                std::wstring& text = elements_[open.back()].text;
                if (FAILED(reader->GetValue(&name_, &chars_)))
                    return Refuse(L"it cannot be read");
                if (text.size() + chars_ > limits_.maxTextChars)
                    return Refuse(L"a text in it is longer than " + std::to_wstring(limits_.maxTextChars) +
                                  L" characters");
                text.append(name_, chars_);
                break;
            }
            case XmlNodeType_DocumentType:
                return Refuse(L"it declares a document type, which is not read");
            default:
                break;
            }
        }
        if (result != S_FALSE) {
            UINT line = 0;
            UINT position = 0;
            reader->GetLineNumber(&line);
            reader->GetLinePosition(&position);
            return Refuse(L"it is no well-formed XML (line " + std::to_wstring(line) + L", position " +
                          std::to_wstring(position) + L")");
        }
        if (elements_.empty())
            return Refuse(L"it holds no XML element");
        return true;
    }

    bool Refuse(const std::wstring& why) {
        refused_ = why;
        elements_.clear();
        return false;
    }

  private:
    bool Text(HRESULT result, std::wstring& text) {
        if (FAILED(result) || !name_)
            return Refuse(L"it cannot be read");
        if (chars_ > limits_.maxValueChars)
            return Refuse(L"a value in it is longer than " + std::to_wstring(limits_.maxValueChars) +
                          L" characters");
        text.assign(name_, chars_);
        return true;
    }

    bool ReadAttributes(IXmlReader* reader, XmlElement& element) {
        HRESULT result = reader->MoveToFirstAttribute();
        for (; result == S_OK; result = reader->MoveToNextAttribute()) {
            const wchar_t* prefix = nullptr;
            UINT prefixChars = 0;
            if (SUCCEEDED(reader->GetPrefix(&prefix, &prefixChars)) && prefix &&
                std::wstring(prefix, prefixChars) == L"xmlns")
                continue;
            std::wstring name;
            std::wstring value;
            if (!Text(reader->GetLocalName(&name_, &chars_), name))
                return false;
            if (name == L"xmlns")
                continue;
            if (!Text(reader->GetValue(&name_, &chars_), value))
                return false;
            element.attributes.emplace_back(std::move(name), std::move(value));
        }
        if (FAILED(result))
            return Refuse(L"it is no well-formed XML (an attribute)");
        reader->MoveToElement();
        return true;
    }

    const XmlLimits& limits_;
    std::vector<XmlElement>& elements_;
    std::wstring& refused_;
    const wchar_t* name_ = nullptr;
    UINT chars_ = 0;
};

} // namespace

const std::wstring* XmlElement::Attribute(const wchar_t* attribute) const {
    for (const auto& entry : attributes)
        if (entry.first == attribute)
            return &entry.second;
    return nullptr;
}

bool ReadElementTree(const BYTE* bytes, size_t count, const XmlLimits& limits,
                     std::vector<XmlElement>& elements, std::wstring& refused) {
    elements.clear();
    TreeReader tree(limits, elements, refused);
    UniqueModule library(LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    auto create = library ? reinterpret_cast<CreateReader>(
                                reinterpret_cast<void*>(GetProcAddress(library.get(), "CreateXmlReader")))
                          : nullptr;
    // The reader goes before the stream it reads.
    ByteStream stream;
    ComReference<IXmlReader> reader;
    if (!create || FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.put()), nullptr)))
        return tree.Refuse(L"the system's XML reader is missing");
    if (FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(reader->SetProperty(XmlReaderProperty_MaxElementDepth, limits.maxDepth + 1)) ||
        !stream.Open(bytes, count) || FAILED(reader->SetInput(stream.get())))
        return tree.Refuse(L"the system's XML reader cannot be used");
    if (!tree.Read(reader.get())) {
        // The reader stops at a declared document type with an error of its own.
        if (Contains(bytes, count, "<!DOCTYPE"))
            refused = L"it declares a document type, which is not read";
        return false;
    }
    return true;
}
