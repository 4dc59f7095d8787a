#include "ui/import_export.h"
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/handles.h"
#include "ground/text.h"
#include "launch/signed_values.h"
#include "rdp/connection_file.h"
#include "rdp/rdp_import.h"
#include "store/account_defaults.h"
#include "store/connection_options.h"
#include "ui/account_review.h"

#include <commdlg.h>

#include <iterator>
#include <memory>

namespace {

const wchar_t kFilter[] = L"Remote Desktop files (*.rdp)\0*.rdp\0All files (*.*)\0*.*\0";
const wchar_t kImportCaption[] = L"Import Remote Desktop Files";
constexpr size_t kSelectionChars = 32768; // the folder and every chosen name
constexpr size_t kExportPathChars = 261;
constexpr size_t kSummaryChars = 4000; // a message box longer than this helps nobody
constexpr size_t kNotesPerFile = 8;

std::wstring FileNameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring Counted(size_t count, const wchar_t* one, const wchar_t* many) {
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

// One file's part of the summary; empty when nothing was left out.
std::wstring Summary(const std::wstring& path, const RdpImportNotes& notes) {
    std::wstring name = FileNameOf(path);
    if (!notes.refused.empty())
        return name + L": no account, " + notes.refused + L".\r\n";
    if (notes.Empty())
        return L"";
    std::wstring text = name + L":\r\n";
    for (size_t i = 0; i < notes.fields.size() && i < kNotesPerFile; ++i)
        text += L"    " + notes.fields[i] + L"\r\n";
    if (notes.fields.size() > kNotesPerFile)
        text += L"    and " +
                Counted(notes.fields.size() - kNotesPerFile, L"more setting", L"more settings") + L"\r\n";
    if (notes.otherSettings)
        text += L"    " +
                Counted(notes.otherSettings, L"other setting that accounts do not keep",
                        L"other settings that accounts do not keep") +
                L"\r\n";
    if (notes.badLines)
        text += L"    " + Counted(notes.badLines, L"line that is no setting", L"lines that are no settings") +
                L"\r\n";
    return text;
}

// A new account read from path, with the values of a new account for what
// its file does not say; null when the file gave none.
AccountReference ReadOne(const _DOCKLET_DATA& docklet, const std::wstring& path, RdpImportNotes& notes) {
    AccountReference account(CreateNewAccount());
    if (!account) {
        notes.refused = L"there is not enough memory";
        return nullptr;
    }
    CopyText(account->BackgroundImage, docklet.BackgroundImage);
    if (!ReadConnectionFile(path.c_str(), *account, notes))
        return nullptr;
    return account;
}

} // namespace

std::vector<std::wstring> ChooseConnectionFiles(HWND owner) {
    std::vector<std::wstring> paths;
    std::vector<wchar_t> selection(kSelectionChars);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kFilter;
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

std::vector<std::wstring> DroppedFiles(HDROP drop) {
    UniqueDrop owner(drop);
    std::vector<std::wstring> paths;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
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

unsigned ImportConnectionFiles(HWND owner, _DOCKLET_DATA& docklet, const std::vector<std::wstring>& paths) {
    std::vector<AccountReference> read;
    bool failed = false;
    std::wstring details;
    for (const std::wstring& path : paths) {
        RdpImportNotes notes;
        if (AccountReference account = ReadOne(docklet, path, notes))
            read.push_back(std::move(account));
        else
            failed = true;
        details += Summary(path, notes);
    }
    // A docklet that signs vouches for what it adds: the user sees it first.
    if (!read.empty() && ReviewsNewAccounts(docklet)) {
        std::vector<_ACCOUNT_DATA*> shown;
        for (const AccountReference& account : read)
            shown.push_back(account.get());
        if (!ReviewAccounts(docklet.hInstance, owner, ReviewReason::Import, shown.data(), shown.size(),
                            docklet.SignIns))
            return 0;
        for (_ACCOUNT_DATA* account : shown)
            NoteValuesSeen(*account, docklet.SignIns);
    }
    unsigned added = 0;
    for (AccountReference& account : read) {
        docklet.AccountList.Add(account.get()); // may throw: the accounts not added are then dropped
        account.release();                      // the list's reference now
        docklet.AccountCount = docklet.AccountList.GetCount();
        ++added;
    }
    if (details.empty())
        return added;
    std::wstring text = L"Imported " + std::to_wstring(added) + L" of " + std::to_wstring(paths.size()) +
                        (paths.size() == 1 ? L" file." : L" files.") + L" Left out:\r\n\r\n" + details;
    if (text.size() > kSummaryChars)
        text = text.substr(0, kSummaryChars) + L"...";
    MessageBoxW(owner, text.c_str(), kImportCaption, MB_OK | (failed ? MB_ICONWARNING : MB_ICONINFORMATION));
    return added;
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
