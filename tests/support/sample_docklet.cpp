#include "sample_docklet.h"
#include "ground/text.h"
#include "store/account_defaults.h"

namespace test {

SampleDocklet::SampleDocklet(HWND window) {
    hwndDocklet = window;
    CurrentAccount = -1;
    CopyText(ImagesFolder, L"icons");
    CopyText(BackgroundImage, L"background.png");
    CopyText(IconMenu, L"menu.png");
    CopyText(FontName, L"Tahoma");
    FontSize = 16;
    FontColor = RGB(255, 192, 0);
    FontAlpha = 255;
    BackgroundColor = RGB(0x20, 0x40, 0x80);
    BackgroundAlpha = 140;
}

_ACCOUNT_DATA* SampleDocklet::AddAccount(const wchar_t* name, const wchar_t* image) {
    _ACCOUNT_DATA* account = CreateAccount();
    SetNewAccountDefaults(account);
    if (name)
        CopyText(account->AccountName, name);
    if (image)
        CopyText(account->BackgroundImage, image);
    AccountList.Add(account);
    AccountCount = AccountList.GetCount();
    return account;
}

} // namespace test
