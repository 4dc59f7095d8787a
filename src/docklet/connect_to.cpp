#include "docklet/connect_to.h"
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/dpi_awareness.h"
#include "ground/text.h"
#include "ground/visual_styles.h"
#include "launch/launch_worker.h"
#include "rdp/connection_file.h"
#include "render/icon_refresh.h"
#include "res/resource.h"
#include "store/account_defaults.h"
#include "ui/connect_to_dialog.h"
#include "ui/edit_result.h"

#include <iterator>
#include <memory>

namespace {

struct AccountDeleter {
    void operator()(_ACCOUNT_DATA* account) const { AccountRelease(account); }
};
using AccountReference = std::unique_ptr<_ACCOUNT_DATA, AccountDeleter>;

// The connection file is named after the record (launch/connection_file.h):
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

// A record of its own, which only the launch worker keeps: the worker holds
// a reference for as long as it runs (launch/launch_worker.h), and the record
// goes with the worker's release.
void ConnectComputer(_DOCKLET_DATA* docklet, const wchar_t* computer) {
    AccountReference record(CreateAccount());
    if (!record)
        return;
    if (const _ACCOUNT_DATA* current = CurrentAccountOf(docklet))
        CopyAccountSettings(record.get(), current);
    else
        SetNewAccountDefaults(record.get());
    record->hInstance = docklet->hInstance;
    // The MAC address to wake is the current account's computer's, not this one's.
    record->WakeOnLan = 0;
    CopyText(record->ComputerName, computer);
    NameAfterComputer(*record, computer);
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
    unsigned listed = docklet->AccountList.GetCount();
    unsigned accounts = docklet->AccountCount < listed ? docklet->AccountCount : listed;
    if (action.Account >= 0) {
        if (static_cast<unsigned>(action.Account) >= accounts)
            return;
        docklet->CurrentAccount = action.Account;
        RefreshDockIcon(docklet);
        ConnectAccount(docklet, docklet->AccountList[static_cast<unsigned>(action.Account)]);
    } else if (action.Computer[0]) {
        ConnectComputer(docklet, action.Computer);
    }
}
