// The Advanced page of the account editor: what the client does when it
// cannot verify the server's identity, how the user signs in (the
// administrative session, a web account, how the sign-in is protected), the
// Gateway Settings dialog, whose values go into the working copy when it is
// closed with OK, and waking the computer before connecting.
//
// "Protect my sign-in:" lists ProtectSignInLabels; the line under it says
// what the chosen mode needs, and follows the choice as it changes.
//
// The wake boxes are enabled while the option is ticked, and only then
// checked and stored: the MAC address in any of its written forms, stored as
// "00-11-22-AA-BB-CC"; the address to send to, a numeric IPv4 address
// (255.255.255.255, shown when the account holds none, is stored as none);
// the port, 1 to 65535. A value of another form is refused with a message
// naming it, and the page stays. Unticked, the option is stored off and the
// boxes' values stay what the account held.
#include "ground/account.h"
#include "ground/text.h"
#include "launch/wake_up.h"
#include "res/resource.h"
#include "store/connection_options.h"
#include "store/option_tables.h"
#include "store/wake_options.h"
#include "ui/account_editor.h"
#include "ui/controls.h"
#include "ui/dialog_text.h"
#include "ui/edit_result.h"
#include "ui/gateway_dialog.h"
#include "ui/option_list.h"
#include "ui/property_page.h"

#include <iterator>
#include <string>

namespace {

const int kWakeBoxes[] = {IDC_ADVANCED_WAKE_MAC, IDC_ADVANCED_WAKE_ADDRESS, IDC_ADVANCED_WAKE_PORT};

void EnableWakeBoxes(HWND page, bool enabled) {
    for (int id : kWakeBoxes)
        EnableWindow(GetDlgItem(page, id), enabled);
}

// Tells the user why the box's value cannot be kept and puts the focus there.
// What each mode of "Protect my sign-in:" does and needs, in value order.
const wchar_t* const kProtectionNotes[kProtectSignInCount] = {
    L"The client sends the user name and saved password to the remote computer.",
    L"Sends no password. Needs a domain account, and a remote computer on Windows 10 1607 or later "
    L"that allows Remote Credential Guard.",
    L"Sends no password. Needs an administrator's account, and a remote computer that allows "
    L"restricted administration.",
};

void ShowProtectionNote(HWND page, int mode) {
    int index = OptionIndex(mode, kProtectSignInCount);
    SetDlgItemTextW(page, IDC_ADVANCED_PROTECT_NOTE, kProtectionNotes[index < 0 ? kSendSignIn : index]);
}

bool Refuse(HWND page, int id, const wchar_t* message) {
    HWND owner = GetAncestor(page, GA_ROOT);
    wchar_t caption[128] = L"";
    GetWindowTextW(owner, caption, static_cast<int>(std::size(caption)));
    MessageBoxW(owner, message, caption, MB_OK | MB_ICONWARNING);
    SendMessageW(page, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(page, id)), TRUE);
    return false;
}

class AdvancedPage : public PropertyPage<_ACCOUNT_EDIT_DATA> {
  public:
    void Load(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        const _ACCOUNT_DATA& account = *edit.Account;
        FillOptionList(GetDlgItem(page, IDC_ADVANCED_SERVER_AUTH), ServerAuthenticationLabels,
                       kServerAuthenticationCount, account.ServerAuthentication);
        SetChecked(page, IDC_ADVANCED_ADMIN_SESSION, account.AdministrativeSession == 1);
        SetChecked(page, IDC_ADVANCED_WEB_SIGN_IN, account.WebSignIn == 1);
        FillOptionList(GetDlgItem(page, IDC_ADVANCED_PROTECT_SIGN_IN), ProtectSignInLabels,
                       kProtectSignInCount, SignInProtection(account));
        ShowProtectionNote(page, SignInProtection(account));

        wchar_t note[128];
        FormatText(note, std::size(note),
                   L"Sends the wake-up packet, then waits up to %lu seconds for the computer to answer.",
                   static_cast<unsigned long>(kWakeLimitMs / 1000));
        SetDlgItemTextW(page, IDC_ADVANCED_WAKE_NOTE, note);
        SetChecked(page, IDC_ADVANCED_WAKE, account.WakeOnLan == 1);
        SetDlgItemTextW(page, IDC_ADVANCED_WAKE_MAC, account.WakeMac);
        SetDlgItemTextW(page, IDC_ADVANCED_WAKE_ADDRESS,
                        account.WakeAddress[0] ? account.WakeAddress : kLimitedBroadcast);
        wchar_t port[16];
        FormatText(port, std::size(port), L"%d", account.WakePort);
        SetDlgItemTextW(page, IDC_ADVANCED_WAKE_PORT, port);
        EnableWakeBoxes(page, account.WakeOnLan == 1);
    }

