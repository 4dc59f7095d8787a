/*
 * Fills a docklet record with fixed settings and accounts, so that drawing and account code can
 * run on known values. Both ways of adding an account end in one overload, which keeps
 * AccountCount equal to the list's count.
 */
#include "sample_docklet.h"
#include "ground/text.h"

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
    AccountBuilder account;
    if (name)
        account.Name(name);
    if (image)
        account.Image(image);
    return AddAccount(account.Build());
}

_ACCOUNT_DATA* SampleDocklet::AddAccount(Account account) {
    // Released first, so the reference belongs to the list and not to the parameter.
    _ACCOUNT_DATA* added = account.release();
    AccountList.Add(added);
    AccountCount = AccountList.GetCount();
    return added;
}

} // namespace test
