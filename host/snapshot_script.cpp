// The development host's screenshot script; see snapshot_script.h.
#include "snapshot_script.h"
#include "window_shots.h"

#include <prsht.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <wincred.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace devhost {
namespace {

// The bounds: the wait for each window of the docklet, for the Remote Desktop
// client's window (a program of its own, started after the docklet's launch
// delay), and for a window to close.
const DWORD kWindowWaitMs = 5000;
const DWORD kSessionWaitMs = 60000;
const DWORD kCloseWaitMs = 3000;
// The General page's button that opens the connection editor for a new account.
const int kAddAccountButton = 1008;
const int kAdvancedDisplayButton = 1066; // "Advanced options..." on the editor's Display page
const int kMultimonBox = 1300;           // "Use all my monitors for the remote session" (Display page)
const int kChooseMonitorsButton = 1301;  // "Choose Monitors..." (Display page)
const int kQuietSetupButton = 1210;      // "Set up quiet connections..." (Connection Files page)
const int kGatewayButton = 1332;         // "Gateway..." (Advanced page)
const int kProtectSignInList = 1338;     // "Protect my sign-in:" (Advanced page)
const int kGatewayUse = 1321;            // "Use this gateway:" in Gateway Settings
const int kGatewayAddress = 1322;
const int kConnectToBox = 1350;     // the box of Connect to
const int kComputerBox = 1018;      // "Computer Name:" on the editor's General page
const int kImportButton = 1080;     // "Import..." (General page of the settings sheet)
const UINT kImportFindEntry = 1498; // "Find Connections on This Computer..." in its menu
// The computer whose sign-in Windows keeps in the editor's screenshot of it.
const wchar_t kSavedSignInComputer[] = L"files.example.test";

bool IsMenuWindow(HWND window) {
    wchar_t name[16] = L"";
    GetClassNameW(window, name, 16);
    return wcscmp(name, L"#32768") == 0;
}

void PostKeys(HWND window, std::initializer_list<WPARAM> keys, int downs = 0) {
    for (int i = 0; i < downs; ++i) {
        PostMessageW(window, WM_KEYDOWN, VK_DOWN, 1);
        PostMessageW(window, WM_KEYUP, VK_DOWN, 0xC0000001);
    }
    for (WPARAM key : keys) {
        PostMessageW(window, WM_KEYDOWN, key, 1);
        PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    }
}

// How many presses of the down key reach the first entry of the shown menu
// that fits (separators are passed over), or -1 when none does.
int DownsTo(HWND menuWindow, const std::function<bool(HMENU, int)>& fits) {
    DWORD_PTR handle = 0;
    if (!SendMessageTimeoutW(menuWindow, MN_GETHMENU, 0, 0, SMTO_NORMAL, kCloseWaitMs, &handle) || !handle)
        return -1;
    HMENU menu = reinterpret_cast<HMENU>(handle);
    int downs = 0;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)
            continue;
        ++downs;
        if (fits(menu, i))
            return downs;
    }
    return -1;
}

// The About dialog, while the docklet's OnAbout runs.
void ShootAbout(ShotFolder& shots, const SnapshotTarget& target, HANDLE returned) {
    HWND about = WaitForCaption(L"About " + target.name, kWindowWaitMs, returned);
    if (!about)
        return;
    shots.Capture(about, L"about.png");
    CloseWindowAndWait(about, WM_COMMAND, IDOK, kCloseWaitMs);
}

// Drop data as the shell hands it to a window: DROPFILES, then the wide paths.
HGLOBAL MakeDrop(const std::vector<std::wstring>& paths) {
    std::wstring list;
    for (const std::wstring& path : paths)
        list += path + L'\0';
    list += L'\0';
    HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    if (auto* header = drop ? static_cast<DROPFILES*>(GlobalLock(drop)) : nullptr) {
        header->pFiles = sizeof(DROPFILES);
        header->fWide = TRUE;
        memcpy(header + 1, list.data(), list.size() * sizeof(wchar_t));
        GlobalUnlock(drop);
    }
    return drop;
}

