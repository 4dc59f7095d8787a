#include "readers/rdp_folder.h"
#include "ground/account.h"
#include "ground/handles.h"
#include "ground/text.h"
#include "rdp/rdp_import.h"
#include "store/account_defaults.h"
#include "store/account_groups.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const wchar_t kCancelled[] = L"the import was cancelled";

std::wstring NameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool EndsWithRdp(const wchar_t* name) {
    size_t length = wcslen(name);
    return length > 4 && CompareStringOrdinal(name + length - 4, 4, L".rdp", 4, TRUE) == CSTR_EQUAL;
}

bool NameBefore(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_LESS_THAN;
}

std::wstring Joined(const std::wstring& below, const std::wstring& name) {
    return below.empty() ? name : below + L"\\" + name;
}

// The notes of one file as skips, each entry led by what names the file.
void AddNotes(const std::wstring& entry, const RdpImportNotes& notes, std::vector<ImportSkip>& skipped) {
    for (const std::wstring& field : notes.fields)
        skipped.push_back({SkipReason::SettingNotKept, entry + L": " + field});
    if (notes.otherSettings)
        skipped.push_back({SkipReason::SettingNotKept,
                           entry + L": " + std::to_wstring(notes.otherSettings) +
                               (notes.otherSettings == 1 ? L" other setting" : L" other settings")});
    if (notes.badLines)
        skipped.push_back(
            {SkipReason::SettingNotKept,
             entry + L": " + std::to_wstring(notes.badLines) +
                 (notes.badLines == 1 ? L" line that is no setting" : L" lines that are no settings")});
}

// One file into an account; null, with notes.refused saying why, when it gives none.
AccountReference ReadAccount(const std::wstring& path, RdpImportNotes& notes) {
    AccountReference account(CreateNewAccount());
    if (!account) {
        notes.refused = L"there is not enough memory";
        return nullptr;
    }
    if (!ReadConnectionFile(path.c_str(), *account, notes))
        return nullptr;
    return account;
}

// A file found below the chosen folder: its path there and its group.
struct FoundFile {
    std::wstring below; // "group\name.rdp"
    std::wstring group; // "group", or empty
};

class FolderWalk {
  public:
    FolderWalk(const std::wstring& root, ImportedList& list, ImportContext& context)
        : root_(root), list_(list), context_(context) {}

    // False with list_.refused set when the walk must give nothing.
    bool Walk(const std::wstring& below, unsigned depth) {
        if (!context_.Continue(0, 0)) {
            list_.refused = kCancelled;
            return false;
        }
        WIN32_FIND_DATAW found{};
        UniqueFind find(
            FindFirstFileExW((root_ + (below.empty() ? std::wstring() : below + L"\\") + L"*").c_str(),
                             FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
        if (!find) {
            if (below.empty()) {
                list_.refused = L"the folder cannot be opened";
                return false;
            }
            list_.skipped.push_back({SkipReason::FileNotRead, below + L": the folder cannot be opened"});
            return true;
        }
        std::vector<std::wstring> files, folders;
        do {
            const wchar_t* name = found.cFileName;
            if (wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0)
                continue;
            bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (!isFolder && !EndsWithRdp(name))
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                list_.skipped.push_back(
                    {SkipReason::FileNotRead, Joined(below, name) + L": a link, not followed"});
                continue;
            }
            (isFolder ? folders : files).emplace_back(name);
        } while (FindNextFileW(find.get(), &found));
        std::sort(files.begin(), files.end(), NameBefore);
        std::sort(folders.begin(), folders.end(), NameBefore);
        for (const std::wstring& name : files) {
            if (found_.size() >= kMaxFolderFiles) {
                list_.refused =
                    L"it holds more than " + std::to_wstring(kMaxFolderFiles) + L" connection files";
                return false;
            }
            found_.push_back({Joined(below, name), below});
        }
        for (const std::wstring& name : folders) {
            // Its name would be a level of its files' group, which is one line.
            if (FindLineBreak(name.c_str(), name.size())) {
                list_.skipped.push_back(
                    {SkipReason::FileNotRead,
                     Joined(below, name) + L": its name holds a line break or control character, not read"});
                continue;
            }
            if (depth + 1 > kMaxFolderDepth) {
                list_.skipped.push_back({SkipReason::FileNotRead, Joined(below, name) + L": deeper than " +
                                                                      std::to_wstring(kMaxFolderDepth) +
                                                                      L" folders, not read"});
                continue;
            }
            if (!Walk(Joined(below, name), depth + 1))
                return false;
        }
        return true;
    }

    bool ReadFound() {
        unsigned total = static_cast<unsigned>(found_.size());
        for (unsigned i = 0; i < total; ++i) {
            if (!context_.Continue(i, total)) {
                list_.refused = kCancelled;
                return false;
            }
            const FoundFile& file = found_[i];
            RdpImportNotes notes;
            AccountReference account = ReadAccount(root_ + file.below, notes);
            if (!account) {
                list_.skipped.push_back({SkipReason::FileNotRead, file.below + L": " + notes.refused});
                continue;
            }
            CopyText(account->Group, file.group.c_str());
            SettleGroup(*account); // as the settings file reads it back
            AddNotes(file.below, notes, list_.skipped);
            list_.accounts.push_back(std::move(account));
        }
        if (context_.Continue(total, total))
            return true;
        list_.refused = kCancelled;
        return false;
    }

  private:
    std::wstring root_; // with its last backslash
    ImportedList& list_;
    ImportContext& context_;
    std::vector<FoundFile> found_;
};

// The list gives nothing: what it read is dropped.
bool Refused(ImportedList& list) {
    list.accounts.clear();
    list.skipped.clear();
    return false;
}

} // namespace

bool ReadRdpFile(const wchar_t* path, ImportedList& list, ImportContext& context) {
    std::wstring name = NameOf(path);
    list.source = name;
    if (!context.Continue(0, 1)) {
        list.refused = kCancelled;
        return Refused(list);
    }
    RdpImportNotes notes;
    AccountReference account = ReadAccount(path, notes);
    if (!account) {
        list.refused = notes.refused;
        return Refused(list);
    }
    AddNotes(name, notes, list.skipped);
    list.accounts.push_back(std::move(account));
    return true;
}

bool ReadRdpFolder(const wchar_t* folder, ImportedList& list, ImportContext& context) {
    std::wstring root = folder;
    while (!root.empty() && (root.back() == L'\\' || root.back() == L'/'))
        root.pop_back();
    list.source = NameOf(root);
    if (list.source.empty())
        list.source = folder;
    DWORD attributes = GetFileAttributesW((root + L"\\").c_str());
    if (root.empty() || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        list.refused = L"the folder cannot be opened";
        return Refused(list);
    }
    FolderWalk walk(root + L"\\", list, context);
    if (!walk.Walk(L"", 0) || !walk.ReadFound())
        return Refused(list);
    return true;
}
