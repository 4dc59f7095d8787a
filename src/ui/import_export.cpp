#include "ui/import_export.h"
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/handles.h"
#include "ground/text.h"
#include "launch/signed_values.h"
#include "rdp/connection_file.h"
#include "rdp/rdp_import.h"
#include "readers/found_sources.h"
#include "readers/list_readers.h"
#include "res/resource.h"
#include "store/account_defaults.h"
#include "store/connection_options.h"
#include "store/settings_file.h"
#include "store/sign_ins.h"
#include "ui/account_review.h"
#include "ui/found_sources_dialog.h"
#include "ui/import_progress.h"
#include "ui/import_report.h"

#include <commdlg.h>
#include <shobjidl.h>

#include <iterator>
#include <memory>

const wchar_t kImportCaption[] = L"Import Connections";

namespace {

const wchar_t kFilter[] = L"Remote Desktop files (*.rdp)\0*.rdp\0All files (*.*)\0*.*\0";
const wchar_t kImportFilter[] = L"All connection lists (*.rdp, *.rdg, *.xml)\0*.rdp;*.rdg;*.xml\0"
                                L"Remote Desktop files (*.rdp)\0*.rdp\0"
                                L"Remote Desktop Connection Manager files (*.rdg)\0*.rdg\0"
                                L"mRemoteNG files (*.xml)\0*.xml\0"
                                L"All files (*.*)\0*.*\0";
const wchar_t kFolderCaption[] = L"Import a Folder of Connection Files";
constexpr size_t kSelectionChars = 32768; // the folder and every chosen name
constexpr size_t kExportPathChars = 261;
constexpr size_t kMessageChars = 4000; // a message box longer than this helps nobody
constexpr size_t kNamesShown = 5;      // accounts a question names before "and N more"

std::wstring FileNameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring Bounded(std::wstring text) {
    if (text.size() > kMessageChars)
        text = text.substr(0, kMessageChars) + L"...";
    return text;
}

bool SameText(const wchar_t* a, const wchar_t* b) {
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

struct Source {
    // Null: the reader that recognises the path, found on the worker (which
    // opens the file: a path on a share that does not answer never holds
    // the dock's thread).
    const ListReader* reader;
    std::wstring path; // empty for a list without one
};

// Reads every source on a worker; false after a cancel (or a failure), with nothing to import.
bool ReadSources(HWND owner, const _DOCKLET_DATA& docklet, const std::vector<Source>& sources,
                 std::vector<ImportedList>& lists) {
    lists.clear();
    lists.resize(sources.size());
    return ReadWithProgress(docklet.hInstance, owner, [&](ImportContext& context) {
        for (size_t i = 0; i < sources.size(); ++i) {
            ImportedList& list = lists[i];
            const Source& source = sources[i];
            const ListReader* reader = source.reader         ? source.reader
                                       : source.path.empty() ? nullptr
                                                             : ReaderFor(source.path.c_str());
            if (!reader) {
                list.source = FileNameOf(source.path);
                list.refused = L"it is no list of connections that Pelorin reads";
                continue;
            }
            if (!reader->read(source.path.empty() ? nullptr : source.path.c_str(), list, context) &&
                list.refused.empty())
                list.refused = L"it could not be read";
            if (list.source.empty())
                list.source = FileNameOf(source.path);
            if (!list.refused.empty()) {
                list.accounts.clear();
                list.signIns.clear();
                list.skipped.clear();
            }
        }
    });
}

bool AlreadyListed(const _DOCKLET_DATA& docklet, const _ACCOUNT_DATA& account) {
    for (unsigned i = 0; i < docklet.AccountList.GetCount(); ++i) {
        const _ACCOUNT_DATA* listed = docklet.AccountList[i];
        if (listed && SameText(listed->ComputerName, account.ComputerName) &&
            SameText(listed->AccountName, account.AccountName) && SameText(listed->Group, account.Group))
            return true;
    }
    return false;
}

// Accounts already in the list are named and the user asked once; No
// leaves them out of the lists.
void AskAboutDuplicates(HWND owner, const _DOCKLET_DATA& docklet, std::vector<ImportedList>& lists) {
    std::wstring names;
    size_t count = 0;
    for (const ImportedList& list : lists)
        for (const AccountReference& account : list.accounts)
            if (AlreadyListed(docklet, *account) && count++ < kNamesShown)
                names += std::wstring(L"    ") + account->AccountName +
                         (account->Group[0] ? std::wstring(L" (") + account->Group + L")" : std::wstring()) +
                         L"\r\n";
    if (!count)
        return;
    if (count > kNamesShown)
        names += L"    and " + std::to_wstring(count - kNamesShown) + L" more\r\n";
    std::wstring text =
        (count == 1 ? std::wstring(L"This connection is already in the list:\r\n")
                    : std::to_wstring(count) + L" of these connections are already in the list:\r\n") +
        names + L"\r\nAdd " + (count == 1 ? L"it" : L"them") + L" again?";
    if (MessageBoxW(owner, Bounded(text).c_str(), kImportCaption,
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
        return;
    for (ImportedList& list : lists) {
        std::vector<AccountReference> kept;
        for (AccountReference& account : list.accounts)
            if (!AlreadyListed(docklet, *account))
                kept.push_back(std::move(account));
        list.accounts = std::move(kept);
    }
}

// Whether an account of the list names the sign-in.
bool NamedByAnAccount(const ImportedList& list, const SignInSettings& signIn) {
    if (!signIn.Name[0])
        return false;
    for (const AccountReference& account : list.accounts)
        if (account && SameSignInName(account->SignIn, signIn.Name))
            return true;
    return false;
}

// The read lists into the working list: bounds, duplicates, review, sign-ins, report.
unsigned AddLists(HWND owner, _DOCKLET_DATA& docklet, std::vector<ImportedList>& lists) {
    size_t read = 0;
    for (ImportedList& list : lists) {
        read += list.accounts.size();
        for (AccountReference& account : list.accounts)
            CopyText(account->BackgroundImage, docklet.BackgroundImage);
    }
    if (read > kMaxImportedAccounts || read + docklet.AccountList.GetCount() > kMaxAccounts) {
        std::wstring text = L"Nothing was imported: these lists hold " + std::to_wstring(read) +
                            L" connections, and the list can hold " + std::to_wstring(kMaxAccounts) +
                            L" accounts at most (one import brings " + std::to_wstring(kMaxImportedAccounts) +
                            L" at most).";
        MessageBoxW(owner, text.c_str(), kImportCaption, MB_OK | MB_ICONWARNING);
        return 0;
    }
    if (read)
        AskAboutDuplicates(owner, docklet, lists);
    size_t signIns = 0;
    for (const ImportedList& list : lists)
        for (const SignInSettings& signIn : list.signIns)
            signIns += NamedByAnAccount(list, signIn) ? 1 : 0;
    if (docklet.SignIns.size() + signIns > kMaxSignIns) {
        std::wstring text =
            L"Nothing was imported: these lists bring " + std::to_wstring(signIns) +
            L" shared sign-ins, and the list holds " + std::to_wstring(kMaxSignIns) + L" sign-ins at most" +
            (docklet.SignIns.empty() ? std::wstring(L".")
                                     : L" (it holds " + std::to_wstring(docklet.SignIns.size()) + L" now).");
        MessageBoxW(owner, text.c_str(), kImportCaption, MB_OK | MB_ICONWARNING);
        return 0;
    }
    std::vector<_ACCOUNT_DATA*> shown;
    for (const ImportedList& list : lists)
        for (const AccountReference& account : list.accounts)
            shown.push_back(account.get());
    // The lists' shared sign-ins join a copy of the docklet's, each under a
    // name no other has, the accounts following a renamed one: the review
    // shows the accounts with them, and the copy becomes the docklet's only
    // when the user goes on.
    // A sign-in of accounts left out (already listed) stays out.
    SignInList joined = docklet.SignIns;
    for (ImportedList& list : lists) {
        SignInList used;
        for (const SignInSettings& signIn : list.signIns)
            if (NamedByAnAccount(list, signIn))
                used.push_back(signIn);
        AddSignIns(joined, used, list.accounts);
        WipeSignIns(used);
    }
    // A docklet that signs vouches for what it adds: the user sees it first.
    bool reviewed = !shown.empty() && ReviewsNewAccounts(docklet);
    if (reviewed &&
        !ReviewAccounts(docklet.hInstance, owner, ReviewReason::Import, shown.data(), shown.size(), joined)) {
        WipeSignIns(joined);
        return 0;
    }
    docklet.SignIns.swap(joined);
    WipeSignIns(joined); // the copies the list held before
    if (reviewed)
        for (_ACCOUNT_DATA* account : shown)
            NoteValuesSeen(*account, docklet.SignIns);
    unsigned added = 0;
    for (ImportedList& list : lists) {
        for (AccountReference& account : list.accounts) {
            docklet.AccountList.Add(account.get()); // may throw: the accounts not added are then dropped
            account.release();                      // the list's reference now
            docklet.AccountCount = docklet.AccountList.GetCount();
            ++added;
        }
    }
    std::wstring report = ImportReport(lists, added);
    if (!report.empty()) {
        bool refused = false;
        for (const ImportedList& list : lists)
            refused = refused || !list.refused.empty();
        MessageBoxW(owner, Bounded(report).c_str(), kImportCaption,
                    MB_OK | (refused || !added ? MB_ICONWARNING : MB_ICONINFORMATION));
    }
    return added;
}

// Gives COM to this thread for a call, when it has none yet.
class ComScope {
  public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComScope() {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

  private:
    HRESULT result_;
};

} // namespace

std::vector<std::wstring> ChooseConnectionFiles(HWND owner) {
    std::vector<std::wstring> paths;
    std::vector<wchar_t> selection(kSelectionChars);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kImportFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = selection.data();
    dialog.nMaxFile = kSelectionChars;
    dialog.lpstrTitle = kImportCaption;
    dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                   OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog))
        return paths;
    selection[kSelectionChars - 1] = 0;
    selection[kSelectionChars - 2] = 0;
    // One file: its full path. Several: the folder, then each name, then an empty text.
    const wchar_t* folder = selection.data();
    const wchar_t* name = folder + wcslen(folder) + 1;
    if (!*name) {
        if (*folder)
            paths.emplace_back(folder);
        return paths;
    }
    std::wstring prefix = folder;
    if (!prefix.empty() && prefix.back() != L'\\')
        prefix += L'\\';
    for (; *name; name += wcslen(name) + 1)
        paths.push_back(prefix + name);
    return paths;
}

std::wstring ChooseConnectionFolder(HWND owner) {
    ComScope com;
    ComOwner<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(dialog.put()))))
        return L"";
    FILEOPENDIALOGOPTIONS options = 0;
    dialog.get()->GetOptions(&options);
    dialog.get()->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR |
                             FOS_PATHMUSTEXIST);
    dialog.get()->SetTitle(kFolderCaption);
    if (FAILED(dialog.get()->Show(owner)))
        return L"";
    ComOwner<IShellItem> item;
    if (FAILED(dialog.get()->GetResult(item.put())))
        return L"";
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(item.get()->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path)
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

