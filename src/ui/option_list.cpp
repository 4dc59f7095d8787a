/*
 * Shows a table of labels in a drop-down list and reads the choice back, list position i standing
 * for table value i.
 */
#include "ui/option_list.h"

void FillOptionList(HWND list, const wchar_t* const* labels, int count, int selected) {
    // LocalResourcesPage refills its lists at each activation; without the reset the labels would
    // pile up.
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) {
        SendMessageW(list, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(labels[i]));
        if (i == selected)
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
}

int SelectedOption(HWND page, int id, int loaded) {
    LRESULT selected = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
    return selected == CB_ERR ? loaded : static_cast<int>(selected);
}
