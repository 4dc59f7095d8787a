// The Advanced Display Settings dialog. Its working values live in one object
// kept with the window from WM_INITDIALOG to WM_DESTROY; the caller's action
// is written only by OK and Cancel.
#include "ui/advanced_display_dialog.h"
#include "ground/center_window.h"
#include "ground/contained.h"
#include "res/resource.h"
#include "store/option_tables.h"
#include "ui/dialog_text.h"

#include <commctrl.h>

#include <memory>
#include <new>

const wchar_t kAdvancedDisplayActionProperty[] = L"lpAdvancedDisplayAction";

bool WindowSizeFor(int resolution, int* width, int* height) {
    if (OptionIndex(resolution, kResolutionCount) < 0)
        return false;
    *width = ResolutionWidths[resolution] + 16;
    *height = ResolutionHeights[resolution] + 46;
    return true;
}

int CenteredOnScreen(int screenMetric, int extent) {
    int screen = GetSystemMetrics(screenMetric);
    return screen >= extent ? (screen - extent) / 2 : 0;
}

namespace {

// The edits and up-down controls that only an absolute position uses.
const int kPositionControls[] = {IDC_WINDOW_LEFT,     IDC_WINDOW_LEFT_SPIN, IDC_WINDOW_TOP,
                                 IDC_WINDOW_TOP_SPIN, IDC_WINDOW_RIGHT,     IDC_WINDOW_BOTTOM};

class AdvancedDisplayDialog {
  public:
    explicit AdvancedDisplayDialog(_ADVANCED_DISPLAY_ACTION& action) : action_(action) {}
    AdvancedDisplayDialog(const AdvancedDisplayDialog&) = delete;
    AdvancedDisplayDialog& operator=(const AdvancedDisplayDialog&) = delete;

