// The development dock host's side of the ten host services, its gate on the
// docklet's traffic, and the record of every call. The dev host program and
// the test programs link this, so the docklet finds the services by name in
// whichever program loaded it (Pelorin.dll and the docklet's code linked into
// a test program alike).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace Gdiplus {
class Image;
}

namespace devhost {

struct HostCall {
    std::string name; // the service, e.g. "DockletSetLabel"
    HWND hwnd;        // its window argument (null for DockletLoadGDIPlusImage)
    std::string text; // its text argument, if any
    long long value;  // its number argument (lock flag, overlay take-over flag, remove flag)
    DWORD thread;     // the calling thread
    int awareness;    // the calling thread's awareness of the display's scale during the call
                      // (DPI_AWARENESS: 0 unaware, 1 system, 2 per monitor); -1 where the system has none
};

// What the host shows for one docklet window.
struct IconState {
    std::string label;
    std::string image;
    Gdiplus::Image* overlay = nullptr; // owned by the host
    bool mouseLocked = false;
    int attentionCount = 0;
    bool removed = false;
};

std::vector<HostCall> Calls();
std::vector<HostCall> CallsNamed(const char* name);
void ClearCalls();
// Also writes each call as a line "name|hwnd|text|value" to this file (empty: none).
void SetRecordFile(const std::wstring& path);

// A copy of the state (the overlay pointer stays the host's).
IconState StateOf(HWND hwnd);
// Deletes the overlays the host holds and forgets a scripted browse answer.
void ResetStates();

// Folders handed out; defaults: the program's folder and ".\Docklets\Pelorin\".
void SetRootFolder(const std::string& folder);
void SetRelativeFolder(const std::string& folder);
std::string RootFolder();
// The folder of the running program, with its backslash.
std::wstring ProgramFolder();
std::string RelativeFolder();

// Scripted answer of DockletBrowseForImage; without one the host shows a file dialog.
void SetBrowseAnswer(bool chosen, const std::string& image);

// The development host keeps the docklet's traffic on the machine: its
// DevHostMayReach lets a name query or a packet go only to "localhost" or a
// numeric loopback address (127.0.0.0/8, ::1) and notes every other
// destination asked for, oldest first. Taking them forgets them.
std::vector<std::string> RefusedDestinations();
std::vector<std::string> TakeRefusedDestinations();

// Called (on the calling thread) after any service changed what an icon shows.
void SetChangeListener(void (*listener)(HWND));

} // namespace devhost
