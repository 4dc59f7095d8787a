#include "render/icon_refresh.h"
#include "ground/docklet.h"
#include "ground/host_calls.h"
#include "ground/host_folders.h"
#include "ground/text.h"
#include "render/image_thumbnails.h"
#include "render/label_overlay.h"

#include <cstring>
#include <string>

namespace {

const size_t kPathChars = 270;   // an image field; 269 characters and the terminator
const size_t kLabelBytes = 2048; // the label handed to the host
const size_t kNarrowFieldBytes =
    2 * kPathChars; // a wide field in 8-bit form, double-byte characters included
const wchar_t kDefaultBackground[] = L"background.png";

// The default background in field becomes <images folder>\<field>, written
// back into the field; image receives the path for the host. Unlike
// ResolveImagePath, the path stays relative to the host's folder.
void ExpandDefaultImage(const _DOCKLET_DATA* docklet, wchar_t* field, char (&image)[kPathChars]) {
    if (_wcsicmp(field, kDefaultBackground) == 0) {
        std::wstring path = ImagesFolderPath(docklet->hwndDocklet, docklet->ImagesFolder) + L"\\" + field;
        char composed[kNarrowFieldBytes];
        WideToAnsi(composed, path.c_str());
        if (strlen(composed) < kPathChars) {
            AnsiToWide(field, kPathChars, composed);
            CopyText(image, sizeof image, composed);
            return;
        }
        // Too long for a path: the field keeps the default name.
    }
    WideToAnsi(image, field);
}

} // namespace

void ResolveImagePath(wchar_t* path, const wchar_t* defaultName, const wchar_t* imagesFolder,
                      HWND hwndDocklet) {
    if (!path)
        return;
    wchar_t composed[kPathChars];
    if (defaultName && _wcsicmp(path, defaultName) == 0) {
        std::wstring image = ImagesFolderPath(hwndDocklet, imagesFolder) + L"\\" + path;
        if (image.size() >= kPathChars)
            return; // would not fit: the field keeps the default name
        CopyText(composed, image.c_str());
    } else {
        CopyText(composed, path);
    }

    if (composed[0] == L'.') {
        // Expected to begin with ".\", which the host folder replaces.
        const wchar_t* rest = composed[1] ? composed + 2 : composed + 1;
        wchar_t resolved[kPathChars];
        if (FormatText(resolved, kPathChars, L"%s%s", HostFolder().c_str(), rest) < 0)
            return; // would not fit: the field keeps what it held
        CopyText(path, kPathChars, resolved);
    } else {
        CopyText(path, kPathChars, composed);
    }
}

void ResolveDockletImages(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return;
    ResolveImagePath(docklet->BackgroundImage, kDefaultBackground, docklet->ImagesFolder,
                     docklet->hwndDocklet);
    ResolveImagePath(docklet->IconMenu, L"menu.png", docklet->ImagesFolder, docklet->hwndDocklet);
    if (_ACCOUNT_DATA* account = CurrentAccountOf(docklet))
        ResolveImagePath(account->BackgroundImage, kDefaultBackground, docklet->ImagesFolder,
                         docklet->hwndDocklet);
}

void ShowDockletImages(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return;
    const _ACCOUNT_DATA* account = CurrentAccountOf(docklet);
    char image[kPathChars];
    WideToAnsi(image, account ? account->BackgroundImage : docklet->BackgroundImage);
    host::DockletSetImageFile(docklet->hwndDocklet, image);

    docklet->hMenuBitmap.reset(); // the old one goes before the new one is made
    docklet->hMenuBitmap.reset(CreateMenuBitmap(docklet->IconMenu));
}

void LoadDockletImages(_DOCKLET_DATA* docklet) {
    ResolveDockletImages(docklet);
    ShowDockletImages(docklet);
}

void RefreshDockIcon(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return;
    char label[kLabelBytes] = {};
    char image[kPathChars] = "";
    if (docklet->AccountCount == 0) {
        ExpandDefaultImage(docklet, docklet->BackgroundImage, image);
        CopyText(label, sizeof label, "No accounts configured");
    } else if (_ACCOUNT_DATA* account = CurrentAccountOf(docklet)) {
        ExpandDefaultImage(docklet, account->BackgroundImage, image);
        WideToAnsi(label, account->AccountName);
    } else {
        // No selection, or a CurrentAccount that names no account.
        ExpandDefaultImage(docklet, docklet->BackgroundImage, image);
        CopyText(label, sizeof label, "No account selected");
    }
    host::DockletSetLabel(docklet->hwndDocklet, label);
    host::DockletSetImageFile(docklet->hwndDocklet, image);
    host::DockletSetImageOverlay(docklet->hwndDocklet, CreateLabelOverlay(docklet));
}
