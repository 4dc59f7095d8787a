// The docklet's everyday work repeated: icon refreshes, popup menus, the
// settings sheet, the account editor and launches. The benchmark's soak runs
// long rounds and prints what the process holds around each; the soak test
// runs short ones and bounds the growth.
//
// Menus, the sheet and the editor run in the real Pelorin.dll on an instance
// made by OnCreate; icon refreshes and launches run the docklet's own code
// linked into the program, where the launch delays can be shortened (100 and
// 400 ms, as the launch tests use) and GDI+ is the program's own.
#pragma once
#include <windows.h>

#include "sample_docklet.h"
#include "test_support.h"

#include <string>

namespace test {

class Soak {
  public:
    Soak();
    ~Soak();
    Soak(const Soak&) = delete;
    Soak& operator=(const Soak&) = delete;

    // Each returns the cycles that completed (a window that never came ends
    // the round early).
    int IconRefreshes(int cycles);  // RefreshDockIcon with an account selected; overlays received
    int MenuOpens(int cycles);      // OnRightButtonClick, dismissed with Escape
    int SettingsSheets(int cycles); // OnConfigure, every page shown, cancelled
    int AccountEditors(int cycles); // OnConfigure, Add on the General page, editor and sheet cancelled
    int Launches(int cycles);       // a click that starts the stand-in client, which is then ended

  private:
    TempFolder folder_;
    TempFolder records_; // where the stand-in client records itself
    std::wstring oldRecords_;
    HWND window_ = nullptr;
    void* instance_ = nullptr; // in the DLL
    SampleDocklet local_;      // in this program
};

} // namespace test