// The dropped files on the sheet's first page; the message the docklet then
// shows, if any, and the page afterwards. The receiver frees the drop.
void ShootDrop(ShotFolder& shots, const SnapshotTarget& target, HWND sheet, HANDLE returned) {
    DWORD_PTR page = 0;
    SendMessageTimeoutW(sheet, PSM_SETCURSEL, 0, 0, SMTO_NORMAL, kCloseWaitMs, nullptr);
    SendMessageTimeoutW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_NORMAL, kCloseWaitMs, &page);
    HGLOBAL drop = page ? MakeDrop(target.drops) : nullptr;
    if (!drop ||
        !PostMessageW(reinterpret_cast<HWND>(page), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
        if (drop)
            GlobalFree(drop);
        return;
    }
    auto ownedBySheet = [&](HWND window) { return window != sheet && GetWindow(window, GW_OWNER) == sheet; };
    HWND message = WaitForWindow(ownedBySheet, kWindowWaitMs, returned);
    // A docklet that signs first shows what the accounts will do; they are added.
    if (message && CaptionOf(message) == L"Review Imported Connections") {
        shots.Capture(message, L"import-review.png");
        CloseWindowAndWait(message, WM_COMMAND, IDOK, kCloseWaitMs);
        message = WaitForWindow(ownedBySheet, kWindowWaitMs, returned);
    }
    if (message) {
        shots.Capture(message, L"import-summary.png");
        CloseWindowAndWait(message, WM_COMMAND, IDOK, kCloseWaitMs);
    }
    shots.Capture(sheet, L"settings-imported.png");
}

// The Advanced Display Settings dialog that the editor's Display page opens.
void ShootAdvancedDisplay(ShotFolder& shots, HWND editor, HANDLE returned) {
    if (!ClickSheetControl(editor, kAdvancedDisplayButton))
        return;
    if (HWND dialog = WaitForCaption(L"Advanced Display Settings", kWindowWaitMs, returned)) {
        shots.Capture(dialog, L"advanced-display.png");
        CloseWindowAndWait(dialog, WM_COMMAND, IDCANCEL, kCloseWaitMs);
    }
}

// The Choose Monitors dialog, once the Display page uses several monitors.
void ShootChooseMonitors(ShotFolder& shots, HWND editor, HANDLE returned) {
    if (!ClickSheetControl(editor, kMultimonBox) || !ClickSheetControl(editor, kChooseMonitorsButton))
        return;
    if (HWND dialog = WaitForCaption(L"Choose Monitors", kWindowWaitMs, returned)) {
        shots.Capture(dialog, L"choose-monitors.png");
        CloseWindowAndWait(dialog, WM_COMMAND, IDCANCEL, kCloseWaitMs);
    }
}

// The Gateway Settings dialog that the Advanced page opens, with a gateway chosen.
void ShootGateway(ShotFolder& shots, HWND editor, HANDLE returned) {
    if (!ClickSheetControl(editor, kGatewayButton))
        return;
    if (HWND dialog = WaitForCaption(L"Gateway Settings", kWindowWaitMs, returned)) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(GetDlgItem(dialog, kGatewayUse), BM_CLICK, 0, 0, SMTO_NORMAL, kCloseWaitMs,
                            &ignored);
        SendMessageTimeoutW(GetDlgItem(dialog, kGatewayAddress), WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(L"gateway.example.test"), SMTO_NORMAL, kCloseWaitMs,
                            &ignored);
        shots.Capture(dialog, L"gateway-settings.png");
        CloseWindowAndWait(dialog, WM_COMMAND, IDCANCEL, kCloseWaitMs);
    }
}

// The explanation that "Set up quiet connections..." shows before its first
// step, closed with Cancel so that no step runs.
void ShootQuietSetup(ShotFolder& shots, HWND sheet, HANDLE returned) {
    if (!ClickSheetControl(sheet, kQuietSetupButton))
        return;
    if (HWND dialog = WaitForCaption(L"Set Up Quiet Connections", kWindowWaitMs, returned)) {
        shots.Capture(dialog, L"quiet-setup.png");
        CloseWindowAndWait(dialog, WM_COMMAND, IDCANCEL, kCloseWaitMs);
    }
}

// The Advanced page with Remote Credential Guard chosen, and the line under
// the choice saying what it needs.
void ShootProtectedSignIn(ShotFolder& shots, HWND editor) {
    if (ChooseSheetListEntry(editor, kProtectSignInList, 1))
        shots.Capture(editor, L"editor-Advanced-protected.png");
}

