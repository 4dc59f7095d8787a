#include "readers/found_sources.h"
#include "ground/handles.h"
#include "ground/seams.h"
#include "ground/text.h"
#include "readers/recent_computers.h"

#include <initguid.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <xmllite.h>

namespace {

const wchar_t kMremotengList[] = L"mRemoteNG\\confCons.xml";
const wchar_t kRdcmanSettings[] = L"Microsoft\\Remote Desktop Connection Manager\\RDCMan.settings";

// A known folder with its last backslash, or empty.
std::wstring FolderOf(const wchar_t* seam, REFKNOWNFOLDERID id) {
    std::wstring folder;
    if (seam) {
        folder = seam;
    } else {
        PWSTR path = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path)
            folder = path;
        CoTaskMemFree(path);
    }
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

bool IsFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The reader's context while counting: the caller's progress and cancel,
// and no password asked for.
class CountingContext : public ImportContext {
  public:
    explicit CountingContext(ImportContext& outer) : outer_(outer) {}
    bool Continue(unsigned done, unsigned total) override {
        cancelled_ = cancelled_ || !outer_.Continue(done, total);
        return !cancelled_;
    }
    bool AskFilePassword(const wchar_t*, bool, std::wstring&) override { return false; }
    bool Cancelled() const { return cancelled_; }

  private:
    ImportContext& outer_;
    bool cancelled_ = false;
};

// Counts the source and keeps it when it holds connections; false after a cancel.
bool Count(FoundSource source, CountingContext& context, std::vector<FoundSource>& found) {
    const ListReader* reader = ReaderOf(source.kind);
    if (!reader)
        return true;
    ImportedList list;
    bool read = reader->read(source.path.empty() ? nullptr : source.path.c_str(), list, context);
    if (context.Cancelled())
        return false;
    if (read && !list.accounts.empty()) {
        source.count = static_cast<unsigned>(list.accounts.size());
        found.push_back(std::move(source));
    }
    return true;
}

} // namespace

std::vector<FoundSource> FindSources(ImportContext& outer) {
    CountingContext context(outer);
    std::vector<FoundSource> found;
    Seams seams = CurrentSeams();
    std::wstring roaming = FolderOf(seams.roamingAppData, FOLDERID_RoamingAppData);
    std::wstring local = FolderOf(seams.localAppData, FOLDERID_LocalAppData);
    if (!roaming.empty() && IsFile(roaming + kMremotengList) &&
        !Count({ListKind::MremotengFile, roaming + kMremotengList, L"mRemoteNG: " + roaming + kMremotengList},
               context, found))
        return {};
    if (!local.empty())
        for (const std::wstring& file : FilesRdcmanOpens((local + kRdcmanSettings).c_str()))
            if (IsFile(file) &&
                !Count({ListKind::RdgFile, file, L"Remote Desktop Connection Manager: " + file}, context,
                       found))
                return {};
    if (!Count({ListKind::RecentComputers, L"", kRecentComputersSource}, context, found))
        return {};
    return found;
}

namespace {

constexpr DWORD kMaxSettingsBytes = 1024 * 1024;
constexpr UINT kMaxSettingsDepth = 64;
constexpr size_t kMaxOpenFiles = 100;
constexpr unsigned kMaxSettingsNodes = 100000; // far more than a settings file of 1 MB holds

using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// The file's bytes, up to kMaxSettingsBytes; false for a larger file or one that cannot be read.
bool ReadBytes(const wchar_t* path, std::vector<char>& bytes) {
    UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxSettingsBytes)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    return bytes.empty() ||
           (ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
            read == bytes.size());
}

bool IsUsablePath(const std::wstring& path) {
    return path.size() > 3 && path.size() < MAX_PATH && !FindLineBreak(path.c_str(), path.size() + 1) &&
           ((path[1] == L':' && path[2] == L'\\') || path.compare(0, 2, L"\\\\") == 0);
}

} // namespace

std::vector<std::wstring> FilesRdcmanOpens(const wchar_t* settingsFile) {
    std::vector<std::wstring> files;
    std::vector<char> bytes;
    if (!ReadBytes(settingsFile, bytes) || bytes.empty())
        return files;
    UniqueModule library(LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    auto create = library ? reinterpret_cast<CreateReader>(
                                reinterpret_cast<void*>(GetProcAddress(library.get(), "CreateXmlReader")))
                          : nullptr;
    ComOwner<IStream> stream;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!create || !memory)
        return files;
    if (void* at = GlobalLock(memory)) {
        memcpy(at, bytes.data(), bytes.size());
        GlobalUnlock(memory);
    }
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.put()))) {
        GlobalFree(memory);
        return files;
    }
    ComOwner<IXmlReader> reader;
    if (FAILED(create(IID_IXmlReader, reinterpret_cast<void**>(reader.put()), nullptr)) ||
        FAILED(reader.get()->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(reader.get()->SetProperty(XmlReaderProperty_MaxElementDepth, kMaxSettingsDepth)) ||
        FAILED(reader.get()->SetInput(stream.get())))
        return files;
    // Depth of the FilesToOpen element being read, 0 outside it.
    UINT openAt = 0;
    XmlNodeType node = XmlNodeType_None;
    HRESULT status = S_OK;
    for (unsigned nodes = 0; status == S_OK; ++nodes) {
        if (nodes >= kMaxSettingsNodes) {
            status = E_FAIL;
            break;
        }
        status = reader.get()->Read(&node);
        if (status != S_OK)
            break;
        UINT depth = 0;
        reader.get()->GetDepth(&depth);
        const wchar_t* name = nullptr;
        if (node == XmlNodeType_Element) {
            if (openAt && depth <= openAt)
                openAt = 0;
            if (!openAt && SUCCEEDED(reader.get()->GetLocalName(&name, nullptr)) && name &&
                wcscmp(name, L"FilesToOpen") == 0 && !reader.get()->IsEmptyElement())
                openAt = depth;
        } else if (node == XmlNodeType_EndElement) {
            if (openAt && depth <= openAt)
                openAt = 0;
        } else if (node == XmlNodeType_Text && openAt && depth > openAt + 1) {
            const wchar_t* value = nullptr;
            UINT chars = 0;
            if (SUCCEEDED(reader.get()->GetValue(&value, &chars)) && value && files.size() < kMaxOpenFiles) {
                std::wstring path(value, chars);
                if (IsUsablePath(path))
                    files.push_back(path);
            }
        }
    }
    if (status != S_FALSE)
        files.clear(); // a damaged file names nothing: only the end of the file ends the reading
    return files;
}
