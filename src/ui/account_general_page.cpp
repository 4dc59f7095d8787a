// The General page of the account editor: name, image, computer, port, the
// sign-in ("Sign in with:" this account's own user name and password, or a
// shared sign-in of the docklet's, store/sign_ins.h), group and hotkey, and
// the sign-in Windows keeps for the computer (ui/saved_sign_in_notice.h).
//
// The plain password exists only in the password box, in the page's wiped
// buffer of the account's own while a shared sign-in is chosen, and in wiped
// local buffers; the account keeps its protected text. With a shared sign-in
// chosen, the user and password boxes are disabled and show the sign-in's
// user line and no password; leaving the page then clears the account's own
// user and password.
#include "ground/account.h"
#include "ground/docklet.h"
#include "ground/host_calls.h"
#include "ground/host_folders.h"
#include "ground/text.h"
#include "render/icon_refresh.h"
#include "res/resource.h"
#include "store/account_defaults.h"
#include "store/account_groups.h"
#include "store/password.h"
#include "store/sign_ins.h"
#include "ui/account_editor.h"
#include "ui/dialog_text.h"
#include "ui/hotkey_box.h"
#include "ui/image_preview.h"
#include "ui/property_page.h"
#include "ui/saved_sign_in_notice.h"

#include <iterator>
#include <string>

namespace {

const int kPreviewSize = 96;
const int kPasswordLimit = static_cast<int>(kPasswordChars) - 1;
constexpr size_t kGroupChars = sizeof(_ACCOUNT_DATA::Group) / sizeof(wchar_t);

// The boxes whose values reach the connection file (the name as its file name).
const OneLineBox kOneLineBoxes[] = {
    {IDC_ACCOUNT_NAME, L"The account name"},
    {IDC_ACCOUNT_COMPUTER, L"The computer name"},
    {IDC_ACCOUNT_USER, L"The user name"},
};

void ShowImage(HWND page, const _ACCOUNT_DATA& account) {
    SetDlgItemTextW(page, IDC_ACCOUNT_IMAGE_PATH, account.BackgroundImage);
    ShowImagePreview(page, IDC_ACCOUNT_IMAGE_PREVIEW, account.BackgroundImage, kPreviewSize);
}

// After Browse and Reset: a default name becomes its path in the images folder.
void ImageChosen(HWND page, _ACCOUNT_EDIT_DATA& edit) {
    ResolveImagePath(edit.Account->BackgroundImage, L"background.png", edit.ImagesFolder, edit.hwndDocklet);
    ShowImage(page, *edit.Account);
}

void BrowseForImage(HWND page, _ACCOUNT_EDIT_DATA& edit) {
    // Two bytes a character: room for any code page.
    char root[MAX_PATH + 12 + sizeof edit.ImagesFolder + 2];
    WideToAnsi(root, (ImagesFolderPath(edit.hwndDocklet, edit.ImagesFolder) + L"\\").c_str());
    // The host writes the chosen path over the current one.
    char image[sizeof edit.Account->BackgroundImage] = "";
    WideToAnsi(image, edit.Account->BackgroundImage);
    if (!host::DockletBrowseForImage(page, image, root))
        return;
    image[sizeof image - 1] = 0;
    AnsiToWide(edit.Account->BackgroundImage, image);
    ImageChosen(page, edit);
}

// The Group box offers every group path the list uses, each group before
// the groups inside it, in the order the menu shows them, and shows the
// account's own.
void LoadGroups(HWND page, const _ACCOUNT_EDIT_DATA& edit) {
    HWND box = GetDlgItem(page, IDC_ACCOUNT_GROUP);
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    SendMessageW(box, CB_LIMITTEXT, kGroupChars - 1, 0);
    if (edit.Docklet) {
        AccountGroups grouped;
        GroupAccounts(*edit.Docklet, edit.Docklet->AccountList.GetCount(), grouped);
        for (const std::wstring& path : GroupPaths(grouped))
            SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
    }
    SetWindowTextW(box, edit.Account->Group);
}

// The group as typed, settled (store/account_groups.h); a group the list
// already uses, written another way, takes the way the box offers it.
void StoreGroup(HWND page, _ACCOUNT_DATA& account) {
    HWND box = GetDlgItem(page, IDC_ACCOUNT_GROUP);
    wchar_t typed[kGroupChars] = L"";
    GetWindowTextW(box, typed, static_cast<int>(std::size(typed)));
    SettleGroupPath(typed, std::size(typed));
    const wchar_t* chosen = typed;
    LRESULT offered = typed[0] ? SendMessageW(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(typed))
                               : CB_ERR;
    wchar_t spelled[kGroupChars] = L"";
    if (offered != CB_ERR && SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(offered), 0) <
                                 static_cast<LRESULT>(std::size(spelled))) {
        SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(offered), reinterpret_cast<LPARAM>(spelled));
        if (SameGroup(spelled, typed))
            chosen = spelled;
    }
    CopyText(account.Group, chosen);
}

