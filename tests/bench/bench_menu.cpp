// How long the popup menu of 50 accounts takes to open: from the right click
// until the menu waits for the user (WM_ENTERIDLE to its owner), with
// "Show which computers answer" off, and on while every account's check is
// stuck at a loopback listener that never accepts. And the groups: the menu
// of 500 accounts in 40 groups beside 50 without, and Find's narrowing of the
// General page's list of 500.
#include "bench.h"
#include "checks/answer_checks.h"
#include "docklet/exports.h"
#include "ground/docklet.h"
#include "ground/text.h"
#include "loopback.h"
#include "seams_scope.h"
#include "store/account_defaults.h"
#include "test_support.h"
#include "ui/settings_sheet.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

LARGE_INTEGER g_clicked, g_idle;
bool g_open = false;

LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !g_open) {
        QueryPerformanceCounter(&g_idle);
        g_open = true;
        EndMenu();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// One right click whose menu is ended as soon as it is open; the time to
// open it in microseconds, or -1 when it never reported being open.
double OpenMenu(_DOCKLET_DATA& docklet) {
    g_open = false;
    QueryPerformanceCounter(&g_clicked);
    OnRightButtonClick(&docklet, nullptr, nullptr);
    if (!g_open)
        return -1;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (g_idle.QuadPart - g_clicked.QuadPart) * 1e6 / frequency.QuadPart;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// The rounds of one figure: the times of the menus that opened, and how many
// never reported being open, which are left out of the median.
struct MenuRounds {
    std::vector<double> opened;
    int failed = 0;
    void Add(double time) {
        if (time < 0)
            ++failed;
        else
            opened.push_back(time);
    }
};

// One figure's line: the median of the rounds that opened, marked when some
// did not.
void PrintRounds(const char* what, const MenuRounds& rounds) {
    if (rounds.opened.empty()) {
        printf("  %-36s    no figure: the menu never opened in %d rounds\n", what, rounds.failed);
        return;
    }
    printf("  %-36s %8.0f us (median of %u)", what, Median(rounds.opened),
           static_cast<unsigned>(rounds.opened.size()));
    if (rounds.failed)
        printf("  ! %d rounds left out: the menu never opened", rounds.failed);
    printf("\n");
}

HWND MakeMenuOwner() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = OwnerProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PelorinBenchMenuOwner";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, L"owner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                           windowClass.hInstance, nullptr);
}

// count accounts, spread over `groups` groups in turn (none with 0); nested,
// each group is the third level of a path ("Site 1\Rack 2\Group 5").
void AddAccounts(_DOCKLET_DATA& docklet, int count, int groups, bool nested = false) {
    for (int i = 0; i < count; ++i) {
        _ACCOUNT_DATA* account = CreateAccount();
        SetNewAccountDefaults(account);
        FormatText(account->AccountName, std::size(account->AccountName), L"Server %d of rack %d", i, i % 7);
        FormatText(account->ComputerName, std::size(account->ComputerName), L"srv%03d.example.test", i);
        if (groups > 0 && nested)
            FormatText(account->Group, std::size(account->Group), L"Site %d\\Rack %d\\Group %d", i % 4, i % 8,
                       i % groups);
        else if (groups > 0)
            FormatText(account->Group, std::size(account->Group), L"Group %d", i % groups);
        docklet.AccountList.Add(account);
    }
    docklet.AccountCount = docklet.AccountList.GetCount();
}

} // namespace

