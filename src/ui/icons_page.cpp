// The Icons page of the settings sheet: the default background image and the
// menu icon, each with a preview, Browse (through the host's image browser)
// and Reset (back to the default image in the images folder).
//
// Browse and Reset change the working copy's field at once and write the
// path into the field's hidden box; leaving the page reads the boxes back.
// The preview bitmaps belong to their picture controls and go when the page
// closes.
#include "ground/docklet.h"
#include "ground/host_calls.h"
#include "ground/host_folders.h"
#include "ground/text.h"
#include "render/icon_refresh.h"
#include "res/resource.h"
#include "ui/image_preview.h"
#include "ui/property_page.h"
#include "ui/settings_sheet.h"

#include <iterator>

namespace {

const size_t kPathChars = 270;     // an image field; 269 characters and the terminator
const size_t kHostPathBytes = 272; // the path handed to the host's image browser
const size_t kFolderBytes = 272;   // the host's relative folder

// The two images are handled alike; one row each.
struct ImageRow {
    WCHAR (_DOCKLET_DATA::*field)[kPathChars];
    const wchar_t* defaultName;
    int pathBox;
    int preview;
    int size;
    int browse;
    int reset;
};

const ImageRow kImages[] = {
    {&_DOCKLET_DATA::BackgroundImage, L"background.png", IDC_ICONS_BACKGROUND_PATH,
     IDC_ICONS_BACKGROUND_PREVIEW, 96, IDC_ICONS_BACKGROUND_BROWSE, IDC_ICONS_BACKGROUND_RESET},
    {&_DOCKLET_DATA::IconMenu, L"menu.png", IDC_ICONS_MENU_PATH, IDC_ICONS_MENU_PREVIEW, 20,
     IDC_ICONS_MENU_BROWSE, IDC_ICONS_MENU_RESET},
};

void Resolve(_DOCKLET_DATA& docklet, const ImageRow& row) {
    ResolveImagePath(docklet.*row.field, row.defaultName, docklet.ImagesFolder, docklet.hwndDocklet);
}

// The field into its hidden box and its preview.
void Show(HWND page, _DOCKLET_DATA& docklet, const ImageRow& row) {
    SetDlgItemTextW(page, row.pathBox, docklet.*row.field);
    ShowImagePreview(page, row.preview, docklet.*row.field, row.size);
}

void Browse(HWND page, _DOCKLET_DATA& docklet, const ImageRow& row) {
    char folder[kFolderBytes + kPathChars * 2];
    WideToAnsi(folder, (ImagesFolderPath(docklet.hwndDocklet, docklet.ImagesFolder) + L"\\").c_str());

    char path[kHostPathBytes] = "";
    WideToAnsi(path, docklet.*row.field);
    if (!host::DockletBrowseForImage(page, path, folder))
        return;
    path[kHostPathBytes - 1] = 0;
    AnsiToWide(docklet.*row.field, path);
    Resolve(docklet, row);
    Show(page, docklet, row);
}

void Reset(HWND page, _DOCKLET_DATA& docklet, const ImageRow& row) {
    CopyText(docklet.*row.field, row.defaultName);
    Resolve(docklet, row);
    Show(page, docklet, row);
}

class IconsPage : public PropertyPage<_SETTINGS_EDIT_DATA> {
  public:
    void Load(HWND page, _SETTINGS_EDIT_DATA& context) override {
        _DOCKLET_DATA& docklet = *context.Docklet;
        for (const ImageRow& row : kImages) {
            Resolve(docklet, row);
            Show(page, docklet, row);
        }
    }

    void Store(HWND page, _SETTINGS_EDIT_DATA& context) override {
        _DOCKLET_DATA& docklet = *context.Docklet;
        for (const ImageRow& row : kImages)
            GetDlgItemTextW(page, row.pathBox, docklet.*row.field, static_cast<int>(kPathChars));
    }

    bool Command(HWND page, _SETTINGS_EDIT_DATA& context, WORD id, WORD) override {
        for (const ImageRow& row : kImages) {
            if (id == row.browse) {
                Browse(page, *context.Docklet, row);
                return true;
            }
            if (id == row.reset) {
                Reset(page, *context.Docklet, row);
                return true;
            }
        }
        return false;
    }

    // The sheet took another monitor's scale: the previews are drawn for it.
    bool Message(HWND page, _SETTINGS_EDIT_DATA& context, UINT message, WPARAM, LPARAM, INT_PTR&) override {
        if (message == kDpiChangedAfterParent)
            for (const ImageRow& row : kImages)
                Show(page, *context.Docklet, row);
        return false;
    }

    void Closing(HWND page) override {
        for (const ImageRow& row : kImages)
            ClearImagePreview(page, row.preview);
    }
};

} // namespace

INT_PTR CALLBACK IconsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<IconsPage>(window, message, wParam, lParam);
}
