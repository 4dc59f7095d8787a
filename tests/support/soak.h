// The docklet's everyday work repeated: icon refreshes, popup menus, the
// settings sheet, the account editor and launches. The benchmark's soak runs
// long rounds and prints what the process holds around each; the soak test
// runs short ones and bounds the growth.
//
// Menus, the sheet and the editor run in the real Pelorin.dll on an instance
// made by OnCreate; icon refreshes and launches run the docklet's own code
// linked into the program, where the launch delays can be shortened (as the
// launch tests shorten them) and GDI+ is the program's own.
//
// A round can note the process's GDI objects after each of its cycles; the
// trend of those readings (GdiTrendOf) tells an object leaked per cycle from
// the caches Wine fills at its own pace.
#pragma once
#include <windows.h>

#include "sample_docklet.h"
#include "seams_scope.h"
#include "test_support.h"

#include <string>
#include <vector>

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

    // From the call on, the GDI objects after each completed cycle of any round
    // are noted (once the round's messages are handled), until taken.
    void NoteGdiObjects(bool on);
    std::vector<DWORD> TakeGdiReadings();

  private:
    void Cycled();

    bool noting_ = false;
    std::vector<DWORD> gdiReadings_;
    TempFolder folder_;
    TempFolder records_; // where the stand-in client records itself
    std::wstring oldRecords_;
    HWND window_ = nullptr;
    void* instance_ = nullptr; // in the DLL
    SampleDocklet local_;      // in this program
    SeamsScope seams_;
};

// The trend of GDI objects over cycles: before, the count before the first
// cycle, then one count after each cycle. A leak adds its objects in every
// cycle it leaks in; Wine's caches (the fonts and brushes of a sheet's pages,
// the icon caches) come in a few large steps whose place in the run moves
// with the machine's load, and a closed window's objects may go a moment
// late, which raises one reading and lowers the next. So the trend is the
// median of the per-cycle increases: steps in fewer than half the cycles and
// late releases leave it at 0, an object leaked in every cycle (or in every
// second one) brings it to 1 (or 0.5) whatever the caches do.
struct GdiTrend {
    double medianPerCycle = 0;
    long growth = 0;              // the last count less before
    int growingCycles = 0;        // the cycles after which the count was higher than before them
    std::string Describe() const; // for a failure's message
};
GdiTrend GdiTrendOf(DWORD before, const std::vector<DWORD>& afterEachCycle);
// The least median increase per cycle that counts as a leak.
constexpr double kLeakPerCycle = 0.5;

} // namespace test
