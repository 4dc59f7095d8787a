// Connections in and out of the settings sheet: import of connection files
// and of other managers' lists into the working list (the Import... button
// and files and folders dropped on the General page) and export of one
// account as a .rdp file (the Export... button).
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

struct _ACCOUNT_DATA;
struct _DOCKLET_DATA;

// The caption of the import's file dialog and of its questions and report.
extern const wchar_t kImportCaption[];

// Asks for one or more connection files (.rdp, .rdg, mRemoteNG's lists;
// owner: the page); an empty list when the user chose none.
std::vector<std::wstring> ChooseConnectionFiles(HWND owner);
// Asks for a folder of .rdp files; empty when the user chose none.
std::wstring ChooseConnectionFolder(HWND owner);

// The files and folders dropped on the page; the drop is finished here.
std::vector<std::wstring> DroppedFiles(HDROP drop);

// Import...: its menu below button (connection files, a folder, the lists
// found on this computer), then that import. Returns the accounts added.
unsigned ImportThroughMenu(HWND page, HWND button, _DOCKLET_DATA& docklet);

// Reads each path through the list reader that recognises it
// (readers/list_readers.h; a path none recognises is refused) on a worker,
// with its progress shown (ui/import_progress.h; Cancel imports nothing),
// and appends the accounts to the working list: accounts already in the
// list (same computer, name and group, case ignored) are named and the user
// asked once whether to add them again; while the docklet signs, everything
// goes through the review first (ui/account_review.h), whose Cancel adds
// nothing; the lists' shared sign-ins join the working copy's under names
// of their own. Then one report of what could not come (ui/import_report.h),
// when there is any (owner: the page). Returns the accounts added. A source
// that is refused brings nothing and changes nothing else; more accounts
// than kMaxImportedAccounts, or than the list can take, and shared sign-ins
// past kMaxSignIns (store/sign_ins.h) bring nothing.
unsigned ImportPaths(HWND owner, _DOCKLET_DATA& docklet, const std::vector<std::wstring>& paths);

// Looks for the lists of other managers on this computer
// (readers/found_sources.h, with progress) and offers them in the
// found-sources dialog; the ticked ones are imported together as above.
// asked: the user asked for it, and is told when nothing was found;
// otherwise nothing shows then. Returns the accounts added.
unsigned ImportFoundSources(HWND owner, _DOCKLET_DATA& docklet, bool asked);

// Asks for a file name and writes account there with the launch's own
// writer, signed as the launch's file is when signingThumbprint is set; a
// file that cannot be written is reported in a message box. For an account
// whose sign-in is protected, a message then says that the file cannot carry
// the protection, which the client takes from its command line only.
void ExportConnectionFile(HWND owner, const _ACCOUNT_DATA& account, const wchar_t* signingThumbprint);
