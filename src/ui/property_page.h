// The protocol every property-sheet page of the docklet follows, written once
// (page_protocol::Notify). A page is a class derived from
// PropertyPage<Context>, where Context is the edit data its sheet shares (a
// record with an INT Result), and says only how it loads, stores and reacts.
// Its dialog procedure is PageProcedure<ThePage>, which makes one page object
// when the dialog is initialised, keeps it with the window and drops it as
// the window goes. Commands and other messages go to the page only while it
// has edit data.
//
// No exception leaves a page procedure: the windows that call it belong to
// the system, so one is contained here and the message counts as unhandled.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "ground/contained.h"
#include "ui/edit_result.h"
#include "ui/scaled_icons.h"

#include <memory>
#include <new>

template <typename Context> class PropertyPage {
  public:
    virtual ~PropertyPage() = default;
    PropertyPage() = default;
    PropertyPage(const PropertyPage&) = delete;
    PropertyPage& operator=(const PropertyPage&) = delete;

    // Controls from the working copy, at every activation.
    virtual void Load(HWND page, Context& context) = 0;
    // Controls into the working copy, each time the page is left.
    virtual void Store(HWND page, Context& context) = 0;
    // Whether the controls hold values that can be kept, asked before Store
    // each time the page is left; a page that says no has told the user which
    // value, and stays.
    virtual bool CanStore(HWND, Context&) { return true; }
    // Whether the sheet may close with OK, asked once the current page is left.
    virtual bool CanApply(HWND, Context&) { return true; }
    // A WM_COMMAND from control id; true when the page handled it.
    virtual bool Command(HWND, Context&, WORD /*id*/, WORD /*code*/) { return false; }
    // Any other message; true when handled, with the dialog result in result.
    virtual bool Message(HWND, Context&, UINT, WPARAM, LPARAM, INT_PTR& /*result*/) { return false; }
    // The window is going: release what the controls hold.
    virtual void Closing(HWND) {}

    // The page description the sheet handed over, and the edit data taken from
    // it at the last activation (null before the first).
    const PROPSHEETPAGEW* description = nullptr;
    Context* current = nullptr;
};

namespace page_protocol {

template <typename Page> Page* PageOf(HWND window) {
    return reinterpret_cast<Page*>(GetWindowLongPtrW(window, DWLP_USER));
}

inline INT_PTR Answer(HWND window, LONG_PTR result) {
    SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
    return TRUE;
}

// The sheet's notifications of the protocol; false for any other:
//  - activation (PSN_SETACTIVE): take the edit data from the description's
//    application value and keep it as the current edit data; with one, load
//    every control from the working copy; the page accepts the activation;
//  - leaving (PSN_KILLACTIVE, also sent by OK): first ask the page whether its
//    controls can be kept (CanStore); a page that refuses has told the user
//    why, and the sheet keeps it shown (PSNRET_INVALID) with nothing stored
//    and Result unchanged. Otherwise store every control into the working
//    copy and set Result to kEditAccepted;
//  - OK (PSN_APPLY, sent to every page the sheet has created, once the current
//    page is left): ask the page whether the sheet may close (CanApply); a
//    page that refuses has told the user why, and the sheet stays open
//    (PSNRET_INVALID_NOCHANGEPAGE);
//  - cancel (PSN_RESET, sent to every page the sheet has created): Result
//    kEditCancelled.
// Initialisation keeps the page description and loads nothing.
template <typename Page> bool Notify(HWND window, Page& page, const NMHDR& header) {
    switch (header.code) {
    case PSN_SETACTIVE:
        page.current =
            page.description ? reinterpret_cast<decltype(page.current)>(page.description->lParam) : nullptr;
        if (page.current)
            page.Load(window, *page.current);
        return Answer(window, 0);
    case PSN_KILLACTIVE:
        if (page.current && !page.CanStore(window, *page.current))
            return Answer(window, PSNRET_INVALID); // TRUE: the page stays
        if (page.current) {
            page.Store(window, *page.current);
            page.current->Result = kEditAccepted;
        }
        return Answer(window, FALSE);
    case PSN_APPLY:
        if (page.current && !page.CanApply(window, *page.current))
            return Answer(window, PSNRET_INVALID_NOCHANGEPAGE);
        return Answer(window, PSNRET_NOERROR);
    case PSN_RESET:
        if (page.current)
            page.current->Result = kEditCancelled;
        return Answer(window, 0);
    default:
        return false;
    }
}

template <typename Page> INT_PTR Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        std::unique_ptr<Page> made(new (std::nothrow) Page);
        if (made) {
            made->description = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
            SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(made.release()));
        }
        ShowScaledIcons(window);
        return TRUE;
    }
    if (message == kDpiChangedAfterParent) // the sheet has taken another monitor's scale
        ShowScaledIcons(window);
    Page* page = PageOf<Page>(window);
    if (!page)
        return FALSE;
    switch (message) {
    case WM_DESTROY: {
        ReleaseScaledIcons(window);
        std::unique_ptr<Page> dropped(page);
        SetWindowLongPtrW(window, DWLP_USER, 0);
        dropped->Closing(window);
        return FALSE;
    }
    case WM_NOTIFY:
        if (Notify(window, *page, *reinterpret_cast<const NMHDR*>(lParam)))
            return TRUE;
        break;
    case WM_COMMAND:
        return page->current && page->Command(window, *page->current, LOWORD(wParam), HIWORD(wParam));
    default:
        break;
    }
    INT_PTR result = FALSE;
    if (page->current && page->Message(window, *page->current, message, wParam, lParam, result))
        return result;
    return FALSE;
}

} // namespace page_protocol

// The dialog procedure of a page class.
template <typename Page> INT_PTR PageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Contained<INT_PTR>(FALSE,
                              [&] { return page_protocol::Dispatch<Page>(window, message, wParam, lParam); });
}
