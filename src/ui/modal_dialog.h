// The protocol of the docklet's dialogs that are not property-sheet pages,
// written once.
//
// A dialog is a class derived from ModalDialog, made from the dialog's
// creation parameter (a constructor taking the LPARAM). Its dialog procedure
// is DialogProcedure<TheDialog>, which:
//  - at WM_INITDIALOG makes the object, keeps it with the window and lets it
//    initialise the controls; Init's value is the message's answer (FALSE
//    when the dialog sets the focus itself or will never be seen);
//  - passes commands to Command, and any other message to Message, while
//    the object exists; OK and Cancel end the dialog unless the dialog's
//    Accept or Cancel says otherwise;
//  - at WM_DESTROY lets the object release what the controls hold (Closing),
//    and at WM_NCDESTROY, the window's last message, drops it.
// A dialog whose object could not be made (memory is short) ends at once,
// leaving no outcome. No exception leaves the procedure: one is contained here and the
// message counts as unhandled.
#pragma once
#include <windows.h>

#include "ground/contained.h"
#include "ground/dpi_awareness.h"
#include "ui/edit_result.h"
#include "ui/scaled_icons.h"

#include <memory>
#include <new>

class ModalDialog {
  public:
    virtual ~ModalDialog() = default;
    ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // WM_INITDIALOG, once the object is kept with the window.
    virtual INT_PTR Init(HWND dialog) = 0;
    // A WM_COMMAND from control id; true when the dialog handled it. Unless
    // a dialog takes them itself, OK and Cancel go to Accept and Cancel.
    virtual bool Command(HWND dialog, WORD id, WORD /*code*/) { return StandardButtons(dialog, id); }
    // Any other message (WM_NOTIFY, say); true when handled, with the
    // dialog's answer in result.
    virtual bool Message(HWND, UINT, WPARAM, LPARAM, INT_PTR& /*result*/) { return false; }
    // WM_DESTROY: the controls still exist.
    virtual void Closing(HWND) {}

  protected:
    // OK (Enter) runs Accept and Cancel (Esc, the close box) runs Cancel,
    // and the answer is true; any other id is left to the caller (false).
    bool StandardButtons(HWND dialog, WORD id) {
        if (id == IDOK)
            Accept(dialog);
        else if (id == IDCANCEL)
            Cancel(dialog);
        else
            return false;
        return true;
    }
    // Ends the dialog with IDOK; a dialog with values to keep checks and
    // keeps them first, or stays open.
    virtual void Accept(HWND dialog) { EndDialog(dialog, IDOK); }
    // Leaves kEditCancelled in the outcome the dialog reports to, if any,
    // and ends the dialog with IDCANCEL.
    virtual void Cancel(HWND dialog) {
        if (outcome_)
            *outcome_ = kEditCancelled;
        EndDialog(dialog, IDCANCEL);
    }
    // Where Cancel leaves its outcome: the Result of the caller's edit data
    // (ui/edit_result.h), or null for a dialog that reports none.
    void ReportTo(INT* outcome) { outcome_ = outcome; }

  private:
    INT* outcome_ = nullptr;
};

namespace dialog_protocol {

template <typename Dialog> Dialog* DialogOf(HWND window) {
    return reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
}

template <typename Dialog> INT_PTR Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        std::unique_ptr<Dialog> made(new (std::nothrow) Dialog(lParam));
        if (!made) {
            EndDialog(window, 0);
            return FALSE;
        }
        Dialog* dialog = made.get();
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(made.release()));
        ShowScaledIcons(window);
        return dialog->Init(window);
    }
    // The dialog has taken another monitor's scale (the system scales its
    // layout and fonts): its icons are loaded at the new one, which the
    // message carries.
    if (message == WM_DPICHANGED)
        ShowScaledIcons(window, DpiOfChange(window, wParam));
    Dialog* dialog = DialogOf<Dialog>(window);
    if (!dialog)
        return FALSE;
    switch (message) {
    case WM_DESTROY:
        ReleaseScaledIcons(window);
        dialog->Closing(window);
        return FALSE;
    case WM_NCDESTROY: {
        std::unique_ptr<Dialog> dropped(dialog);
        SetWindowLongPtrW(window, DWLP_USER, 0);
        return FALSE;
    }
    case WM_COMMAND:
        return dialog->Command(window, LOWORD(wParam), HIWORD(wParam));
    default: {
        INT_PTR result = FALSE;
        return dialog->Message(window, message, wParam, lParam, result) ? result : FALSE;
    }
    }
}

} // namespace dialog_protocol

// The dialog procedure of a dialog class.
template <typename Dialog> INT_PTR DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Contained<INT_PTR>(
        FALSE, [&] { return dialog_protocol::Dispatch<Dialog>(window, message, wParam, lParam); });
}