std::vector<std::wstring> DroppedFiles(HDROP drop) {
    // Taken over before anything can throw, so the drop is finished on every way out.
    UniqueDrop owner(drop);
    std::vector<std::wstring> paths;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length comes without the terminator, hence the extra character in the buffer and the
        // cut back to length afterwards.
        UINT length = DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0 || length >= kSelectionChars)
            continue;
        std::wstring path(length + 1, L'\0');
        if (DragQueryFileW(drop, i, &path[0], length + 1) != length)
            continue;
        path.resize(length);
        paths.push_back(path);
    }
    return paths;
}

unsigned ImportThroughMenu(HWND page, HWND button, _DOCKLET_DATA& docklet) {
    UniqueMenu menu(CreatePopupMenu());
    if (!menu)
        return 0;
    AppendMenuW(menu.get(), MF_STRING, IDM_IMPORT_FILES, L"Connection &Files...");
    AppendMenuW(menu.get(), MF_STRING, IDM_IMPORT_FOLDER, L"A F&older of .rdp Files...");
    AppendMenuW(menu.get(), MF_STRING, IDM_IMPORT_FIND, L"Find Connections on This &Computer...");
    RECT place{};
    GetWindowRect(button, &place);
    UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, place.left,
                       place.bottom, 0, page, nullptr));
    switch (chosen) {
    case IDM_IMPORT_FILES: {
        std::vector<std::wstring> paths = ChooseConnectionFiles(page);
        return paths.empty() ? 0 : ImportPaths(page, docklet, paths);
    }
    case IDM_IMPORT_FOLDER: {
        std::wstring folder = ChooseConnectionFolder(page);
        return folder.empty() ? 0 : ImportPaths(page, docklet, {folder});
    }
    case IDM_IMPORT_FIND:
        return ImportFoundSources(page, docklet, true);
    default:
        return 0;
    }
}

