// The Advanced Display Settings dialog. Its working values live in its
// dialog object (ui/modal_dialog.h); the caller's action is written only by
// OK and Cancel.
#include "ui/advanced_display_dialog.h"
#include "ground/center_window.h"
#include "ground/monitors.h"
#include "res/resource.h"
#include "store/option_tables.h"
#include "ui/controls.h"
#include "ui/dialog_text.h"
#include "ui/edit_result.h"
#include "ui/modal_dialog.h"

#include <commctrl.h>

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

class AdvancedDisplayDialog : public ModalDialog {
  public:
    explicit AdvancedDisplayDialog(LPARAM action)
        : action_(reinterpret_cast<_ADVANCED_DISPLAY_ACTION*>(action)) {}

    // Without an action (or without its settings) the controls stay as the
    // template has them and OK and Cancel only close the dialog.
    INT_PTR Init(HWND dialog) override {
        CenterWindow(dialog, CenterOn::kParent);
        if (action_ && !action_->Settings)
            action_ = nullptr;
        if (action_) {
            loading_ = true;
            Load(dialog);
            loading_ = false;
        }
        ReportTo(action_ ? &action_->Result : nullptr);
        return TRUE;
    }

    bool Command(HWND dialog, WORD id, WORD code) override {
        if (loading_)
            return false; // the edits' echoes of the values being shown
        if (StandardButtons(dialog, id))
            return true;
        if (!action_)
            return false;
        Edit(dialog, id, code);
        return true;
    }

  private:
    void Load(HWND dialog) {
        const AccountSettings& settings = *action_->Settings;
        SetChecked(dialog, IDC_WINDOWED, settings.WindowState == kWindowStateWindowed);
        SetChecked(dialog, IDC_MAXIMIZED, settings.WindowState == kWindowStateMaximized);
        SetChecked(dialog, IDC_POSITION_CENTER, settings.WindowPosition == kWindowPositionCenter);
        SetChecked(dialog, IDC_POSITION_ABSOLUTE, settings.WindowPosition == kWindowPositionAbsolute);
        // A size outside the table has no desktop size to go by: the window
        // keeps the outer size it was given.
        width_ = settings.Width;
        height_ = settings.Height;
        WindowSizeFor(settings.DesktopSize, &width_, &height_);
        // A window may stand on any monitor: the up-downs span the virtual
        // screen, which reaches below 0 where a monitor lies left of or above
        // the primary one; there the edits take a minus sign too.
        RECT screen = VirtualScreen();
        SpanPosition(dialog, IDC_WINDOW_LEFT, IDC_WINDOW_LEFT_SPIN, screen.left, screen.right);
        SpanPosition(dialog, IDC_WINDOW_TOP, IDC_WINDOW_TOP_SPIN, screen.top, screen.bottom);
        if (settings.WindowPosition == kWindowPositionCenter)
            Center(dialog);
        else
            Absolute(dialog);
        SetChecked(dialog, IDC_SMART_SIZING, settings.SmartSizing);
    }

    void Edit(HWND dialog, WORD id, WORD code) {
        switch (id) {
        case IDC_WINDOW_LEFT:
            if (code == EN_CHANGE) {
                left_ = ReadNumber(dialog, IDC_WINDOW_LEFT);
                ShowNumber(dialog, IDC_WINDOW_RIGHT, Edge(left_, width_));
            }
            break;
        case IDC_WINDOW_TOP:
            if (code == EN_CHANGE) {
                top_ = ReadNumber(dialog, IDC_WINDOW_TOP);
                ShowNumber(dialog, IDC_WINDOW_BOTTOM, Edge(top_, height_));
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
        default:
            break;
        }
    }

    static void SpanPosition(HWND dialog, int edit, int spin, int first, int last) {
        SendDlgItemMessageW(dialog, spin, UDM_SETRANGE32, static_cast<WPARAM>(first), last);
        if (first < 0) {
            HWND box = GetDlgItem(dialog, edit);
            SetWindowLongW(box, GWL_STYLE, GetWindowLongW(box, GWL_STYLE) & ~ES_NUMBER);
        }
    }

    // Right or Bottom; a place typed near the end of the numbers wraps round
    // as the connection file's edges do.
    static int Edge(int start, int extent) {
        return static_cast<int>(static_cast<unsigned>(start) + static_cast<unsigned>(extent));
    }

    static int ReadNumber(HWND dialog, int id) {
        INT value = 0;
        return ReadSigned(dialog, id, &value) ? value : 0;
    }

    static void ShowNumber(HWND dialog, int id, int value) {
        SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE);
    }

    void Center(HWND dialog) {
        left_ = CenteredOnScreen(SM_CXSCREEN, width_);
        top_ = CenteredOnScreen(SM_CYSCREEN, height_);
        Refresh(dialog);
        EnablePositionControls(dialog, false);
    }

    // Back to the position the dialog was opened with.
    void Absolute(HWND dialog) {
        left_ = action_->Settings->Left;
        top_ = action_->Settings->Top;
        Refresh(dialog);
        EnablePositionControls(dialog, true);
    }

    void Refresh(HWND dialog) {
        // Each shown number comes back through EN_CHANGE as the same value.
        ShowNumber(dialog, IDC_WINDOW_LEFT, left_);
        ShowNumber(dialog, IDC_WINDOW_TOP, top_);
        ShowNumber(dialog, IDC_WINDOW_RIGHT, Edge(left_, width_));
        ShowNumber(dialog, IDC_WINDOW_BOTTOM, Edge(top_, height_));
    }

    static void EnablePositionControls(HWND dialog, bool enabled) {
        for (int id : kPositionControls)
            EnableWindow(GetDlgItem(dialog, id), enabled);
    }

    void Accept(HWND dialog) override {
        if (!action_) {
            ModalDialog::Accept(dialog);
            return;
        }
        AccountSettings& settings = *action_->Settings;
        settings.WindowState = IsChecked(dialog, IDC_WINDOWED) ? kWindowStateWindowed : kWindowStateMaximized;
        settings.WindowPosition =
            IsChecked(dialog, IDC_POSITION_CENTER) ? kWindowPositionCenter : kWindowPositionAbsolute;
        settings.SmartSizing = IsChecked(dialog, IDC_SMART_SIZING) ? 1 : 0;
        settings.Left = left_;
        settings.Top = top_;
        settings.Width = width_;
        settings.Height = height_;
        action_->Result = kEditAccepted;
        EndDialog(dialog, IDOK);
    }

    _ADVANCED_DISPLAY_ACTION* action_ = nullptr;
    bool loading_ = false;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace

INT_PTR CALLBACK AdvancedDisplayDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogProcedure<AdvancedDisplayDialog>(window, message, wParam, lParam);
}
