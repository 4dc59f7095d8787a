// Screenshots of the windows a docklet opens, for the development host's
// snapshot: windows found by caption or by a test of their own, captured from
// the screen with their frame and caption as Windows draws them, written as
// PNG. Every wait is bounded.
#pragma once
#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace devhost {

// GDI+'s encoder for a MIME type ("image/png"); false when it has none.
bool EncoderFor(const wchar_t* mime, CLSID* clsid);

// Waits ms while handling this thread's messages.
void Pause(DWORD ms);

// Waits up to ms for a visible top-level window that match accepts, handling
// this thread's messages meanwhile. Gives up early, returning null, once the
// event stop (when given) is set.
HWND WaitForWindow(const std::function<bool(HWND)>& match, DWORD ms, HANDLE stop = nullptr);
// A window's caption, read without a message to the window's thread.
std::wstring CaptionOf(HWND window);
// The same for a window whose caption begins with prefix.
HWND WaitForCaption(const std::wstring& prefix, DWORD ms, HANDLE stop = nullptr);
// Posts message to window and waits up to ms for the window to go; if it has
// not, posts WM_CLOSE and waits as long again. True once the window is gone.
bool CloseWindowAndWait(HWND window, UINT message, WPARAM wParam, DWORD ms);

// Where the screenshots go: a folder, and an index (windows.txt in it, begun
// afresh) with one line per picture: "file|width|height|caption".
class ShotFolder {
  public:
    explicit ShotFolder(std::wstring folder);
    // Activates window, brings it to the top, lets it paint, and writes what
    // the screen shows of it, frame and caption included, to name (a file
    // name in the folder). A popup menu is taken without activate: it would
    // close as another window took the foreground.
    bool Capture(HWND window, const std::wstring& name, bool activate = true);
    // What the screen shows of several windows together (a menu and its open
    // submenu), without activating any, into one picture of the rectangle
    // that holds them all; the index names the first one's caption.
    bool CaptureTogether(const std::vector<HWND>& windows, const std::wstring& name);
    // Every page of a property sheet in turn: selects its tab, lets it paint
    // and captures the sheet as "<prefix>-<tab text>.png". Returns the number
    // of pages written; the sheet is left on its last page.
    int CaptureSheetPages(HWND sheet, const std::wstring& prefix);

  private:
    bool Write(HWND window, RECT rect, const std::wstring& name);
    std::wstring folder_;
    std::set<std::wstring> listed_; // names already in windows.txt
};

// Shows the page of sheet that holds the control id and returns the control;
// null when no page of the sheet has it.
HWND ShowSheetControl(HWND sheet, int id);
// Shows the page of sheet that holds the control id and clicks the control
// (the click is posted, so a modal window it opens does not block the caller).
// False when no page of the sheet has the control.
bool ClickSheetControl(HWND sheet, int id);

// Runs open() here, a call that returns once the modal window it shows has
// closed, while drive() runs on a second thread. drive() gets an event that
// is set as soon as open() has returned, so it stops waiting for a window
// that never came.
void WhileModal(const std::function<void()>& open, const std::function<void(HANDLE returned)>& drive);

} // namespace devhost