const SignInList kNoSignIns;

const SignInList& SignInsOf(const _ACCOUNT_EDIT_DATA& edit) {
    return edit.Docklet ? edit.Docklet->SignIns : kNoSignIns;
}

// The shared sign-in chosen in "Sign in with:", or null for the account's own.
const SignInSettings* ChosenSignIn(HWND page, const _ACCOUNT_EDIT_DATA& edit) {
    LRESULT chosen = SendDlgItemMessageW(page, IDC_ACCOUNT_SIGN_IN, CB_GETCURSEL, 0, 0);
    const SignInList& signIns = SignInsOf(edit);
    if (chosen <= 0 || static_cast<size_t>(chosen) > signIns.size())
        return nullptr;
    return &signIns[static_cast<size_t>(chosen) - 1];
}

class AccountGeneralPage : public PropertyPage<_ACCOUNT_EDIT_DATA> {
  public:
    void Load(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        const _ACCOUNT_DATA& account = *edit.Account;
        SetDlgItemTextW(page, IDC_ACCOUNT_NAME, account.AccountName);
        SetDlgItemTextW(page, IDC_ACCOUNT_COMPUTER, account.ComputerName);
        SetDlgItemInt(page, IDC_ACCOUNT_PORT, static_cast<UINT>(account.Port), FALSE);
        SendDlgItemMessageW(page, IDC_ACCOUNT_PASSWORD, EM_LIMITTEXT, kPasswordLimit, 0);
        CopyText(ownUser_, account.User);
        if (account.PasswordHash[0])
            UnprotectPassword(ownPassword_.data, account.PasswordHash);
        else
            SecureZeroMemory(ownPassword_.data, sizeof ownPassword_.data);
        LoadSignIns(page, edit);
        SetDlgItemTextW(page, IDC_ACCOUNT_USER, ownUser_);
        SetDlgItemTextW(page, IDC_ACCOUNT_PASSWORD, ownPassword_.data);
        ShowSignIn(page, edit);
        LoadGroups(page, edit);
        LoadHotkeyBox(page, IDC_ACCOUNT_HOTKEY, IDC_ACCOUNT_HOTKEY_NOTE, Hotkey::FromValue(account.Hotkey));
        ShowImage(page, account);
        ShowSavedSignIn(page);
    }

    bool CanStore(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        if (!CheckOneLine(page, kOneLineBoxes))
            return false;
        wchar_t name[sizeof(_ACCOUNT_DATA::AccountName) / sizeof(wchar_t)] = L"";
        GetDlgItemTextW(page, IDC_ACCOUNT_NAME, name, static_cast<int>(std::size(name)));
        return CheckHotkeyBox(page, IDC_ACCOUNT_HOTKEY, HotkeyOwner{name, edit.Original}, edit.Docklet);
    }

    void Store(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        _ACCOUNT_DATA& account = *edit.Account;
        GetDlgItemTextW(page, IDC_ACCOUNT_NAME, account.AccountName, std::size(account.AccountName));
        GetDlgItemTextW(page, IDC_ACCOUNT_COMPUTER, account.ComputerName, std::size(account.ComputerName));
        GetDlgItemTextW(page, IDC_ACCOUNT_IMAGE_PATH, account.BackgroundImage,
                        std::size(account.BackgroundImage));
        UINT port = 0;
        account.Port = ReadUnsigned(page, IDC_ACCOUNT_PORT, &port) ? static_cast<INT>(port) : kDefaultPort;
        if (const SignInSettings* signIn = ChosenSignIn(page, edit)) {
            // No stale secret of the account's own stays behind the shared one.
            CopyText(account.SignIn, signIn->Name);
            SecureZeroMemory(account.User, sizeof account.User);
            SecureZeroMemory(account.PasswordHash, sizeof account.PasswordHash);
        } else {
            account.SignIn[0] = 0;
            GetDlgItemTextW(page, IDC_ACCOUNT_USER, account.User, std::size(account.User));
            // Protected anew each time the page is left, changed or not.
            WipedBuffer<wchar_t, kPasswordChars> password;
            GetDlgItemTextW(page, IDC_ACCOUNT_PASSWORD, password.data, std::size(password.data));
            if (password.data[0])
                ProtectPassword(password.data, account.PasswordHash);
            else
                SecureZeroMemory(account.PasswordHash, sizeof account.PasswordHash);
        }
        StoreGroup(page, account);
        account.Hotkey = HotkeyBoxKey(page, IDC_ACCOUNT_HOTKEY).Value();
    }