    bool CanStore(HWND page, _ACCOUNT_EDIT_DATA&) override {
        if (!IsChecked(page, IDC_ADVANCED_WAKE))
            return true;
        unsigned char mac[6];
        if (!ParseMacAddress(ControlText(page, IDC_ADVANCED_WAKE_MAC).c_str(), mac))
            return Refuse(page, IDC_ADVANCED_WAKE_MAC,
                          L"The MAC address must be six pairs of hexadecimal digits, separated by colons, "
                          L"hyphens or nothing, as 00-11-22-AA-BB-CC.");
        unsigned char address[4];
        if (!ParseIpv4Address(ControlText(page, IDC_ADVANCED_WAKE_ADDRESS).c_str(), address))
            return Refuse(page, IDC_ADVANCED_WAKE_ADDRESS,
                          L"The address to send to must be a numeric IPv4 address, as 255.255.255.255.");
        UINT port = 0;
        if (!ReadUnsigned(page, IDC_ADVANCED_WAKE_PORT, &port) || port < 1 || port > 65535)
            return Refuse(page, IDC_ADVANCED_WAKE_PORT, L"The port must be a number from 1 to 65535.");
        return true;
    }

    void Store(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        _ACCOUNT_DATA& account = *edit.Account;
        account.ServerAuthentication =
            SelectedOption(page, IDC_ADVANCED_SERVER_AUTH, account.ServerAuthentication);
        account.AdministrativeSession = IsChecked(page, IDC_ADVANCED_ADMIN_SESSION) ? 1 : 0;
        account.WebSignIn = IsChecked(page, IDC_ADVANCED_WEB_SIGN_IN) ? 1 : 0;
        account.ProtectSignIn = SelectedOption(page, IDC_ADVANCED_PROTECT_SIGN_IN, account.ProtectSignIn);
        account.WakeOnLan = IsChecked(page, IDC_ADVANCED_WAKE) ? 1 : 0;
        if (!account.WakeOnLan)
            return;
        // CanStore has checked every box.
        unsigned char mac[6];
        if (ParseMacAddress(ControlText(page, IDC_ADVANCED_WAKE_MAC).c_str(), mac)) {
            wchar_t text[kMacTextChars];
            FormatMacAddress(mac, text);
            CopyText(account.WakeMac, text);
        }
        std::wstring address = ControlText(page, IDC_ADVANCED_WAKE_ADDRESS);
        unsigned char bytes[4];
        if (ParseIpv4Address(address.c_str(), bytes))
            CopyText(account.WakeAddress, address == kLimitedBroadcast ? L"" : address.c_str());
        UINT port = 0;
        if (ReadUnsigned(page, IDC_ADVANCED_WAKE_PORT, &port) && port >= 1 && port <= 65535)
            account.WakePort = static_cast<INT>(port);
    }

    bool Command(HWND page, _ACCOUNT_EDIT_DATA& edit, WORD id, WORD code) override {
        if (id == IDC_ADVANCED_PROTECT_SIGN_IN && code == CBN_SELCHANGE) {
            ShowProtectionNote(page, SelectedOption(page, id, kSendSignIn));
            return true;
        }
        if (id == IDC_ADVANCED_WAKE && code == BN_CLICKED) {
            EnableWakeBoxes(page, IsChecked(page, IDC_ADVANCED_WAKE));
            return true;
        }
        if (id != IDC_ADVANCED_GATEWAY || code != BN_CLICKED)
            return false;
        // The dialog writes the editor's working copy only on OK.
        _GATEWAY_ACTION action{kEditExisting, edit.Account};
        DialogBoxParamW(edit.Module, MAKEINTRESOURCEW(IDD_GATEWAY_SETTINGS), page, GatewayDialogProc,
                        reinterpret_cast<LPARAM>(&action));
        return true;
    }
};

} // namespace

INT_PTR CALLBACK AdvancedPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<AdvancedPage>(window, message, wParam, lParam);
}
