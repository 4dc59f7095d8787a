#include "ui/found_sources_dialog.h"
#include "ground/center_window.h"
#include "res/resource.h"
#include "ui/controls.h"
#include "ui/modal_dialog.h"

#include <commctrl.h>

namespace {

struct FoundChoice {
    const std::vector<FoundSource>* found;
    std::vector<size_t>* ticked;
};

class FoundSourcesDialog : public ModalDialog {
  public:
    explicit FoundSourcesDialog(LPARAM parameter) : choice_(reinterpret_cast<FoundChoice*>(parameter)) {}

    INT_PTR Init(HWND dialog) override {
        CenterWindow(dialog, CenterOn::kParent);
        if (!choice_) {
            EndDialog(dialog, IDCANCEL);
            return FALSE;
        }
        SetDlgItemTextW(dialog, IDC_FOUND_SOURCES_NOTE,
                        L"Pelorin found these lists of connections on this computer. The ticked ones are "
                        L"imported together; nothing is changed where they are kept.");
        HWND list = GetDlgItem(dialog, IDC_FOUND_SOURCES_LIST);
        ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        RECT client{};
        GetClientRect(list, &client);
        int countWidth = (client.right - client.left) / 5;
        AddListColumn(list, 0, L"List",
                      client.right - client.left - countWidth - GetSystemMetrics(SM_CXVSCROLL));
        AddListColumn(list, 1, L"Connections", countWidth);
        const std::vector<FoundSource>& found = *choice_->found;
        for (size_t i = 0; i < found.size(); ++i) {
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = static_cast<int>(i);
            item.pszText = const_cast<wchar_t*>(found[i].label.c_str());
            item.lParam = static_cast<LPARAM>(i);
            int at = ListView_InsertItem(list, &item);
            if (at < 0)
                continue;
            std::wstring count = std::to_wstring(found[i].count);
            ListView_SetItemText(list, at, 1, &count[0]);
            ListView_SetCheckState(list, at, TRUE);
        }
        ListView_SetItemState(list, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        SetFocus(list);
        return FALSE;
    }

  protected:
    void Accept(HWND dialog) override {
        HWND list = GetDlgItem(dialog, IDC_FOUND_SOURCES_LIST);
        choice_->ticked->clear();
        int count = ListView_GetItemCount(list);
        for (int i = 0; i < count; ++i) {
            if (!ListView_GetCheckState(list, i))
                continue;
            LVITEMW item{};
            item.mask = LVIF_PARAM;
            item.iItem = i;
            if (ListView_GetItem(list, &item))
                choice_->ticked->push_back(static_cast<size_t>(item.lParam));
        }
        EndDialog(dialog, IDOK);
    }

  private:
    FoundChoice* choice_;
};

INT_PTR CALLBACK FoundSourcesDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogProcedure<FoundSourcesDialog>(window, message, wParam, lParam);
}

} // namespace

bool ChooseFoundSources(HINSTANCE module, HWND owner, const std::vector<FoundSource>& found,
                        std::vector<size_t>& ticked) {
    FoundChoice choice{&found, &ticked};
    return DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_FOUND_SOURCES), owner, FoundSourcesDialogProc,
                           reinterpret_cast<LPARAM>(&choice)) == IDOK;
}
