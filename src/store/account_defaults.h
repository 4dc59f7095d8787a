// The values of a new account, as the Add button, the import and loading give them.
#pragma once
#include <windows.h>

#include "store/option_tables.h"

struct _ACCOUNT_DATA;

// The port of a new account, and of one whose port box holds no number: 33389,
// not the system client's 3389.
constexpr INT kDefaultPort = 33389;
// The local resources a new account redirects: printers and the clipboard (9).
constexpr INT kDefaultRedirectDevices = RedirectPrinters | RedirectClipboard;

// Every setting of the account takes the value its row gives a new account
// (ground/settings_list.h), which loading also gives the keys a file lacks.
void SetNewAccountDefaults(_ACCOUNT_DATA* account);
// A record holding one reference with those values, as CreateAccount
// (ground/account.h) makes it.
_ACCOUNT_DATA* CreateNewAccount();
