// The Display page of the account editor: the remote desktop size on a
// slider, the colour depth with its strip, the connection bar, and the
// Advanced Display Settings dialog.
//
// The window's outer size and position (Left, Top, Width, Height) are working
// values of the page: the slider and the dialog change them, and they reach
// the working copy when the page is left. So does the choice of monitors
// that the Choose Monitors dialog makes; when none of the chosen monitors is
// present as the page is shown, a note says that the session uses them all.
#include "ground/account.h"
#include "ground/dpi_awareness.h"
#include "ground/handles.h"
#include "ground/monitors.h"
#include "ground/text.h"
#include "res/resource.h"
#include "store/connection_options.h"
#include "store/option_tables.h"
#include "ui/account_editor.h"
#include "ui/advanced_display_dialog.h"
#include "ui/choose_monitors_dialog.h"
#include "ui/controls.h"
#include "ui/edit_result.h"
#include "ui/image_preview.h"
#include "ui/option_list.h"
#include "ui/property_page.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr size_t kSelectedChars = sizeof(_ACCOUNT_DATA::SelectedMonitors) / sizeof(WCHAR);

// The colour-depth strips, in the order of the colour depths' table.
const int kColorStripResources[kColorDepthCount] = {IDB_COLORS_8, IDB_COLORS_15, IDB_COLORS_16, IDB_COLORS_24,
                                                    IDB_COLORS_32};

// Shows the strip of the colour depth at colorIndex (none for one outside the
// table), loaded from the library whose template made the page; the control
// takes it over. The strips are 165 x 14 pixels at 96 dpi; at another scale
// the strip is drawn at that size: its bands of flat colour, repeated pixel
// for pixel (never smoothed), are what it would be drawn as.
void ShowColorStrip(HWND page, int colorIndex) {
    int index = OptionIndex(colorIndex, kColorDepthCount);
    UniqueBitmap strip;
    if (index >= 0) {
        auto module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(page, GWLP_HINSTANCE));
        strip.reset(LoadBitmapW(module, MAKEINTRESOURCEW(kColorStripResources[index])));
    }
    const UINT dpi = DpiOf(page);
    if (strip && dpi != 96) {
        BITMAP size{};
        GetObjectW(strip.get(), sizeof size, &size);
        if (HANDLE scaled =
                CopyImage(strip.get(), IMAGE_BITMAP, AtDpi(size.bmWidth, dpi), AtDpi(size.bmHeight, dpi), 0))
            strip.reset(static_cast<HBITMAP>(scaled));
    }
    ShowPictureBitmap(page, IDC_DISPLAY_COLOR_STRIP, strip.release());
}

// True when the account chose monitors and none of them is present.
bool ChosenMonitorsAllGone(const wchar_t* selected) {
    MonitorChoice choice;
    if (!ParseMonitorChoice(selected, choice) || choice.count == 0)
        return false;
    MonitorList present;
    ListMonitors(present);
    size_t found[kMaxMonitors];
    return FindChosenMonitors(choice, present, found) == 0;
}

void ShowResolutionLabel(HWND page, int resolution) {
    int index = OptionIndex(resolution, kResolutionCount);
    SetDlgItemTextW(page, IDC_DISPLAY_SIZE_TEXT, index < 0 ? L"" : ResolutionLabels[index]);
}

