// The development host's screenshot script: every window a docklet opens,
// opened the way the dock opens it, captured and closed again. A window that
// does not come within its wait is left out; every wait is bounded.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace devhost {

// What the script drives: one icon of the host and the docklet's calls on it.
struct SnapshotTarget {
    std::wstring name;               // the docklet's name (OnGetInformation), which its captions show
    HWND icon = nullptr;             // the icon window, which passes a left click to the docklet
    LPARAM clickPoint = 0;           // where on the icon the left click lands
    std::function<void()> about;     // the docklet's OnAbout on the icon's instance, if it has one
    std::function<void()> configure; // OnConfigure likewise
    bool leftClick = false;          // whether the docklet takes left clicks
    HWND menuIcon = nullptr;         // the icon whose popup menu is taken (a right click), if any
    bool menuIconSigns = false;      // whether that icon's settings name a signing certificate
    std::vector<std::wstring> drops; // files dropped on the settings sheet's first page (--drop)
};

// Writes about.png, settings-<page>.png, editor-<page>.png,
// advanced-display.png, choose-monitors.png, gateway-settings.png, session.png, menu.png (the
// menu icon's popup menu while a session of its current account runs, when clients come at all),
// menu-groups.png (that menu with its first group's submenu open), connect-to.png, connect-to-computer.png (a
// computer typed in), review.png (the review before the menu icon's first signed launch, when it signs) and,
// with drops, import-summary.png and settings-imported.png (and import-review.png before them
// when the instance signs) into folder, each listed in its
// windows.txt. A modal window is driven from a second thread while the docklet's call runs.
void SnapshotWindows(const SnapshotTarget& target, const std::wstring& folder);

} // namespace devhost