// The editor's General page naming the sign-in Windows keeps for the computer
// typed in its box: a credential of the demo's own prefix, as the Remote
// Desktop client saves one, written for the shot and deleted after it.
void ShootSavedSignIn(ShotFolder& shots, HWND editor) {
    std::wstring target = std::wstring(L"TERMSRV/") + kSavedSignInComputer;
    wchar_t user[] = L"CONTOSO\\ann";
    BYTE secret[] = {'d', 'e', 'm', 'o'};
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_DOMAIN_PASSWORD;
    credential.TargetName = &target[0];
    credential.UserName = user;
    credential.CredentialBlob = secret;
    credential.CredentialBlobSize = sizeof secret;
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!CredWriteW(&credential, 0))
        return;
    if (HWND box = ShowSheetControl(editor, kComputerBox)) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kSavedSignInComputer), SMTO_NORMAL,
                            kCloseWaitMs, &ignored);
        shots.Capture(editor, L"editor-saved-sign-in.png");
    }
    CredDeleteW(target.c_str(), CRED_TYPE_DOMAIN_PASSWORD, 0);
}

// Import... and "Find Connections on This Computer...": the dialog of the
// lists found in the demo prefix's usual places, then the report of their
// import, with the question about accounts already listed answered No should
// it come. The sheet is cancelled afterwards, so the imported accounts stay
// in its copy only.
void ShootFoundSources(ShotFolder& shots, HWND sheet, HANDLE returned) {
    if (!ClickSheetControl(sheet, kImportButton))
        return;
    HWND menu = WaitForWindow(IsMenuWindow, kWindowWaitMs, returned);
    if (!menu)
        return;
    int downs = DownsTo(menu, [](HMENU entries, int position) {
        return GetMenuItemID(entries, position) == kImportFindEntry;
    });
    if (downs < 0) {
        PostKeys(menu, {VK_ESCAPE});
        return;
    }
    PostKeys(menu, {VK_RETURN}, downs);
    auto report = [&](HWND window) {
        return window != sheet && GetWindow(window, GW_OWNER) == sheet &&
               CaptionOf(window) == L"Import Connections";
    };
    // Where nothing is found (a host without the demo's sources), a message
    // says so instead of the dialog.
    HWND dialog = WaitForWindow(
        [&](HWND window) { return CaptionOf(window) == L"Connections on This Computer" || report(window); },
        kSessionWaitMs, returned);
    if (!dialog)
        return;
    if (report(dialog)) {
        CloseWindowAndWait(dialog, WM_COMMAND, IDOK, kCloseWaitMs);
        return;
    }
    shots.Capture(dialog, L"found-sources.png");
    CloseWindowAndWait(dialog, WM_COMMAND, IDOK, kCloseWaitMs);
    for (int asked = 0; asked < 2; ++asked) {
        HWND message = WaitForWindow(report, kSessionWaitMs, returned);
        if (!message)
            return;
        // The question has Yes and No; the report has only OK.
        if (GetDlgItem(message, IDNO)) {
            CloseWindowAndWait(message, WM_COMMAND, IDNO, kCloseWaitMs);
            continue;
        }
        shots.Capture(message, L"import-report.png");
        CloseWindowAndWait(message, WM_COMMAND, IDOK, kCloseWaitMs);
        return;
    }
}

// Every page of the settings sheet, while the docklet's OnConfigure runs, and
// every page of the connection editor that the sheet's Add button opens.
void ShootSettings(ShotFolder& shots, const SnapshotTarget& target, HANDLE returned) {
    HWND sheet = WaitForCaption(L"Configure " + target.name, kWindowWaitMs, returned);
    if (!sheet)
        return;
    shots.CaptureSheetPages(sheet, L"settings");
    ShootQuietSetup(shots, sheet, returned);
    if (ClickSheetControl(sheet, kAddAccountButton))
        if (HWND editor = WaitForCaption(L"Connection Settings", kWindowWaitMs, returned)) {
            shots.CaptureSheetPages(editor, L"editor");
            ShootAdvancedDisplay(shots, editor, returned);
            ShootChooseMonitors(shots, editor, returned);
            ShootGateway(shots, editor, returned);
            ShootProtectedSignIn(shots, editor);
            ShootSavedSignIn(shots, editor);
            CloseWindowAndWait(editor, PSM_PRESSBUTTON, PSBTN_CANCEL, kCloseWaitMs);
        }
    if (!target.drops.empty())
        ShootDrop(shots, target, sheet, returned);
    ShootFoundSources(shots, sheet, returned);
    CloseWindowAndWait(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, kCloseWaitMs);
}