    void Load(HWND dialog) {
        const _DISPLAY_SETTINGS& settings = *action_.Settings;
        CheckDlgButton(dialog, IDC_WINDOWED,
                       settings.WindowState == kWindowStateWindowed ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_MAXIMIZED,
                       settings.WindowState == kWindowStateMaximized ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_POSITION_CENTER,
                       settings.WindowPosition == kWindowPositionCenter ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_POSITION_ABSOLUTE,
                       settings.WindowPosition == kWindowPositionAbsolute ? BST_CHECKED : BST_UNCHECKED);
        // A size outside the table has no desktop size to go by: the window
        // keeps the outer size it was given.
        width_ = settings.Width;
        height_ = settings.Height;
        WindowSizeFor(settings.DesktopSize, &width_, &height_);
        SendDlgItemMessageW(dialog, IDC_WINDOW_LEFT_SPIN, UDM_SETRANGE, 0,
                            MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), 0));
        SendDlgItemMessageW(dialog, IDC_WINDOW_TOP_SPIN, UDM_SETRANGE, 0,
                            MAKELPARAM(GetSystemMetrics(SM_CYSCREEN), 0));
        if (settings.WindowPosition == kWindowPositionCenter)
            Center(dialog);
        else
            Absolute(dialog);
        CheckDlgButton(dialog, IDC_SMART_SIZING, settings.SmartSizing ? BST_CHECKED : BST_UNCHECKED);
    }

    void Command(HWND dialog, WORD id, WORD code) {
        switch (id) {
        case IDC_WINDOW_LEFT:
            if (code == EN_CHANGE) {
                left_ = ReadNumber(dialog, IDC_WINDOW_LEFT);
                ShowNumber(dialog, IDC_WINDOW_RIGHT, left_ + width_);
            }
            break;
        case IDC_WINDOW_TOP:
            if (code == EN_CHANGE) {
                top_ = ReadNumber(dialog, IDC_WINDOW_TOP);
                ShowNumber(dialog, IDC_WINDOW_BOTTOM, top_ + height_);
            }
            break;
        case IDC_POSITION_CENTER:
            if (code == BN_CLICKED)
                Center(dialog);
            break;
        case IDC_POSITION_ABSOLUTE:
            if (code == BN_CLICKED)
                Absolute(dialog);
            break;
        case IDOK:
            Accept(dialog);
            break;
        case IDCANCEL:
            action_.Result = 3;
            EndDialog(dialog, IDCANCEL);
            break;
        default:
            break;
        }
    }

  private:
    static int ReadNumber(HWND dialog, int id) {
        UINT value = 0;
        return ReadUnsigned(dialog, id, &value) ? static_cast<int>(value) : 0;
    }

    static void ShowNumber(HWND dialog, int id, int value) {
        SetDlgItemInt(dialog, id, static_cast<UINT>(value), FALSE);
    }

    void Center(HWND dialog) {
        left_ = CenteredOnScreen(SM_CXSCREEN, width_);
        top_ = CenteredOnScreen(SM_CYSCREEN, height_);
        Refresh(dialog);
        EnablePositionControls(dialog, false);
    }

    // Back to the position the dialog was opened with.
    void Absolute(HWND dialog) {
        left_ = action_.Settings->Left;
        top_ = action_.Settings->Top;
        Refresh(dialog);
        EnablePositionControls(dialog, true);
    }

    void Refresh(HWND dialog) {
        // Each shown number comes back through EN_CHANGE as the same value.
        ShowNumber(dialog, IDC_WINDOW_LEFT, left_);
        ShowNumber(dialog, IDC_WINDOW_TOP, top_);
        ShowNumber(dialog, IDC_WINDOW_RIGHT, left_ + width_);
        ShowNumber(dialog, IDC_WINDOW_BOTTOM, top_ + height_);
    }

    static void EnablePositionControls(HWND dialog, bool enabled) {
        for (int id : kPositionControls)
            EnableWindow(GetDlgItem(dialog, id), enabled);
    }

    void Accept(HWND dialog) {
        _DISPLAY_SETTINGS& settings = *action_.Settings;
        settings.WindowState = IsDlgButtonChecked(dialog, IDC_WINDOWED) == BST_CHECKED
                                   ? kWindowStateWindowed
                                   : kWindowStateMaximized;
        settings.WindowPosition = IsDlgButtonChecked(dialog, IDC_POSITION_CENTER) == BST_CHECKED
                                      ? kWindowPositionCenter
                                      : kWindowPositionAbsolute;
        settings.SmartSizing = IsDlgButtonChecked(dialog, IDC_SMART_SIZING) == BST_CHECKED ? 1 : 0;
        settings.Left = left_;
        settings.Top = top_;
        settings.Width = width_;
        settings.Height = height_;
        action_.Result = 4;
        EndDialog(dialog, IDOK);
    }

    _ADVANCED_DISPLAY_ACTION& action_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
};

AdvancedDisplayDialog* DialogOf(HWND window) {
    return reinterpret_cast<AdvancedDisplayDialog*>(GetWindowLongPtrW(window, DWLP_USER));
}

INT_PTR Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        CenterWindow(window, 0);
        SetPropW(window, kAdvancedDisplayActionProperty, reinterpret_cast<HANDLE>(lParam));
        auto* action =
            static_cast<_ADVANCED_DISPLAY_ACTION*>(GetPropW(window, kAdvancedDisplayActionProperty));
        if (!action || !action->Settings)
            return TRUE;
        std::unique_ptr<AdvancedDisplayDialog> made(new (std::nothrow) AdvancedDisplayDialog(*action));
        if (!made)
            return TRUE;
        made->Load(window);
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(made.release()));
        return TRUE;
    }
    if (message == WM_DESTROY) {
        std::unique_ptr<AdvancedDisplayDialog> dropped(DialogOf(window));
        SetWindowLongPtrW(window, DWLP_USER, 0);
        RemovePropW(window, kAdvancedDisplayActionProperty);
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (AdvancedDisplayDialog* dialog = DialogOf(window)) {
        dialog->Command(window, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    // Without its values the dialog can still be closed.
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(window, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

INT_PTR CALLBACK AdvancedDisplayDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Contained<INT_PTR>(FALSE, [&] { return Dispatch(window, message, wParam, lParam); });
}