    // The editor took another monitor's scale: the preview is drawn for it.
    bool Message(HWND page, _ACCOUNT_EDIT_DATA& edit, UINT message, WPARAM, LPARAM, INT_PTR&) override {
        if (message == kDpiChangedAfterParent && edit.Account)
            ShowImage(page, *edit.Account);
        return false;
    }

    bool Command(HWND page, _ACCOUNT_EDIT_DATA& edit, WORD id, WORD code) override {
        if (id == IDC_ACCOUNT_SIGN_IN) {
            if (code == CBN_SELCHANGE)
                ShowSignIn(page, edit);
            return true;
        }
        if (id == IDC_ACCOUNT_HOTKEY) {
            if (code == EN_CHANGE)
                ShowHotkeyNote(page, IDC_ACCOUNT_HOTKEY, IDC_ACCOUNT_HOTKEY_NOTE);
            return true;
        }
        if (id == IDC_ACCOUNT_COMPUTER) {
            if (code == EN_CHANGE)
                ShowSavedSignIn(page);
            return true;
        }
        if (id == IDC_ACCOUNT_FORGET_SIGN_IN) {
            if (code == BN_CLICKED)
                ForgetSavedSignInAsked(page);
            return true;
        }
        if (id == IDC_ACCOUNT_IMAGE_BROWSE) {
            BrowseForImage(page, edit);
            return true;
        }
        if (id == IDC_ACCOUNT_IMAGE_RESET) {
            CopyText(edit.Account->BackgroundImage, L"background.png");
            ImageChosen(page, edit);
            return true;
        }
        return false;
    }

    void Closing(HWND page) override {
        ClearImagePreview(page, IDC_ACCOUNT_IMAGE_PREVIEW);
        SetDlgItemTextW(page, IDC_ACCOUNT_PASSWORD, L"");
    }

  private:
    // "This account's own", then every shared sign-in by name; the
    // account's own is chosen when its SignIn names none of them.
    void LoadSignIns(HWND page, const _ACCOUNT_EDIT_DATA& edit) {
        HWND box = GetDlgItem(page, IDC_ACCOUNT_SIGN_IN);
        SendMessageW(box, CB_RESETCONTENT, 0, 0);
        SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"This account's own"));
        const SignInList& signIns = SignInsOf(edit);
        size_t chosen = 0;
        for (size_t i = 0; i < signIns.size(); ++i) {
            SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(signIns[i].Name));
            if (!chosen && edit.Account->SignIn[0] && SameSignInName(signIns[i].Name, edit.Account->SignIn))
                chosen = i + 1;
        }
        SendMessageW(box, CB_SETCURSEL, chosen, 0);
        showsOwn_ = true;
    }

    // The user and password boxes for the choice: the account's own, editable,
    // or the shared sign-in's user line alone, disabled. The own values
    // typed so far come back when the account's own is chosen again.
    void ShowSignIn(HWND page, const _ACCOUNT_EDIT_DATA& edit) {
        const SignInSettings* signIn = ChosenSignIn(page, edit);
        if (signIn && showsOwn_) {
            GetDlgItemTextW(page, IDC_ACCOUNT_USER, ownUser_, static_cast<int>(std::size(ownUser_)));
            GetDlgItemTextW(page, IDC_ACCOUNT_PASSWORD, ownPassword_.data,
                            static_cast<int>(std::size(ownPassword_.data)));
        }
        if (signIn) {
            wchar_t user[kSignInUserChars] = L"";
            SignInUserLine(*signIn, user, std::size(user));
            SetDlgItemTextW(page, IDC_ACCOUNT_USER, user);
            SetDlgItemTextW(page, IDC_ACCOUNT_PASSWORD, L"");
        } else {
            if (!showsOwn_) {
                SetDlgItemTextW(page, IDC_ACCOUNT_USER, ownUser_);
                SetDlgItemTextW(page, IDC_ACCOUNT_PASSWORD, ownPassword_.data);
            }
            // The box holds the account's own password while it shows it.
            SecureZeroMemory(ownPassword_.data, sizeof ownPassword_.data);
        }
        showsOwn_ = !signIn;
        EnableWindow(GetDlgItem(page, IDC_ACCOUNT_USER), !signIn);
        EnableWindow(GetDlgItem(page, IDC_ACCOUNT_PASSWORD), !signIn);
    }

    wchar_t ownUser_[sizeof(AccountSettings::User) / sizeof(wchar_t)] = {};
    WipedBuffer<wchar_t, kPasswordChars> ownPassword_;
    bool showsOwn_ = true;
};

} // namespace

INT_PTR CALLBACK AccountGeneralPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<AccountGeneralPage>(window, message, wParam, lParam);
}
