// The Back Up and Restore buttons: the file choice and the messages around
// store/backup.h. Both act on the settings sheet's working copy.
#pragma once
#include <windows.h>

struct _DOCKLET_DATA;

// Asks for the file (owner: the page) and writes the docklet's settings and
// accounts into it. 1 when written; 0 when nothing was chosen, or when the
// file cannot be written, which a message box owned by owner then says.
int BackUpAccounts(_DOCKLET_DATA* docklet, HWND owner, const wchar_t* defaultFileName);

// Asks for the file, reads it, and asks whether to go on, saying how many
// accounts the list holds and how many the backup brings (and, when it
// brings none, that the list is left without accounts); then replaces the
// docklet's settings and accounts by the ones it holds and resolves their
// image names (render/icon_refresh.h): the dock is handed nothing, as the
// docklet is the sheet's working copy. The list's references to the records
// it held are dropped. When the docklet signs before or after the restore
// (ui/account_review.h), the user first reviews the backup's accounts. 1 when
// restored, 0 when nothing was chosen, -1 when the user said No or cancelled
// the review (in both, nothing changed).
int RestoreAccounts(_DOCKLET_DATA* docklet, HWND owner, const wchar_t* defaultFileName);
