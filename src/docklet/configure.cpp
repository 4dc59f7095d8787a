// Entry into configuration: the invisible placeholder dialog whose procedure
// runs the docklet settings sheet on a working copy of the instance, and puts
// the copy back when the sheet was accepted.
#include "checks/answer_checks.h"
#include "docklet/exports.h"
#include "docklet/hotkeys.h"
#include "ground/center_window.h"
#include "ground/docklet.h"
#include "ground/dpi_awareness.h"
#include "ground/text.h"
#include "ground/visual_styles.h"
#include "launch/signed_values.h"
#include "render/icon_refresh.h"
#include "render/image_thumbnails.h"
#include "res/resource.h"
#include "store/setting_tables.h"
#include "store/sign_ins.h"
#include "ui/edit_result.h"
#include "ui/modal_dialog.h"
#include "ui/settings_sheet.h"

#include <memory>
#include <new>

namespace {

// The working copy holds a reference to each record of its list, and may hold
// a menu bitmap that a restore made; both go with it.
struct WorkingCopyDeleter {
    void operator()(_DOCKLET_DATA* copy) const {
        ReleaseAccounts(copy);
        delete copy;
    }
};
using WorkingCopy = std::unique_ptr<_DOCKLET_DATA, WorkingCopyDeleter>;

// The settings the sheet edits and gives back on OK (the rows marked edited
// in ground/settings_list.h).
void CopyEditedSettings(_DOCKLET_DATA* to, const _DOCKLET_DATA* from) {
    DockletSettings& target = *to;
    const DockletSettings& source = *from;
    for (const SettingKey& key : DockletKeys()) {
        if (!key.edited)
            continue;
        if (key.text)
            CopyText(TextAt(&target, key), key.chars, TextAt(&source, key));
        else
            SetNumberAt(&target, key, NumberAt(&source, key));
    }
}

// Null when memory is short.
WorkingCopy MakeWorkingCopy(const _DOCKLET_DATA* live) {
    WorkingCopy copy(new (std::nothrow) _DOCKLET_DATA());
    if (!copy)
        return nullptr;
    copy->hwndDocklet = live->hwndDocklet;
    copy->hInstance = live->hInstance;
    static_cast<DockletSettings&>(*copy) = *live;
    copy->SignIns = live->SignIns;         // may throw
    copy->AccountList = live->AccountList; // may throw; the copy then holds no record
    for (unsigned i = 0; i < copy->AccountList.GetCount(); ++i)
        AccountAddRef(copy->AccountList[i]);
    return copy;
}

// The accepted copy goes into the live instance; its list's references pass
// to the live list, and the live list's old ones are dropped. ImagesFolder,
// the window, the module and the menu bitmap stay the live instance's own.
void Commit(_DOCKLET_DATA* live, _DOCKLET_DATA* copy) {
    unsigned accepted = copy->AccountCount;
    AeDynArray<_ACCOUNT_DATA*> previous;
    previous = live->AccountList;          // may throw: nothing is changed yet
    live->AccountList = copy->AccountList; // leaves the list as it was if it throws
    copy->AccountList.Clear();
    copy->AccountCount = 0;
    for (unsigned i = 0; i < previous.GetCount(); ++i)
        AccountRelease(previous[i]);

    unsigned count = live->AccountList.GetCount();
    live->AccountCount = accepted < count ? accepted : count;
    CopyEditedSettings(live, copy);
    WipeSignIns(live->SignIns);
    live->SignIns.swap(copy->SignIns); // the copy wipes the old ones as it goes
}

void RunConfiguration(HWND placeholder, _DOCKLET_DATA* live) {
    WorkingCopy copy = MakeWorkingCopy(live);
    if (!copy)
        return;
    _SETTINGS_EDIT_DATA context{};
    context.Docklet = copy.get();
    context.SignedBefore = live->SigningCertificate[0] != 0;
    // Offered once, on an empty list.
    context.OfferFoundSources = live->OfferFoundSources && live->AccountList.GetCount() == 0;
    live->OfferFoundSources = false;
    ShowSettingsSheet(live->hInstance, placeholder, &context);
    if (context.Result != kEditAccepted) {
        // The sign-ins stay as they were, and so do the accounts' names of
        // them, but for the ones accounts edited in place were left with.
        GiveBackSignIns(*live, context);
        // An account edited in place stays edited: while the live instance
        // signs, what the user typed there counts as seen.
        if (live->SigningCertificate[0])
            for (unsigned i = 0; i < live->AccountList.GetCount(); ++i)
                if (live->AccountList[i])
                    TakeSeenValues(*live->AccountList[i], live->SignIns);
        return;
    }
    bool newMenuIcon = wcscmp(live->IconMenu, copy->IconMenu) != 0;
    Commit(live, copy.get());
    if (newMenuIcon) {
        // The popup menu shows the accepted menu icon; the menu
        // that used the old bitmap is gone before the sheet opens.
        live->hMenuBitmap.reset(CreateMenuBitmap(live->IconMenu));
    }
    RefreshDockIcon(live);
    UpdateAnswerChecks(live);           // the option on or off, the accepted accounts
    RegisterHotkeys(live, placeholder); // the accepted keys, on the accepted accounts
}

// The invisible placeholder: the whole sheet runs while it is initialised, and
// it ends before it would be shown.
class Placeholder : public ModalDialog {
  public:
    explicit Placeholder(LPARAM docklet) : live_(reinterpret_cast<_DOCKLET_DATA*>(docklet)) {}

    INT_PTR Init(HWND window) override {
        Contained([&] {
            CenterWindow(window, CenterOn::kScreen);
            if (live_)
                RunConfiguration(window, live_);
        });
        EndDialog(window, 0);
        return FALSE;
    }

  private:
    _DOCKLET_DATA* live_;
};

} // namespace

INT_PTR __stdcall OnConfigure(_DOCKLET_DATA* docklet) {
    if (!docklet)
        return 0;
    return Contained<INT_PTR>(0, [&] {
        WindowDpiScope dpi;
        VisualStylesScope styles(docklet->hInstance);
        return DialogBoxParamW(docklet->hInstance, MAKEINTRESOURCEW(IDD_PLACEHOLDER), docklet->hwndDocklet,
                               ConfigureDocklet, reinterpret_cast<LPARAM>(docklet));
    });
}

// Always FALSE: the placeholder handles no message beyond its initialisation.
INT_PTR __stdcall ConfigureDocklet(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogProcedure<Placeholder>(window, message, wParam, lParam);
    return FALSE;
}
