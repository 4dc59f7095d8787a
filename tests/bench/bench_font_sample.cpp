// The Font page's sample redrawn many times in the open settings sheet (each
// redraw hands the picture control a new bitmap): the process's private bytes
// and handles before and after, and the time of one redraw.
#include "bench.h"
#include "dialog_driver.h"
#include "docklet_exports.h"
#include "modal.h"
#include "process_usage.h"
#include "res/resource.h"
#include "test_support.h"

#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

// A slider move as the trackbar reports it: the sample is drawn again.
void MoveSlider(HWND page, int position) {
    HWND bar = GetDlgItem(page, IDC_FONT_ALPHA);
    SendMessageW(bar, TBM_SETPOS, TRUE, position);
    SendMessageW(page, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(bar));
}

} // namespace

void bench::FontSample() {
    const int kRedraws = 2000;
    test::TempFolder folder;
    std::wstring ini = folder.File(L"dock.ini");
    test::WriteBytes(ini, "[Docklet1]\r\nAccounts=1\r\nCurrentAccount=0\r\nA0-AccountName=One\r\n");
    HWND window = test::MakeDockletWindow();
    std::string path = test::Narrow(ini);
    void* instance =
        test::Exports().OnCreate(window, test::PelorinDll(), &path[0], const_cast<char*>("Docklet1"));
    test::ProcessUsage before, after, closed;
    double microseconds = 0;
    test::WhileModal<INT_PTR>([&] { return test::Exports().OnConfigure(instance); },
                              [&] {
                                  HWND sheet = test::WaitForDialog(L"Configure Pelorin");
                                  if (!sheet)
                                      return;
                                  test::SelectPage(sheet, 2);
                                  HWND page = test::CurrentPage(sheet);
                                  for (int i = 0; i < 50; ++i) // warm-up: fonts and caches made once
                                      MoveSlider(page, i);
                                  before = test::MeasureProcessUsage();
                                  int position = 0;
                                  microseconds = MedianMicroseconds(kRedraws, [&] {
                                      MoveSlider(page, position);
                                      position = (position + 1) % 256;
                                  });
                                  after = test::MeasureProcessUsage();
                                  test::PressCancel(sheet);
                                  test::WaitUntilGone(sheet);
                              });
    closed = test::MeasureProcessUsage();
    if (microseconds == 0)
        printf("Font page sample: FAILED, the settings sheet never showed\n");
    else
        printf("Font page sample, %d redraws in the open sheet (%.0f us each, median):\n", kRedraws,
               microseconds);
    printf("  private bytes %10lu -> %10lu  (%+ld KB; %lu after the sheet closed)\n",
           static_cast<unsigned long>(before.privateBytes), static_cast<unsigned long>(after.privateBytes),
           static_cast<long>((static_cast<long long>(after.privateBytes) - before.privateBytes) / 1024),
           static_cast<unsigned long>(closed.privateBytes));
    printf("  handles       %10lu -> %10lu\n", before.handles, after.handles);
    printf("  GDI objects   %10lu -> %10lu  (0 where they cannot be counted)\n", before.gdiObjects,
           after.gdiObjects);
    printf("  (a sample bitmap is %d KB: one kept per redraw would add %d KB)\n", 150 * 60 * 4 / 1024,
           kRedraws * 150 * 60 * 4 / 1024);
    test::Exports().OnDestroy(instance, window);
    devhost::ResetStates();
    DestroyWindow(window);
}
