// The Choose Monitors dialog. Its rows are the monitors present when it
// opens, in the system's order; the ticks and the primary choice become the
// account's choice only at OK.
#include "ui/choose_monitors_dialog.h"
#include "ground/center_window.h"
#include "ground/monitors.h"
#include "ground/text.h"
#include "res/resource.h"
#include "store/connection_options.h"
#include "ui/edit_result.h"
#include "ui/modal_dialog.h"

#include <commctrl.h>

namespace {

class ChooseMonitorsDialog : public ModalDialog {
  public:
    explicit ChooseMonitorsDialog(LPARAM parameter)
        : action_(reinterpret_cast<_MONITOR_CHOICE_ACTION*>(parameter)) {}

    INT_PTR Init(HWND dialog) override {
        CenterWindow(dialog, CenterOn::kParent);
        if (action_ && action_->Selected && action_->SelectedChars > 0)
            Load(dialog);
        else
            action_ = nullptr;
        ReportTo(action_ ? &action_->Result : nullptr);
        return TRUE;
    }

  private:
    void Load(HWND dialog) {
        ListMonitors(monitors_);
        HWND list = GetDlgItem(dialog, IDC_MONITORS_LIST);
        ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        const wchar_t* const headers[] = {L"Monitor", L"Size", L"Position", L"Primary"};
        const int widths[] = {100, 70, 75, 60};
        for (int i = 0; i < 4; ++i) {
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = const_cast<wchar_t*>(headers[i]);
            column.cx = widths[i];
            ListView_InsertColumn(list, i, &column);
        }
        HWND primary = GetDlgItem(dialog, IDC_MONITORS_PRIMARY);
        SendMessageW(primary, CB_RESETCONTENT, 0, 0);
        int localPrimary = 0;
        for (size_t i = 0; i < monitors_.count; ++i) {
            const MonitorEntry& m = monitors_.items[i];
            wchar_t size[40], position[40];
            FormatText(size, 40, L"%ld x %ld", m.rect.right - m.rect.left, m.rect.bottom - m.rect.top);
            FormatText(position, 40, L"%ld, %ld", m.rect.left, m.rect.top);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = const_cast<wchar_t*>(m.device);
            int row = ListView_InsertItem(list, &item);
            ListView_SetItemText(list, row, 1, size);
            ListView_SetItemText(list, row, 2, position);
            ListView_SetItemText(list, row, 3, const_cast<wchar_t*>(m.primary ? L"Yes" : L""));
            SendMessageW(primary, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(m.device));
            if (m.primary)
                localPrimary = static_cast<int>(i);
        }
        // The account's choice, found among the monitors present; none found
        // (or none chosen) ticks every monitor.
        MonitorChoice choice{};
        size_t found[kMaxMonitors];
        size_t count =
            ParseMonitorChoice(action_->Selected, choice) ? FindChosenMonitors(choice, monitors_, found) : 0;
        for (size_t i = 0; i < monitors_.count; ++i)
            ListView_SetCheckState(list, static_cast<int>(i), count == 0);
        for (size_t i = 0; i < count; ++i)
            ListView_SetCheckState(list, static_cast<int>(found[i]), TRUE);
        SendMessageW(primary, CB_SETCURSEL, count ? found[0] : static_cast<size_t>(localPrimary), 0);
    }

    // The ticked monitors, the session's primary first; none, or all with the
    // local primary first, is every monitor.
    void Accept(HWND dialog) override {
        if (!action_) {
            ModalDialog::Accept(dialog);
            return;
        }
        HWND list = GetDlgItem(dialog, IDC_MONITORS_LIST);
        LRESULT chosenPrimary = SendDlgItemMessageW(dialog, IDC_MONITORS_PRIMARY, CB_GETCURSEL, 0, 0);
        size_t primary = chosenPrimary >= 0 ? static_cast<size_t>(chosenPrimary) : 0;
        bool ticked[kMaxMonitors] = {};
        size_t tickedCount = 0;
        for (size_t i = 0; i < monitors_.count; ++i) {
            ticked[i] = ListView_GetCheckState(list, static_cast<int>(i)) != 0;
            tickedCount += ticked[i];
        }
        MonitorChoice choice{};
        if (tickedCount > 0 && primary < monitors_.count) {
            // The session's primary is used whether ticked or not, and comes first.
            ticked[primary] = true;
            Add(choice, monitors_.items[primary]);
            for (size_t i = 0; i < monitors_.count; ++i)
                if (ticked[i] && i != primary)
                    Add(choice, monitors_.items[i]);
        }
        bool every = choice.count == monitors_.count && monitors_.items[primary].primary;
        if (every)
            choice.count = 0;
        if (!FormatMonitorChoice(choice, action_->Selected, action_->SelectedChars))
            action_->Selected[0] = 0;
        action_->Result = kEditAccepted;
        EndDialog(dialog, IDOK);
    }

    static void Add(MonitorChoice& choice, const MonitorEntry& monitor) {
        ChosenMonitor& chosen = choice.items[choice.count++];
        CopyText(chosen.device, monitor.device);
        chosen.rect = monitor.rect;
    }

    _MONITOR_CHOICE_ACTION* action_;
    MonitorList monitors_{};
};

} // namespace

INT_PTR CALLBACK ChooseMonitorsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogProcedure<ChooseMonitorsDialog>(window, message, wParam, lParam);
}