unsigned ImportPaths(HWND owner, _DOCKLET_DATA& docklet, const std::vector<std::wstring>& paths) {
    std::vector<Source> sources;
    for (const std::wstring& path : paths)
        sources.push_back({nullptr, path});
    std::vector<ImportedList> lists;
    if (!ReadSources(owner, docklet, sources, lists))
        return 0;
    return AddLists(owner, docklet, lists);
}

unsigned ImportFoundSources(HWND owner, _DOCKLET_DATA& docklet, bool asked) {
    std::vector<FoundSource> found;
    if (!ReadWithProgress(docklet.hInstance, owner,
                          [&](ImportContext& context) { found = FindSources(context); }))
        return 0;
    if (found.empty()) {
        if (asked)
            MessageBoxW(
                owner,
                L"Pelorin found no connections on this computer: no list of mRemoteNG or of Remote "
                L"Desktop Connection Manager in their usual places, and no recent computers of Remote "
                L"Desktop Connection.",
                kImportCaption, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    std::vector<size_t> ticked;
    if (!ChooseFoundSources(docklet.hInstance, owner, found, ticked) || ticked.empty())
        return 0;
    std::vector<Source> sources;
    for (size_t index : ticked)
        sources.push_back({ReaderOf(found[index].kind), found[index].path});
    std::vector<ImportedList> lists;
    if (!ReadSources(owner, docklet, sources, lists))
        return 0;
    return AddLists(owner, docklet, lists);
}

void ExportConnectionFile(HWND owner, const _ACCOUNT_DATA& account, const wchar_t* signingThumbprint) {
    wchar_t path[kExportPathChars] = L"";
    if (IsPlainFileName(account.AccountName) && wcslen(account.AccountName) + 4 < kExportPathChars)
        FormatText(path, kExportPathChars, L"%s.rdp", account.AccountName);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = kExportPathChars;
    dialog.lpstrDefExt = L"rdp";
    dialog.lpstrTitle = L"Export Remote Desktop File";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&dialog))
        return;
    path[kExportPathChars - 1] = 0;
    // Here the user is at the window: a key that asks for its PIN may ask.
    if (WriteConnectionFileTo(account, path, signingThumbprint, KeyPrompt::Allowed)) {
        // The client takes the protection from its command line only.
        if (int protection = SignInProtection(account)) {
            wchar_t note[300];
            FormatText(
                note, std::size(note),
                L"The file does not carry \x201C%s\x201D: the Remote Desktop client takes it only from its "
                L"command line (mstsc <file> %s). It holds no saved password.",
                ProtectSignInLabels[protection], ProtectionSwitch(account));
            MessageBoxW(owner, note, L"Export Account", MB_OK | MB_ICONINFORMATION);
        }
        return;
    }
    wchar_t message[kExportPathChars + 100];
    FormatText(message, std::size(message), L"The account could not be exported to\r\n%s", path);
    MessageBoxW(owner, message, L"Export Account", MB_OK | MB_ICONERROR);
}