void bench::Groups() {
    _DOCKLET_DATA flat, grouped, nested;
    for (_DOCKLET_DATA* docklet : {&flat, &grouped, &nested}) {
        docklet->hwndDocklet = MakeMenuOwner();
        docklet->hInstance = test::PelorinDll();
        docklet->CurrentAccount = 0;
    }
    AddAccounts(flat, 50, 0);
    AddAccounts(grouped, 500, 40);
    AddAccounts(nested, 500, 40, true);
    MenuRounds flatTimes, groupedTimes, nestedTimes;
    for (int i = 0; i < 30; ++i) {
        ShowWindow(flat.hwndDocklet, SW_SHOWNOACTIVATE);
        SetForegroundWindow(flat.hwndDocklet);
        flatTimes.Add(OpenMenu(flat));
        ShowWindow(grouped.hwndDocklet, SW_SHOWNOACTIVATE);
        SetForegroundWindow(grouped.hwndDocklet);
        groupedTimes.Add(OpenMenu(grouped));
        ShowWindow(nested.hwndDocklet, SW_SHOWNOACTIVATE);
        SetForegroundWindow(nested.hwndDocklet);
        nestedTimes.Add(OpenMenu(nested));
    }
    printf("Popup menu, from the click until it waits for the user:\n");
    PrintRounds("50 accounts, no group", flatTimes);
    PrintRounds("500 accounts in 40 groups", groupedTimes);
    PrintRounds("500 accounts, 3 levels of groups", nestedTimes);

    // Find: the General page's list refilled as each character is typed.
    HWND list = CreateWindowExW(0, L"ListBox", L"", WS_POPUP | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 0, 0,
                                300, 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    printf("Find over the General page's list of 500 accounts in 40 groups, one refill:\n");
    for (const wchar_t* typed : {L"", L"s", L"srv1", L"group 3", L"RACK 6", L"nothing like it"}) {
        double time = MedianMicroseconds(30, [&] { FillAccountList(&grouped, list, 0, typed); });
        int shown = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        char label[64];
        FormatText(label, sizeof label, "\"%S\" (%d shown)", typed, shown);
        printf("  %-36s %8.0f us (median of 30)\n", label, time);
    }
    DestroyWindow(list);
    for (_DOCKLET_DATA* docklet : {&flat, &grouped, &nested}) {
        ReleaseAccounts(docklet);
        DestroyWindow(docklet->hwndDocklet);
    }
    devhost::ResetStates();
    devhost::ClearCalls();
}

void bench::Menu() {
    _DOCKLET_DATA docklet;
    docklet.hwndDocklet = MakeMenuOwner();
    docklet.hInstance = test::PelorinDll();
    docklet.CurrentAccount = 0;
    ShowWindow(docklet.hwndDocklet, SW_SHOWNOACTIVATE);
    SetForegroundWindow(docklet.hwndDocklet);

    test::LoopbackListener silent(test::LoopbackListener::kFull);
    if (!silent.Ready()) {
        printf("Popup menu: no loopback listener\n");
        return;
    }
    for (int i = 0; i < 50; ++i) {
        _ACCOUNT_DATA* account = CreateAccount();
        SetNewAccountDefaults(account);
        FormatText(account->AccountName, std::size(account->AccountName), L"Bench & menu %d", i);
        // Fifty entries of the one silent address, each written its own way
        // (trailing spaces the client and the check ignore).
        CopyText(account->ComputerName, (silent.Address() + std::wstring(i, L' ')).c_str());
        docklet.AccountList.Add(account);
    }
    docklet.AccountCount = docklet.AccountList.GetCount();

    MenuRounds off, pending, known;
    for (int i = 0; i < 30; ++i)
        off.Add(OpenMenu(docklet));
    // Checks wait a minute for their connects, so all stay pending.
    test::SeamsScope seams([&](Seams& s) {
        s.resolve = nullptr;
        s.answerTimeoutMs = 60000;
        s.answerRecheckMs = 60000;
    });
    docklet.ShowAnswering = 1;
    for (int i = 0; i < 30; ++i)
        pending.Add(OpenMenu(docklet));
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    StopAnswerChecks(&docklet);
    QueryPerformanceCounter(&end);

    // The same menu once every state is known (a closed port refuses at once).
    test::LoopbackListener closed(test::LoopbackListener::kClosed);
    for (int i = 0; i < 50; ++i)
        CopyText(docklet.AccountList[i]->ComputerName, (closed.Address() + std::wstring(i, L' ')).c_str());
    UpdateAnswerChecks(&docklet);
    test::PumpUntil(60000, [&] {
        for (int i = 0; i < 50; ++i)
            if (AnswerOf(&docklet, docklet.AccountList[i]) == Answer::kNotKnown)
                return false;
        return true;
    });
    for (int i = 0; i < 30; ++i)
        known.Add(OpenMenu(docklet));
    StopAnswerChecks(&docklet);

    printf("Popup menu of 50 accounts, from the click until it waits for the user:\n");
    PrintRounds("option off", off);
    PrintRounds("option on, every check pending", pending);
    PrintRounds("option on, every state known", known);
    printf("  OnDestroy's stop of %u pending checks %7.0f us\n", kChecksAtOnce,
           (end.QuadPart - start.QuadPart) * 1e6 / frequency.QuadPart);

    ReleaseAccounts(&docklet);
    devhost::ResetStates();
    devhost::ClearCalls();
    DestroyWindow(docklet.hwndDocklet);
}
