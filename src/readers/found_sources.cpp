#include "readers/found_sources.h"
#include "ground/handles.h"
#include "ground/seams.h"
#include "ground/text.h"
#include "readers/recent_computers.h"
#include "readers/xml_file.h"

#include <initguid.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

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
constexpr size_t kMaxOpenFiles = 100;
constexpr unsigned kMaxSettingsElements = 100000; // far more than the program's own settings file holds
constexpr size_t kMaxPathChars = 32767;           // a longer text is no path the program could open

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

// A path on a drive of this computer: the search opens what it finds
// unasked, so a path of a share, a mapped network drive or a device (a name
// in RDCMan.settings is outside input) is not followed; Import... takes
// such a file when the user chooses it.
bool IsUsablePath(const std::wstring& path) {
    if (path.size() <= 3 || path.size() >= MAX_PATH || FindLineBreak(path.c_str(), path.size() + 1) ||
        path[1] != L':' || path[2] != L'\\' || !iswalpha(path[0]))
        return false;
    wchar_t root[] = {path[0], L':', L'\\', L'\0'};
    UINT type = GetDriveTypeW(root);
    return type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_RAMDISK;
}

} // namespace

std::vector<std::wstring> FilesRdcmanOpens(const wchar_t* settingsFile) {
    std::vector<std::wstring> files;
    std::vector<char> bytes;
    XmlFile xml;
    if (!ReadBytes(settingsFile, bytes) || bytes.empty() || !xml.OpenBytes(bytes.data(), bytes.size()))
        return files;
    // Depth of the FilesToOpen element being read, 0 outside it.
    UINT openAt = 0;
    unsigned elements = 0;
    for (XmlFile::Step step = xml.Next(); step != XmlFile::Step::Done; step = xml.Next()) {
        if (step == XmlFile::Step::Failed)
            return {}; // a damaged file names nothing: only the end of the file ends the reading
        if (step == XmlFile::Step::End) {
            if (xml.Depth() == openAt)
                openAt = 0;
            continue;
        }
        if (++elements > kMaxSettingsElements)
            return {};
        if (!openAt && xml.Name() == L"FilesToOpen") {
            openAt = xml.Depth();
        } else if (openAt && xml.Depth() == openAt + 1) {
            std::wstring path;
            if (!xml.Text(path, kMaxPathChars))
                return {};
            if (IsUsablePath(path) && files.size() < kMaxOpenFiles)
                files.push_back(path);
        }
    }
    return files;
}
