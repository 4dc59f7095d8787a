// Common controls version 6 for every dialog, sheet, message box and menu the
// docklet opens. The host's own manifest may ask for the old controls, so the
// docklet enters the activation context of its own manifest (a resource of
// the library) around each of them; windows made inside the scope, nested
// modal loops included, take their control classes from it.
#pragma once
#include <windows.h>

class VisualStylesScope {
  public:
    // module: the library whose manifest resource names common controls 6.
    // Without such a resource the scope activates nothing.
    explicit VisualStylesScope(HINSTANCE module);
    ~VisualStylesScope();
    VisualStylesScope(const VisualStylesScope&) = delete;
    VisualStylesScope& operator=(const VisualStylesScope&) = delete;

  private:
    ULONG_PTR cookie_ = 0;
    bool active_ = false;
};