class DisplayPage : public PropertyPage<_ACCOUNT_EDIT_DATA> {
  public:
    void Load(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        const _ACCOUNT_DATA& account = *edit.Account;
        resolution_ = account.DesktopSize;
        sizeMoved_ = false;
        HWND slider = GetDlgItem(page, IDC_DISPLAY_SIZE);
        SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kResolutionCount - 1));
        // A size outside the table shows position 0 and no label.
        SendMessageW(slider, TBM_SETPOS, TRUE, std::max(0, OptionIndex(resolution_, kResolutionCount)));
        SendMessageW(slider, TBM_SETPAGESIZE, 0, 1);
        SendMessageW(slider, TBM_SETTICFREQ, 1, 0);
        ShowResolutionLabel(page, resolution_);
        colorIndex_ = account.DesktopBpp;
        FillOptionList(GetDlgItem(page, IDC_DISPLAY_COLORS), ColorDepthLabels, kColorDepthCount,
                       account.DesktopBpp);
        ShowColorStrip(page, colorIndex_);
        SetChecked(page, IDC_DISPLAY_BAR, account.DisplayBar);
        left_ = account.Left;
        top_ = account.Top;
        width_ = account.Width;
        height_ = account.Height;
        SetChecked(page, IDC_DISPLAY_MULTIMON, account.UseMultimon == 1);
        CopyText(selected_, account.SelectedMonitors);
        EnableWindow(GetDlgItem(page, IDC_DISPLAY_CHOOSE_MONITORS), account.UseMultimon == 1);
        SetDlgItemTextW(page, IDC_DISPLAY_MONITOR_NOTE,
                        account.UseMultimon == 1 && ChosenMonitorsAllGone(selected_)
                            ? L"None of the chosen monitors is connected: the session uses all monitors."
                            : L"");
    }

    void Store(HWND page, _ACCOUNT_EDIT_DATA& edit) override {
        _ACCOUNT_DATA& account = *edit.Account;
        // A stored size outside the table stays until the slider is moved.
        if (sizeMoved_ || OptionIndex(account.DesktopSize, kResolutionCount) >= 0)
            account.DesktopSize =
                static_cast<INT>(SendDlgItemMessageW(page, IDC_DISPLAY_SIZE, TBM_GETPOS, 0, 0));
        account.DesktopBpp = SelectedOption(page, IDC_DISPLAY_COLORS, account.DesktopBpp);
        account.DisplayBar = IsChecked(page, IDC_DISPLAY_BAR) ? 1 : 0;
        account.Left = left_;
        account.Top = top_;
        account.Width = width_;
        account.Height = height_;
        account.UseMultimon = IsChecked(page, IDC_DISPLAY_MULTIMON) ? 1 : 0;
        CopyText(account.SelectedMonitors, selected_);
    }

    bool Command(HWND page, _ACCOUNT_EDIT_DATA& edit, WORD id, WORD code) override {
        if (id == IDC_DISPLAY_COLORS && code == CBN_SELCHANGE) {
            colorIndex_ = static_cast<int>(SendDlgItemMessageW(page, IDC_DISPLAY_COLORS, CB_GETCURSEL, 0, 0));
            ShowColorStrip(page, colorIndex_);
            return true;
        }
        if (id == IDC_DISPLAY_ADVANCED && code == BN_CLICKED) {
            RunAdvancedOptions(page, edit.Module, *edit.Account);
            return true;
        }
        if (id == IDC_DISPLAY_MULTIMON && code == BN_CLICKED) {
            EnableWindow(GetDlgItem(page, IDC_DISPLAY_CHOOSE_MONITORS),
                         IsChecked(page, IDC_DISPLAY_MULTIMON));
            return true;
        }
        if (id == IDC_DISPLAY_CHOOSE_MONITORS && code == BN_CLICKED) {
            wchar_t chosen[kSelectedChars];
            CopyText(chosen, selected_);
            _MONITOR_CHOICE_ACTION action{kEditExisting, chosen, kSelectedChars};
            DialogBoxParamW(edit.Module, MAKEINTRESOURCEW(IDD_CHOOSE_MONITORS), page,
                            ChooseMonitorsDialogProc, reinterpret_cast<LPARAM>(&action));
            if (action.Result == kEditAccepted) {
                CopyText(selected_, chosen);
                SetDlgItemTextW(page, IDC_DISPLAY_MONITOR_NOTE, L"");
            }
            return true;
        }
        return false;
    }

    bool Message(HWND page, _ACCOUNT_EDIT_DATA& edit, UINT message, WPARAM wParam, LPARAM lParam,
                 INT_PTR& result) override {
        if (message == kDpiChangedAfterParent) { // the editor moved to a monitor of another scale
            ShowColorStrip(page, colorIndex_);
            return false;
        }
        if (message != WM_HSCROLL || reinterpret_cast<HWND>(lParam) != GetDlgItem(page, IDC_DISPLAY_SIZE))
            return false;
        int code = LOWORD(wParam);
        if (code == SB_THUMBTRACK || code == SB_ENDSCROLL)
            SizeMoved(page, *edit.Account);
        result = 0;
        return true;
    }

    void Closing(HWND page) override { ClearImagePreview(page, IDC_DISPLAY_COLOR_STRIP); }

  private:
    void SizeMoved(HWND page, const _ACCOUNT_DATA& account) {
        sizeMoved_ = true;
        resolution_ = static_cast<int>(SendDlgItemMessageW(page, IDC_DISPLAY_SIZE, TBM_GETPOS, 0, 0));
        ShowResolutionLabel(page, resolution_);
        WindowSizeFor(resolution_, &width_, &height_);
        if (account.WindowPosition == kWindowPositionCenter) {
            left_ = CenteredOnScreen(SM_CXSCREEN, width_);
            top_ = CenteredOnScreen(SM_CYSCREEN, height_);
        } else {
            // The position of the last activation, not one the dialog set since.
            left_ = account.Left;
            top_ = account.Top;
        }
    }

    // The dialog works on a copy of the account that holds the page's size
    // and position; on OK its choices go into the account, and the window's
    // place and size stay the page's until it is left.
    void RunAdvancedOptions(HWND page, HINSTANCE module, _ACCOUNT_DATA& account) {
        AccountSettings working = account;
        working.DesktopSize = resolution_;
        working.Left = left_;
        working.Top = top_;
        working.Width = width_;
        working.Height = height_;
        _ADVANCED_DISPLAY_ACTION action{kEditExisting, &working};
        DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_ADVANCED_DISPLAY), page, AdvancedDisplayDialogProc,
                        reinterpret_cast<LPARAM>(&action));
        if (action.Result != kEditAccepted)
            return;
        account.SmartSizing = working.SmartSizing;
        account.WindowState = working.WindowState;
        account.WindowPosition = working.WindowPosition;
        left_ = working.Left;
        top_ = working.Top;
        width_ = working.Width;
        height_ = working.Height;
    }

    int resolution_ = 0;
    bool sizeMoved_ = false;
    int colorIndex_ = 0;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    wchar_t selected_[kSelectedChars] = L"";
};

} // namespace

INT_PTR CALLBACK DisplayPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<DisplayPage>(window, message, wParam, lParam);
}