// The programs this process has started that still run.
std::vector<DWORD> ChildProcesses() {
    std::vector<DWORD> children;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return children;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ParentProcessID == GetCurrentProcessId())
            children.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return children;
}

// A left click on icon and the Remote Desktop client's window it brings: a
// top-level window of the program the click started, or null when none came.
// process receives the program's handle (null when none started).
HWND StartSession(HWND icon, LPARAM clickPoint, HANDLE& process) {
    process = nullptr;
    std::vector<DWORD> before = ChildProcesses();
    SendMessageW(icon, WM_LBUTTONUP, 0, clickPoint);
    DWORD start = GetTickCount(), client = 0;
    while (!client && GetTickCount() - start < kSessionWaitMs) {
        for (DWORD child : ChildProcesses())
            if (std::find(before.begin(), before.end(), child) == before.end())
                client = child;
        if (!client)
            Pause(100);
    }
    if (!client)
        return nullptr;
    process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, client);
    DWORD elapsed = GetTickCount() - start;
    return WaitForWindow(
        [&](HWND window) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            return owner == client && !CaptionOf(window).empty();
        },
        elapsed < kSessionWaitMs ? kSessionWaitMs - elapsed : 0);
}

// Closes the client's window; the program is ended should it outlive the
// wait, so that no client is left behind.
void EndSession(HWND session, HANDLE process) {
    if (session)
        CloseWindowAndWait(session, WM_CLOSE, 0, kCloseWaitMs);
    if (process) {
        if (WaitForSingleObject(process, kCloseWaitMs) == WAIT_TIMEOUT)
            TerminateProcess(process, 1);
        CloseHandle(process);
    }
}

// The Remote Desktop client's window after a left click on the icon; false
// when no client came.
bool ShootSession(ShotFolder& shots, const SnapshotTarget& target) {
    HANDLE process = nullptr;
    HWND session = StartSession(target.icon, target.clickPoint, process);
    if (session)
        shots.Capture(session, L"session.png");
    EndSession(session, process);
    return session != nullptr;
}

BOOL CALLBACK CollectMenuWindow(HWND window, LPARAM found) {
    auto* windows = reinterpret_cast<std::vector<HWND>*>(found);
    if (IsWindowVisible(window) && IsMenuWindow(window))
        windows->insert(windows->begin(), window); // from the top down: the submenu comes first
    return TRUE;
}

