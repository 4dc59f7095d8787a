#include "docklet/connect_to.h"
#include "docklet/signed_launch.h"
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/dpi_awareness.h"
#include "ground/text.h"
#include "ground/visual_styles.h"
#include "launch/launch_worker.h"
#include "launch/signed_values.h"
#include "rdp/connection_file.h"
#include "render/icon_refresh.h"
#include "res/resource.h"
#include "store/account_defaults.h"
#include "store/connection_options.h"
#include "ui/connect_to_dialog.h"
#include "ui/edit_result.h"

#include <iterator>
#include <memory>

namespace {

// The connection file is named after the record (rdp/connection_file.h):
// "Connect to <computer>", a port's ':' as '_', never a name that gives no file.
void NameAfterComputer(_ACCOUNT_DATA& record, const wchar_t* computer) {
    FormatText(record.AccountName, std::size(record.AccountName), L"Connect to %s", computer);
    for (wchar_t* c = record.AccountName; *c; ++c)
        if (*c == L':')
            *c = L'_';
    size_t end = wcslen(record.AccountName);
    while (end > 0 && (record.AccountName[end - 1] == L'.' || record.AccountName[end - 1] == L' '))
        record.AccountName[--end] = 0;
    if (!IsPlainFileName(record.AccountName))
        CopyText(record.AccountName, L"Connect to");
}

// What a typed computer receives. Without useSettings, the display,
// experience, keyboard and sound settings of the current account (a new
// account's when there is none) and nothing that signs in, shares or runs:
// no user name, no saved password, no shared sign-in, no local resource, no
// start program, no web sign-in, no administrative session, no protection
// switch for the client, and no gateway, since the
// gateway's owner would learn the typed name and, with the gateway's
// credentials used for the computer, the sign-in too. A server whose
// identity cannot be checked then warns at least. With useSettings, every
// setting of the current account. Never a wake-up: the MAC address to wake
// is the current account's computer's, not this one's.
void SetTypedComputerSettings(_ACCOUNT_DATA& record, const _ACCOUNT_DATA* current, bool useSettings) {
    if (current)
        CopyAccountSettings(&record, current);
    else
        SetNewAccountDefaults(&record);
    record.WakeOnLan = 0;
    if (useSettings && current)
        return;
    SecureZeroMemory(record.User, sizeof record.User);
    SecureZeroMemory(record.PasswordHash, sizeof record.PasswordHash);
    record.SignIn[0] = 0;
    record.RedirectDevices = 0;
    record.RunProgram = 0;
    record.ProgramToRun[0] = 0;
    record.ProgramFolder[0] = 0;
    record.UseGateway = 0;
    record.GatewayHostName[0] = 0;
    record.GatewayBypassLocal = 0;
    record.GatewayLogonMethod = kDefaultGatewayLogonMethod;
    record.GatewayCredentialsForComputer = kDefaultGatewayCredentialsForComputer;
    record.WebSignIn = 0;
    record.AdministrativeSession = 0;
    record.ProtectSignIn = kSendSignIn;   // no switch: there is no sign-in to protect
    if (record.ServerAuthentication == 0) // "Connect and don't warn me"
        record.ServerAuthentication = 2;  // "Warn me"
}

// A record of its own, which only the launch worker keeps: the worker holds
// a reference for as long as it runs (launch/launch_worker.h), and the record
// goes with the worker's release.
void ConnectComputer(_DOCKLET_DATA* docklet, const wchar_t* computer, bool useSettings) {
    AccountReference record(CreateAccount());
    if (!record)
        return;
    const _ACCOUNT_DATA* current = CurrentAccountOf(docklet);
    SetTypedComputerSettings(*record, current, useSettings);
    record->hInstance = docklet->hInstance;
    CopyText(record->ComputerName, computer);
    NameAfterComputer(*record, computer);
    // Signed when the user has seen the account's values: the computer is typed.
    if (current && SignedValuesSeen(*current, docklet->SignIns))
        NoteValuesReviewed(*record, docklet->SignIns);
    ConnectAccount(docklet, record.get());
}

} // namespace

void ConnectToChosen(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return;
    _CONNECT_TO_ACTION action{};
    action.Result = kEditExisting;
    action.Docklet = docklet;
    action.Account = -1;
    {
        WindowDpiScope dpi;
        VisualStylesScope styles(docklet->hInstance);
        DialogBoxParamW(docklet->hInstance, MAKEINTRESOURCEW(IDD_CONNECT_TO), docklet->hwndDocklet,
                        ConnectToDialogProc, reinterpret_cast<LPARAM>(&action));
    }
    if (action.Result != kEditAccepted)
        return;
    unsigned accounts = AccountsInUse(*docklet);
    if (action.Account >= 0) {
        if (static_cast<unsigned>(action.Account) >= accounts)
            return;
        docklet->CurrentAccount = action.Account;
        RefreshDockIcon(docklet);
        ConnectReviewed(docklet, docklet->AccountList[static_cast<unsigned>(action.Account)]);
    } else if (action.Computer[0]) {
        ConnectComputer(docklet, action.Computer, action.UseSettings != FALSE);
    }
}
