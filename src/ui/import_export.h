// Remote Desktop connection files (.rdp) in and out of the settings sheet:
// import into the working list (the Import... button and files dropped on
// the General page) and export of one account (the Export... button).
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

struct _ACCOUNT_DATA;
struct _DOCKLET_DATA;

// Asks for one or more .rdp files (owner: the page); an empty list when the
// user chose none.
std::vector<std::wstring> ChooseConnectionFiles(HWND owner);

// The files dropped on the page; the drop is finished here.
std::vector<std::wstring> DroppedFiles(HDROP drop);

// Appends one new account per file to the working list, each with the values
// of a new account for what its file does not say. While the docklet signs
// (ui/account_review.h), the user first reviews what the accounts will do,
// and Cancel adds none and shows nothing more. Then shows one summary of
// what was left out and of the files that gave no account, when there is
// any (owner: the page). Returns the number of accounts added.
unsigned ImportConnectionFiles(HWND owner, _DOCKLET_DATA& docklet, const std::vector<std::wstring>& paths);

// Asks for a file name and writes account there with the launch's own
// writer, signed as the launch's file is when signingThumbprint is set; a
// file that cannot be written is reported in a message box. For an account
// whose sign-in is protected, a message then says that the file cannot carry
// the protection, which the client takes from its command line only.
void ExportConnectionFile(HWND owner, const _ACCOUNT_DATA& account, const wchar_t* signingThumbprint);
