// The General page of the account editor: name, image, computer, port, user
// name, password and group.
//
// The plain password exists only in the password box and in wiped local
// buffers; the account keeps its protected text.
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
#include "ui/account_editor.h"
#include "ui/dialog_text.h"
#include "ui/hotkey_box.h"
#include "ui/image_preview.h"
#include "ui/property_page.h"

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

class AccountGeneralPage : public PropertyPage<_ACCOUNT_EDIT_DATA> {
  public:
    void Load(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        const _ACCOUNT_DATA& account = *edit.Account;
        SetDlgItemTextW(page, IDC_ACCOUNT_NAME, account.AccountName);
        SetDlgItemTextW(page, IDC_ACCOUNT_COMPUTER, account.ComputerName);
        SetDlgItemInt(page, IDC_ACCOUNT_PORT, static_cast<UINT>(account.Port), FALSE);
        SetDlgItemTextW(page, IDC_ACCOUNT_USER, account.User);
        SendDlgItemMessageW(page, IDC_ACCOUNT_PASSWORD, EM_LIMITTEXT, kPasswordLimit, 0);
        WipedBuffer<wchar_t, kPasswordChars> password;
        if (account.PasswordHash[0])
            UnprotectPassword(password.data, account.PasswordHash);
        SetDlgItemTextW(page, IDC_ACCOUNT_PASSWORD, password.data);
        LoadGroups(page, edit);
        LoadHotkeyBox(page, IDC_ACCOUNT_HOTKEY, IDC_ACCOUNT_HOTKEY_NOTE, Hotkey::FromValue(account.Hotkey));
        ShowImage(page, account);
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
        GetDlgItemTextW(page, IDC_ACCOUNT_USER, account.User, std::size(account.User));
        // Protected anew each time the page is left, changed or not.
        WipedBuffer<wchar_t, kPasswordChars> password;
        GetDlgItemTextW(page, IDC_ACCOUNT_PASSWORD, password.data, std::size(password.data));
        if (password.data[0])
            ProtectPassword(password.data, account.PasswordHash);
        else
            SecureZeroMemory(account.PasswordHash, sizeof account.PasswordHash);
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
        if (id == IDC_ACCOUNT_HOTKEY) {
            if (code == EN_CHANGE)
                ShowHotkeyNote(page, IDC_ACCOUNT_HOTKEY, IDC_ACCOUNT_HOTKEY_NOTE);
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

    void Closing(HWND page) override { ClearImagePreview(page, IDC_ACCOUNT_IMAGE_PREVIEW); }
};

} // namespace

INT_PTR CALLBACK AccountGeneralPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<AccountGeneralPage>(window, message, wParam, lParam);
}
