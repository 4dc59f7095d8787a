#include "readers/list_readers.h"
#include "ground/handles.h"
#include "readers/mremoteng_file.h"
#include "readers/rdg_file.h"
#include "readers/rdp_folder.h"
#include "readers/recent_computers.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr DWORD kSniffBytes = 4096; // where a list's root element begins, at the latest

bool IsRdpFile(const wchar_t* path) {
    return !IsFolder(path) && HasExtension(path, L".rdp");
}

bool IsRdgFile(const wchar_t* path) {
    return !IsFolder(path) && HasExtension(path, L".rdg");
}

// A path goes to the first row that recognises it.
const ListReader kReaders[] = {
    {ListKind::RdpFolder, IsFolder, ReadRdpFolder},
    {ListKind::RdpFile, IsRdpFile, ReadRdpFile},
    {ListKind::RdgFile, IsRdgFile, ReadRdgFile},
    {ListKind::MremotengFile, IsMremotengList, ReadMremotengFile},
    {ListKind::RecentComputers, nullptr, ReadRecentComputers},
};

// The start of the file as text, decoded by its byte-order mark (UTF-8 without one).
std::wstring FileStart(const wchar_t* path) {
    UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return L"";
    std::vector<char> bytes(kSniffBytes);
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), kSniffBytes, &read, nullptr))
        return L"";
    bytes.resize(read);
    if (read >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (read - 2) / 2);
    size_t skip = read >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF' ? 3 : 0;
    std::wstring text;
    for (size_t i = skip; i < bytes.size(); ++i) // the names sought are ASCII
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
    return text;
}

bool IsSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// The name of the first element of text, after a declaration, processing
// instructions, comments and white space; empty when text has none there.
std::wstring RootName(const std::wstring& text) {
    size_t at = 0;
    while (at < text.size()) {
        if (IsSpace(text[at])) {
            ++at;
        } else if (text.compare(at, 2, L"<?") == 0) {
            at = text.find(L"?>", at);
            if (at == std::wstring::npos)
                return L"";
            at += 2;
        } else if (text.compare(at, 4, L"<!--") == 0) {
            at = text.find(L"-->", at);
            if (at == std::wstring::npos)
                return L"";
            at += 3;
        } else if (text[at] == L'<') {
            size_t end = ++at;
            while (end < text.size() && !IsSpace(text[end]) && text[end] != L'>' && text[end] != L'/')
                ++end;
            return text.substr(at, end - at);
        } else {
            return L"";
        }
    }
    return L"";
}

} // namespace

bool IsFolder(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool HasExtension(const wchar_t* path, const wchar_t* extension) {
    size_t length = wcslen(path), chars = wcslen(extension);
    return length > chars && CompareStringOrdinal(path + length - chars, static_cast<int>(chars), extension,
                                                  static_cast<int>(chars), TRUE) == CSTR_EQUAL;
}

bool IsMremotengList(const wchar_t* path) {
    if (IsFolder(path))
        return false;
    std::wstring root = RootName(FileStart(path));
    return root == L"Connections" || root == L"mrng:Connections";
}

const ListReader* ReaderOf(ListKind kind) {
    for (const ListReader& reader : kReaders)
        if (reader.kind == kind)
            return &reader;
    return nullptr;
}

const ListReader* ReaderFor(const wchar_t* path) {
    for (const ListReader& reader : kReaders)
        if (reader.recognises && reader.recognises(path))
            return &reader;
    return nullptr;
}