// The popup menu windows that show, the menu first and its open submenu
// after it, or none.
std::vector<HWND> MenuWindows() {
    std::vector<HWND> windows;
    EnumWindows(CollectMenuWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

bool IsGroupEntry(HMENU menu, int position) {
    return GetSubMenu(menu, position) != nullptr;
}

bool IsConnectToEntry(HMENU menu, int position) {
    wchar_t text[32] = L"";
    GetMenuStringW(menu, static_cast<UINT>(position), text, 32, MF_BYPOSITION);
    return wcscmp(text, L"Connect to...") == 0;
}

// Waits until at least count popup menu windows show; gives those that show.
std::vector<HWND> WaitForMenuWindows(size_t count) {
    DWORD start = GetTickCount();
    while (MenuWindows().size() < count && GetTickCount() - start < kWindowWaitMs)
        Pause(50);
    return MenuWindows();
}

// The popup menu of a right click on the menu icon, while the session of its
// current account runs when clients come at all; then, when it has groups,
// the same menu with the submenu of its first group open, and when that
// submenu holds a group, with that group's submenu open too. The menu opens
// at the pointer, put near the screen's left edge for it, so that each
// submenu opens to the right of its menu.
void ShootMenu(ShotFolder& shots, const SnapshotTarget& target, bool withSession, HWND session = nullptr,
               HANDLE process = nullptr) {
    if (withSession && !process)
        session = StartSession(target.menuIcon, target.clickPoint, process);
    POINT pointer{};
    GetCursorPos(&pointer);
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) / 16, pointer.y);
    WhileModal([&] { SendMessageW(target.menuIcon, WM_RBUTTONUP, 0, target.clickPoint); },
               [&](HANDLE returned) {
                   HWND menu = WaitForWindow(IsMenuWindow, kWindowWaitMs, returned);
                   if (!menu)
                       return;
                   shots.Capture(menu, L"menu.png", false);
                   int downs = DownsTo(menu, IsGroupEntry);
                   if (downs > 0) {
                       PostKeys(menu, {VK_RIGHT}, downs);
                       std::vector<HWND> open = WaitForMenuWindows(2);
                       if (open.size() >= 2) {
                           shots.CaptureTogether(open, L"menu-groups.png");
                           // The submenu opens on its first entry.
                           int inner = DownsTo(open[1], IsGroupEntry);
                           if (inner > 0) {
                               PostKeys(menu, {VK_RIGHT}, inner - 1);
                               open = WaitForMenuWindows(3);
                               if (open.size() >= 3)
                                   shots.CaptureTogether(open, L"menu-nested-groups.png");
                           }
                       }
                   }
                   PostKeys(menu, {VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
               });
    SetCursorPos(pointer.x, pointer.y);
    EndSession(session, process);
}

// The review before the first signed launch of the menu icon, whose
// settings were written before records of reviews: captured, then accepted
// with Sign and Connect; the session it starts is the one the menu shows
// (session and process receive it, null when none came).
void ShootReview(ShotFolder& shots, const SnapshotTarget& target, HWND& session, HANDLE& process) {
    WhileModal([&] { session = StartSession(target.menuIcon, target.clickPoint, process); },
               [&](HANDLE returned) {
                   HWND review = WaitForCaption(L"Review Connections to Sign", kWindowWaitMs, returned);
                   if (!review)
                       return;
                   shots.Capture(review, L"review.png");
                   CloseWindowAndWait(review, WM_COMMAND, IDOK, kCloseWaitMs);
               });
}

// Connect to..., found in the menu icon's menu by its text, with the first
// letter of one of the demo's account names typed, then with a computer
// typed that no account names.
void ShootConnectTo(ShotFolder& shots, const SnapshotTarget& target) {
    WhileModal([&] { SendMessageW(target.menuIcon, WM_RBUTTONUP, 0, target.clickPoint); },
               [&](HANDLE returned) {
                   HWND menu = WaitForWindow(IsMenuWindow, kWindowWaitMs, returned);
                   if (!menu)
                       return;
                   int downs = DownsTo(menu, IsConnectToEntry);
                   if (downs < 0) {
                       PostKeys(menu, {VK_ESCAPE});
                       return;
                   }
                   PostKeys(menu, {VK_RETURN}, downs);
                   HWND dialog = WaitForCaption(L"Connect to", kWindowWaitMs, returned);
                   if (!dialog)
                       return;
                   DWORD_PTR ignored = 0;
                   SendMessageTimeoutW(GetDlgItem(dialog, kConnectToBox), WM_CHAR, L'R', 1, SMTO_NORMAL,
                                       kCloseWaitMs, &ignored);
                   shots.Capture(dialog, L"connect-to.png");
                   // A computer typed in, which no account names: the line says what goes to it.
                   HWND box = GetDlgItem(dialog, kConnectToBox);
                   SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""), SMTO_NORMAL,
                                       kCloseWaitMs, &ignored);
                   for (wchar_t c : std::wstring(L"newbox.example.test:3390"))
                       SendMessageTimeoutW(box, WM_CHAR, c, 1, SMTO_NORMAL, kCloseWaitMs, &ignored);
                   shots.Capture(dialog, L"connect-to-computer.png");
                   CloseWindowAndWait(dialog, WM_COMMAND, IDCANCEL, kCloseWaitMs);
               });
}

} // namespace

void SnapshotWindows(const SnapshotTarget& target, const std::wstring& folder) {
    ShotFolder shots(folder);
    if (target.about)
        WhileModal(target.about, [&](HANDLE returned) { ShootAbout(shots, target, returned); });
    if (target.configure)
        WhileModal(target.configure, [&](HANDLE returned) { ShootSettings(shots, target, returned); });
    bool sessions = target.leftClick && ShootSession(shots, target);
    if (target.menuIcon) {
        HWND session = nullptr;
        HANDLE process = nullptr;
        if (target.leftClick && target.menuIconSigns)
            ShootReview(shots, target, session, process);
        ShootMenu(shots, target, sessions, session, process);
        ShootConnectTo(shots, target);
    }
}

} // namespace devhost
