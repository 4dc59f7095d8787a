// The scale of the docklet's own windows, whatever the host declares.
//
// A host that does not declare itself aware of the display's scale has its
// windows stretched by the system: blurry text and pictures. The docklet
// makes its top-level windows (sheets, dialogs, the popup menu, message
// boxes) aware per monitor (version 2) instead, by switching the calling
// thread's awareness around their creation and restoring it afterwards. The
// process's awareness is never changed. A window procedure then runs in its
// window's awareness, so whatever a Pelorin window opens from its own
// messages (the account editor from the settings sheet, a message box from a
// page) is made per monitor aware too. Where the system offers no thread
// awareness (before Windows 10 version 1607) or not version 2 (before 1703),
// the scope changes nothing and the windows are made as before.
//
// System dialogs that do not follow a change of scale (the colour dialog)
// are opened in a SystemDialogDpiScope, which gives them the system's scale:
// sharp on the main monitor, stretched by the system elsewhere.
#pragma once
#include <windows.h>

class DpiAwarenessScope {
  public:
    ~DpiAwarenessScope();
    DpiAwarenessScope(const DpiAwarenessScope&) = delete;
    DpiAwarenessScope& operator=(const DpiAwarenessScope&) = delete;

  protected:
    // context: one of the system's DPI_AWARENESS_CONTEXT values.
    explicit DpiAwarenessScope(HANDLE context);

  private:
    HANDLE previous_ = nullptr; // the thread's context before the scope, or none when unchanged
};

// Per monitor (version 2) for the windows made inside the scope.
class WindowDpiScope : public DpiAwarenessScope {
  public:
    WindowDpiScope();
};

// System aware for a system dialog opened inside the scope.
class SystemDialogDpiScope : public DpiAwarenessScope {
  public:
    SystemDialogDpiScope();
};
