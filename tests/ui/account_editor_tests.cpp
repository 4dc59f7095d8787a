// The account editor "Connection Settings" through OnConfigure of the real
// DLL: each page's load and store rules, the password's limit, and one
// account added from the dock's menu up to the connection file a left click
// hands to the client. The General page's password buffers are searched for
// with the page run on the test's thread. The Advanced Display and Choose
// Monitors dialogs have their own files.
#include "account_builder.h"
#include "account_editor_support.h"
#include "docklet_exports.h"
#include "fed_monitors.h"
#include "ground/account.h"
#include "ground/monitors.h"
#include "rdp/connection_file.h"
#include "res/resource.h"
#include "store/account_defaults.h"
#include "store/password.h"
#include "ui/account_editor.h"
#include "ui/advanced_display_dialog.h"
#include "ui/choose_monitors_dialog.h"
#include "ui/edit_result.h"
#include "ui_support.h"

#include <commctrl.h>
#include <shlobj.h>

#include <climits>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace {

using test::ConfiguredDocklet;
using namespace editor_test;

TEST_F(AccountEditor, ShowsSixPagesInOrder) {
    EditEach({{}}, [&](size_t, HWND editor) {
        EXPECT_EQ(test::TabTitles(editor),
                  (std::vector<std::wstring>{L"General", L"Display", L"Local Resources", L"Programs",
                                             L"Experience", L"Advanced"}));
        EXPECT_EQ(GetWindowLongW(editor, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0) << "no help button";
        test::PressCancel(editor);
    });
}

TEST_F(AccountEditor, PortTextBecomesANumberOr33389) {
    struct Case {
        const wchar_t* typed;
        int stored;
    };
    const Case cases[] = {{L"3389", 3389}, {L"0", 0},         {L"", 33389},    {L"abc", 33389},
                          {L"-1", 33389},  {L"70000", 70000}, {L" 443 ", 443}, {L"12ab", 33389}};
    std::vector<std::vector<std::string>> keys(std::size(cases), {"Port=1234"});
    EditEach(keys, [&](size_t i, HWND editor) {
        test::SetText(test::CurrentPage(editor), IDC_ACCOUNT_PORT, cases[i].typed);
        test::PressOk(editor);
    });
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Saved(i, L"Port"), cases[i].stored) << "typed \"" << test::Narrow(cases[i].typed) << "\"";
}

TEST_F(AccountEditor, CancelAfterLeavingAPageKeepsTheAccountAsItWas) {
    // Leaving General sets the outcome to accepted; Cancel must turn it back.
    EditEach({{"Port=3390"}}, [&](size_t, HWND editor) {
        HWND general = test::CurrentPage(editor);
        test::SetText(general, IDC_ACCOUNT_NAME, L"Renamed");
        test::SetText(general, IDC_ACCOUNT_PORT, L"4000");
        Show(editor, kDisplay);
        Show(editor, kExperience);
        test::PressCancel(editor);
    });
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A0"}));
    EXPECT_EQ(Saved(0, L"Port"), 3390);
}

TEST_F(AccountEditor, AddCancelledAfterLeavingAPageAddsNothing) {
    WriteAccounts({"A"}, 0);
    Create();
    Configure([&](HWND sheet) {
        HWND general = test::CurrentPage(sheet);
        EXPECT_TRUE(InEditor(general, IDC_ADD_ACCOUNT, [&](HWND editor) {
            test::SetText(test::CurrentPage(editor), IDC_ACCOUNT_NAME, L"Not added");
            Show(editor, kPrograms);
            test::PressCancel(editor);
        }));
        test::PressOk(sheet);
    });
    EXPECT_EQ(SavedAccounts(), (std::vector<std::wstring>{L"A"}));
}

// The password a stored text stands for.
std::wstring StoredPassword(const std::wstring& hash) {
    WipedBuffer<wchar_t, kPasswordChars> plain;
    UnprotectPassword(plain.data, hash.c_str());
    return plain.data;
}

TEST_F(AccountEditor, PasswordKeeps64Characters) {
    std::wstring typed;
    for (int i = 0; i < 70; ++i)
        typed += static_cast<wchar_t>(L"Qz7#kP"[i % 6] + (i / 6) % 3);
    const std::wstring kept = typed.substr(0, 64);
    enum How { Typed, Pasted, Cleared, Untouched };
    const How hows[] = {Typed, Pasted, Cleared, Untouched};
    std::vector<std::vector<std::string>> keys(std::size(hows));
    bool limited = false;
    EditEach(keys, [&](size_t i, HWND editor) {
        HWND general = test::CurrentPage(editor);
        switch (hows[i]) {
        case Typed:
            limited = SendDlgItemMessageW(general, IDC_ACCOUNT_PASSWORD, EM_GETLIMITTEXT, 0, 0) == 64;
            Type(general, IDC_ACCOUNT_PASSWORD, typed);
            break;
        case Pasted: // text set at once is not held to the box's limit
            test::SetText(general, IDC_ACCOUNT_PASSWORD, typed);
            break;
        case Cleared:
            test::SetText(general, IDC_ACCOUNT_PASSWORD, L"");
            break;
        case Untouched:
            break;
        }
        // Every page left protects the password anew.
        Show(editor, kDisplay);
        Show(editor, kGeneral);
        test::PressOk(editor);
    });
    EXPECT_TRUE(limited) << "the password box takes at most 64 characters";
    EXPECT_EQ(StoredPassword(SavedHash(0)), kept);
    EXPECT_EQ(StoredPassword(SavedHash(1)), kept);
    EXPECT_EQ(SavedHash(2), L"");
    EXPECT_EQ(SavedHash(3), L"");
}

TEST_F(AccountEditor, StoredPasswordIsShownAndProtectedAnewOnLeaving) {
    wchar_t hash[kPasswordHashChars] = L"";
    ProtectPassword(L"s3cret", hash);
    ASSERT_NE(hash[0], 0);
    std::wstring shown;
    EditEach({{"PasswordHash=" + test::Narrow(hash)}}, [&](size_t, HWND editor) {
        HWND general = test::CurrentPage(editor);
        shown = test::Text(general, IDC_ACCOUNT_PASSWORD);
        test::PressOk(editor);
    });
    EXPECT_EQ(shown, L"s3cret");
    std::wstring saved = SavedHash(0);
    EXPECT_NE(saved, hash) << "protected anew, with a fresh salt";
    EXPECT_EQ(StoredPassword(saved), L"s3cret");
}

// The slider's outer window size (+16, +46) and the centring on this screen.
TEST_F(AccountEditor, SliderSetsWindowSizeAndCentresOnTheScreen) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::vector<int> moves; // slider positions, in turn
        const wchar_t* label;
        int left, top, width, height;
    };
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    const std::vector<std::string> absolute{"DesktopSize=2", "WindowPosition=2", "Left=0",
                                            "Top=0",         "Width=1024",       "Height=768"};
    const std::vector<std::string> centred{"DesktopSize=2", "WindowPosition=1", "Left=7",
                                           "Top=9",         "Width=1024",       "Height=768"};
    const Case cases[] = {
        {"shown and left", absolute, {}, L"1024 by 768 pixels", 0, 0, 1024, 768},
        {"away and back", absolute, {1, 2}, L"1024 by 768 pixels", 0, 0, 1040, 814},
        {"full screen, centred", centred, {6}, L"Full Screen", (cx - 16) / 2, (cy - 46) / 2, 16, 46},
        {"1024 by 768, centred",
         centred,
         {3, 2},
         L"1024 by 768 pixels",
         Centered(SM_CXSCREEN, 1040),
         Centered(SM_CYSCREEN, 814),
         1040,
         814},
        {"larger than most screens, centred",
         centred,
         {5},
         L"1680 by 1050 pixels",
         Centered(SM_CXSCREEN, 1696),
         Centered(SM_CYSCREEN, 1096),
         1696,
         1096},
    };
    std::vector<std::vector<std::string>> keys;
    for (const Case& c : cases)
        keys.push_back(c.keys);
    std::vector<std::wstring> labels(std::size(cases));
    EditEach(keys, [&](size_t i, HWND editor) {
        HWND display = Show(editor, kDisplay);
        for (int position : cases[i].moves)
            MoveSlider(display, position);
        labels[i] = test::Text(display, IDC_DISPLAY_SIZE_TEXT);
        test::PressOk(editor);
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(labels[i], cases[i].label);
        EXPECT_EQ(Saved(i, L"Left"), cases[i].left);
        EXPECT_EQ(Saved(i, L"Top"), cases[i].top);
        EXPECT_EQ(Saved(i, L"Width"), cases[i].width);
        EXPECT_EQ(Saved(i, L"Height"), cases[i].height);
        EXPECT_EQ(Saved(i, L"DesktopSize"), cases[i].moves.empty() ? 2 : cases[i].moves.back());
    }
}

// Values outside their tables: the lists show no selection and the page
// stores what it loaded; the size label is empty and the slider shows 0
// without changing DesktopSize until it is moved.
TEST_F(AccountEditor, ValuesOutsideTheirTablesAreKept) {
    struct Seen {
        std::wstring label;
        int slider = -1;
        int colors = 0, sound = 0, keyboard = 0, auth = 0;
        HANDLE strip = nullptr;
    } seen;
    std::wstring shownAuth;
    EditEach({{"DesktopSize=9", "DesktopBpp=-1", "RemoteSound=7", "ApplyKeys=1", "ServerAuthentication=5"},
              {"DesktopSize=9", "ServerAuthentication=2"}},
             [&](size_t i, HWND editor) {
                 HWND display = Show(editor, kDisplay);
                 if (i == 0) {
                     seen.label = test::Text(display, IDC_DISPLAY_SIZE_TEXT);
                     seen.slider =
                         static_cast<int>(SendDlgItemMessageW(display, IDC_DISPLAY_SIZE, TBM_GETPOS, 0, 0));
                     seen.colors = Selected(display, IDC_DISPLAY_COLORS);
                     seen.strip = reinterpret_cast<HANDLE>(SendDlgItemMessageW(
                         display, IDC_DISPLAY_COLOR_STRIP, STM_GETIMAGE, IMAGE_BITMAP, 0));
                     HWND local = Show(editor, kLocal);
                     seen.sound = Selected(local, IDC_LOCAL_SOUND);
                     seen.keyboard = Selected(local, IDC_LOCAL_KEYBOARD);
                     seen.auth = Selected(Show(editor, kAdvanced), IDC_ADVANCED_SERVER_AUTH);
                 } else {
                     MoveSlider(display, 4);
                     shownAuth = SelectedText(Show(editor, kAdvanced), IDC_ADVANCED_SERVER_AUTH);
                 }
                 test::PressOk(editor);
             });
    EXPECT_EQ(seen.label, L"");
    EXPECT_EQ(seen.slider, 0);
    EXPECT_EQ(seen.colors, -1);
    EXPECT_EQ(seen.strip, nullptr);
    EXPECT_EQ(seen.sound, -1);
    EXPECT_EQ(seen.keyboard, 1);
    EXPECT_EQ(seen.auth, -1);
    EXPECT_EQ(Saved(0, L"DesktopSize"), 9);
    EXPECT_EQ(Saved(0, L"DesktopBpp"), -1);
    EXPECT_EQ(Saved(0, L"RemoteSound"), 7);
    EXPECT_EQ(Saved(0, L"ApplyKeys"), 1);
    EXPECT_EQ(Saved(0, L"ServerAuthentication"), 5);
    EXPECT_EQ(Saved(1, L"DesktopSize"), 4) << "moved: the slider's position";
    EXPECT_EQ(shownAuth, L"Warn me");
}

TEST_F(AccountEditor, ColorListKeepsTableOrderAndShowsTheModulesStrips) {
    std::vector<std::wstring> entries;
    std::vector<HANDLE> strips;
    EditEach({{"DesktopBpp=3"}}, [&](size_t, HWND editor) {
        HWND display = Show(editor, kDisplay);
        HWND list = GetDlgItem(display, IDC_DISPLAY_COLORS);
        for (int i = 0; i < 5; ++i) {
            wchar_t text[64] = L"";
            SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        strips.push_back(reinterpret_cast<HANDLE>(
            SendDlgItemMessageW(display, IDC_DISPLAY_COLOR_STRIP, STM_GETIMAGE, IMAGE_BITMAP, 0)));
        Choose(display, IDC_DISPLAY_COLORS, 0);
        strips.push_back(reinterpret_cast<HANDLE>(
            SendDlgItemMessageW(display, IDC_DISPLAY_COLOR_STRIP, STM_GETIMAGE, IMAGE_BITMAP, 0)));
        test::PressOk(editor);
    });
    EXPECT_EQ(entries,
              (std::vector<std::wstring>{L"256 Colors", L"High Color (15 bit)", L"High Color (16 bit)",
                                         L"True Color (24 bit)", L"Highest Quality (32 bit)"}))
        << "table order, although the list's style sorts";
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_NE(strips[0], nullptr);
    EXPECT_NE(strips[1], nullptr);
    EXPECT_NE(strips[0], strips[1]);
    EXPECT_EQ(Saved(0, L"DesktopBpp"), 0);
}

TEST_F(AccountEditor, ExperienceListFollowsTheBoxesAndRemembersCustom) {
    enum Kind { Box, Entry };
    struct Step {
        Kind kind;
        int what; // a box's id or a list entry
    };
    struct Case {
        const char* what;
        int stored;
        std::vector<Step> steps;
        int entry; // selected afterwards
        int boxes; // the boxes' bit set afterwards, also what is stored
    };
    const Step background{Box, IDC_EXPERIENCE_BACKGROUND}, blinking{Box, IDC_EXPERIENCE_CURSOR_BLINKING};
    const Step lan{Entry, 3}, custom{Entry, 4};
    const Case cases[] = {
        {"broadband", 252, {}, 2, 252},
        {"broadband plus background", 252, {background}, 4, 253},
        {"then LAN", 252, {background, lan}, 3, 255},
        {"then Custom again", 252, {background, lan, custom}, 4, 253},
        {"modem, Custom at once", 192, {custom}, 4, 224},
        {"nothing allowed", 0, {}, 4, 0},
        {"nothing allowed, LAN, Custom", 0, {lan, custom}, 4, 224},
        {"blinking alone", 0, {blinking}, 4, 128},
        {"blinking cleared again keeps it as Custom", 0, {blinking, blinking, lan, custom}, 4, 128},
        {"unknown bits", 448, {}, 4, 192},
    };
    std::vector<std::vector<std::string>> keys;
    for (const Case& c : cases)
        keys.push_back({"AllowOptions=" + std::to_string(c.stored), "Reconnect=1"});
    std::vector<int> entries(std::size(cases)), boxes(std::size(cases));
    std::vector<std::wstring> broadbandText(1);
    const int ids[] = {IDC_EXPERIENCE_BACKGROUND,     IDC_EXPERIENCE_FONT_SMOOTHING,
                       IDC_EXPERIENCE_COMPOSITION,    IDC_EXPERIENCE_DRAG_CONTENTS,
                       IDC_EXPERIENCE_ANIMATION,      IDC_EXPERIENCE_THEMES,
                       IDC_EXPERIENCE_BITMAP_CACHING, IDC_EXPERIENCE_CURSOR_BLINKING};
    EditEach(keys, [&](size_t i, HWND editor) {
        HWND page = Show(editor, kExperience);
        if (i == 0)
            broadbandText[0] = SelectedText(page, IDC_EXPERIENCE_PERFORMANCE);
        for (const Step& step : cases[i].steps) {
            if (step.kind == Box)
                Tick(page, step.what);
            else
                Choose(page, IDC_EXPERIENCE_PERFORMANCE, step.what);
        }
        entries[i] = Selected(page, IDC_EXPERIENCE_PERFORMANCE);
        for (int bit = 0; bit < 8; ++bit)
            if (Checked(page, ids[bit]))
                boxes[i] |= 1 << bit;
        if (i == 0)
            Tick(page, IDC_EXPERIENCE_RECONNECT);
        test::PressOk(editor);
    });
    EXPECT_EQ(broadbandText[0], L"Broadband (128 Kbps - 1.5 Mbps)");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(entries[i], cases[i].entry);
        EXPECT_EQ(boxes[i], cases[i].boxes);
        EXPECT_EQ(Saved(i, L"AllowOptions"), cases[i].boxes);
        EXPECT_EQ(Saved(i, L"Reconnect"), i == 0 ? 0 : 1);
    }
}

TEST_F(AccountEditor, LocalDevicesStoreTheBitsOfTheirBoxes) {
    bool printers = false, clipboard = false, drives = true;
    EditEach({{"RedirectDevices=9", "RemoteSound=0", "ApplyKeys=2"}, {"RedirectDevices=73"}},
             [&](size_t i, HWND editor) {
                 HWND page = Show(editor, kLocal);
                 if (i == 0) {
                     printers = Checked(page, IDC_LOCAL_PRINTERS);
                     clipboard = Checked(page, IDC_LOCAL_CLIPBOARD);
                     drives = Checked(page, IDC_LOCAL_DRIVES);
                     Tick(page, IDC_LOCAL_DRIVES);
                     Choose(page, IDC_LOCAL_SOUND, 2);
                     Choose(page, IDC_LOCAL_KEYBOARD, 0);
                 }
                 test::PressOk(editor);
             });
    EXPECT_TRUE(printers && clipboard && !drives);
    EXPECT_EQ(Saved(0, L"RedirectDevices"), 25);
    EXPECT_EQ(Saved(0, L"RemoteSound"), 2);
    EXPECT_EQ(Saved(0, L"ApplyKeys"), 0);
    EXPECT_EQ(Saved(1, L"RedirectDevices"), 9) << "a bit no box shows is dropped";
}

TEST_F(AccountEditor, ProgramsKeepTheirTextsWhileDisabled) {
    bool enabledAtFirst = false, enabledAfter = true;
    std::wstring pathAfter;
    EditEach(
        {{"RunProgram=1", "ProgramToRun=C:\\Tools\\run.exe", "ProgramFolder=C:\\Work"}, {"RunProgram=0"}},
        [&](size_t i, HWND editor) {
            HWND page = Show(editor, kPrograms);
            if (i == 0) {
                enabledAtFirst = IsWindowEnabled(GetDlgItem(page, IDC_PROGRAMS_PATH)) &&
                                 IsWindowEnabled(GetDlgItem(page, IDC_PROGRAMS_FOLDER));
                Tick(page, IDC_PROGRAMS_RUN);
                enabledAfter = IsWindowEnabled(GetDlgItem(page, IDC_PROGRAMS_PATH)) ||
                               IsWindowEnabled(GetDlgItem(page, IDC_PROGRAMS_FOLDER));
                pathAfter = test::Text(page, IDC_PROGRAMS_PATH);
            } else {
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_PROGRAMS_PATH)));
                Tick(page, IDC_PROGRAMS_RUN);
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_PROGRAMS_FOLDER)));
                test::SetText(page, IDC_PROGRAMS_PATH, std::wstring(300, L'p'));
            }
            test::PressOk(editor);
        });
    EXPECT_TRUE(enabledAtFirst);
    EXPECT_FALSE(enabledAfter);
    EXPECT_EQ(pathAfter, L"C:\\Tools\\run.exe");
    EXPECT_EQ(Saved(0, L"RunProgram"), 0);
    EXPECT_EQ(SavedKey(L"A0-ProgramToRun"), L"C:\\Tools\\run.exe");
    EXPECT_EQ(SavedKey(L"A0-ProgramFolder"), L"C:\\Work");
    EXPECT_EQ(Saved(1, L"RunProgram"), 1);
    EXPECT_EQ(SavedKey(L"A1-ProgramToRun").size(), 269u) << "cut at the field's capacity";
}

// Every box whose value reaches the connection file refuses each character
// that could break its line: OK and another tab leave the page shown, with a
// message naming the field, and nothing is stored until the value is one line.
TEST_F(AccountEditor, RefusesLineBreaksInEveryWrittenField) {
    const struct {
        int page;
        int box;
        const wchar_t* message;
    } fields[] = {
        {kGeneral, IDC_ACCOUNT_NAME, L"The account name"},
        {kGeneral, IDC_ACCOUNT_COMPUTER, L"The computer name"},
        {kGeneral, IDC_ACCOUNT_USER, L"The user name"},
        {kPrograms, IDC_PROGRAMS_PATH, L"The program to start"},
        {kPrograms, IDC_PROGRAMS_FOLDER, L"The program's folder"},
    };
    const wchar_t breaking[] = {0x0001, L'\t', L'\r', L'\n', 0x0085, 0x2028, 0x2029, 0x007F};
    std::vector<std::vector<std::string>> keys(std::size(fields), {"User=kept", "RunProgram=1"});
    EditEach(keys, [&](size_t i, HWND editor) {
        const auto& field = fields[i];
        HWND page = Show(editor, field.page);
        std::wstring expected = std::wstring(field.message) +
                                L" holds a line break or control character. Remove it to keep the account.";
        for (wchar_t c : breaking) {
            SCOPED_TRACE(static_cast<int>(c));
            std::wstring value = std::wstring(L"one") + c + L"two";
            test::SetText(page, field.box, value);
            ASSERT_EQ(test::Text(page, field.box), value) << "the box holds the character";
            // OK for one half of the characters, another tab for the other.
            if (c == L'\t' || c == L'\n' || c == 0x2028 || c == 0x007F)
                PostMessageW(editor, PSM_SETCURSEL, field.page == kGeneral ? kDisplay : kGeneral, 0);
            else
                test::PressOk(editor);
            test::MessageBoxSeen refusal = test::AnswerMessageBoxOf(editor, IDOK);
            EXPECT_EQ(refusal.text, expected);
            SendMessageW(editor, WM_NULL, 0, 0);
            EXPECT_TRUE(IsWindow(editor)) << "the editor stays";
            EXPECT_EQ(test::CurrentPage(editor), page) << "on the same page";
        }
        test::SetText(page, field.box, L"one line");
        test::PressOk(editor);
    });
    EXPECT_EQ(SavedKey(L"A0-AccountName"), L"one line");
    EXPECT_EQ(SavedKey(L"A1-ComputerName"), L"one line");
    EXPECT_EQ(SavedKey(L"A2-User"), L"one line");
    EXPECT_EQ(SavedKey(L"A3-ProgramToRun"), L"one line");
    EXPECT_EQ(SavedKey(L"A4-ProgramFolder"), L"one line");
    EXPECT_EQ(SavedKey(L"A3-User"), L"kept");
}

// Cancel after a refusal keeps the account as it was.
TEST_F(AccountEditor, CancelAfterARefusalKeepsTheAccount) {
    EditEach({{"User=kept"}}, [&](size_t, HWND editor) {
        HWND general = test::CurrentPage(editor);
        test::SetText(general, IDC_ACCOUNT_USER, std::wstring(L"new") + L'\x2029' + L"user");
        test::PressOk(editor);
        EXPECT_NE(test::AnswerMessageBoxOf(editor, IDOK).window, nullptr);
        SendMessageW(editor, WM_NULL, 0, 0);
        test::PressCancel(editor);
    });
    EXPECT_EQ(SavedKey(L"A0-User"), L"kept");
}

// The dock's whole road: the right-click menu's Settings entry, Add through
// every page, both sheets accepted, the saved settings, and the connection
// file that a left click then hands to the client.
TEST_F(AccountEditor, AccountAddedFromTheMenuReachesTheConnectionFile) {
    test::TempFolder records;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
    const std::wstring name = L"Editor road " + std::to_wstring(GetCurrentProcessId());
    WriteSettings({"Accounts=0", "CurrentAccount=-1"});
    Create();
    bool sheetShown = false;
    test::WhileModal<BOOL>(
        [&] {
            POINT cursor{5, 5};
            SIZE size{128, 128};
            return test::Exports().OnRightButtonClick(instance, &cursor, &size);
        },
        [&] {
            HWND menu = test::WaitForWindow(L"#32768", nullptr);
            ASSERT_NE(menu, nullptr);
            for (int i = 0; i < 3; ++i) // About, Remove Entry, Settings
                test::PostKey(menu, VK_DOWN);
            test::PostKey(menu, VK_RETURN);
            HWND sheet = test::WaitForDialog(L"Configure Pelorin");
            sheetShown = sheet != nullptr;
            if (!sheet)
                return;
            HWND general = test::CurrentPage(sheet);
            EXPECT_TRUE(InEditor(general, IDC_ADD_ACCOUNT, [&](HWND editor) {
                HWND page = test::CurrentPage(editor);
                test::SetText(page, IDC_ACCOUNT_NAME, name);
                test::SetText(page, IDC_ACCOUNT_COMPUTER, L"road.example.test");
                test::SetText(page, IDC_ACCOUNT_PORT, L"3390");
                test::SetText(page, IDC_ACCOUNT_USER, L"alice");
                Type(page, IDC_ACCOUNT_PASSWORD, L"road-pw");
                page = Show(editor, kDisplay);
                MoveSlider(page, 1);
                Choose(page, IDC_DISPLAY_COLORS, 4);
                Tick(page, IDC_DISPLAY_BAR);
                page = Show(editor, kLocal);
                Tick(page, IDC_LOCAL_DRIVES);
                Choose(page, IDC_LOCAL_SOUND, 1);
                page = Show(editor, kPrograms);
                Tick(page, IDC_PROGRAMS_RUN);
                test::SetText(page, IDC_PROGRAMS_PATH, L"C:\\Tools\\run.exe");
                test::SetText(page, IDC_PROGRAMS_FOLDER, L"C:\\Work");
                page = Show(editor, kExperience);
                Choose(page, IDC_EXPERIENCE_PERFORMANCE, 3);
                page = Show(editor, kAdvanced);
                Choose(page, IDC_ADVANCED_SERVER_AUTH, 2);
                test::PressOk(editor);
            }));
            test::PressOk(sheet);
            test::WaitUntilGone(sheet);
        });
    ASSERT_TRUE(sheetShown);

    EXPECT_EQ(SavedAccounts(), std::vector<std::wstring>{name});
    EXPECT_EQ(SavedNumber(L"CurrentAccount"), 0);
    EXPECT_EQ(SavedKey(L"A0-ComputerName"), L"road.example.test");
    EXPECT_EQ(Saved(0, L"Port"), 3390);
    EXPECT_EQ(SavedKey(L"A0-User"), L"alice");
    const std::wstring hash = SavedHash(0);
    EXPECT_EQ(StoredPassword(hash), L"road-pw");
    EXPECT_EQ(Saved(0, L"DesktopSize"), 1);
    EXPECT_EQ(Saved(0, L"DesktopBpp"), 4);
    EXPECT_EQ(Saved(0, L"Width"), 816);
    EXPECT_EQ(Saved(0, L"Height"), 646);
    EXPECT_EQ(Saved(0, L"DisplayBar"), 1);
    EXPECT_EQ(Saved(0, L"RedirectDevices"), 9 | 16);
    EXPECT_EQ(Saved(0, L"RemoteSound"), 1);
    EXPECT_EQ(Saved(0, L"RunProgram"), 1);
    EXPECT_EQ(Saved(0, L"AllowOptions"), 255);
    EXPECT_EQ(Saved(0, L"ServerAuthentication"), 2);

    devhost::ClearCalls();
    test::Exports().OnLeftButtonClick(instance, nullptr, nullptr);
    std::wstring record;
    ASSERT_TRUE(test::PumpUntil(60000, [&] {
        record = test::FirstFileName(records.File(L"*.rdp"));
        return !record.empty();
    })) << "the client never got a connection file";
    std::vector<unsigned char> bytes;
    test::PumpUntil(10000, [&] { return !(bytes = test::ReadBytes(records.File(record.c_str()))).empty(); });
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                      (bytes.size() - 2) / sizeof(wchar_t));
    const std::wstring lines[] = {
        L"desktopwidth:i:800\r\n",
        L"desktopheight:i:600\r\n",
        L"session bpp:i:32\r\n",
        L"winposstr:s:0,1,0,0,816,646\r\n",
        L"full address:s:road.example.test\r\n",
        L"audiomode:i:1\r\n",
        L"redirectdrives:i:1\r\n",
        L"displayconnectionbar:i:1\r\n",
        L"username:s:alice\r\n",
        L"password 51:b:" + hash + L"\r\n",
        L"alternate shell:s:C:\\Tools\\run.exe\r\n",
        L"shell working directory:s:C:\\Work\r\n",
        L"disable wallpaper:i:0\r\n",
        L"authentication level:i:2\r\n",
    };
    for (const std::wstring& line : lines)
        EXPECT_NE(text.find(line), std::wstring::npos) << test::Narrow(line);

    // The client ends here; OnDestroy stops the worker, which deletes its file.
    DWORD client = wcstoul(record.c_str(), nullptr, 10);
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, client)) {
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
    test::Exports().OnDestroy(instance, window);
    instance = nullptr;
    test::DeleteLaunchFilesOf(name);
}

// Whether text's first 16 characters lie anywhere in [begin, end). Inline,
// so that no frame of its own covers the stack it searches.
__attribute__((always_inline)) inline bool HoldsText(const wchar_t* begin, const wchar_t* end,
                                                     const std::wstring& text) {
    const size_t length = 16;
    for (const wchar_t* p = begin; p + length <= end; ++p) {
        size_t same = 0;
        while (same < length && p[same] == text[same])
            ++same;
        if (same == length)
            return true;
    }
    return false;
}

// The General page on this thread, outside any sheet: the page is told it is
// shown and left as the sheet tells it, and the stack its calls used is
// searched right after each, before anything else reuses it. The account
// has a stored password, which showing the page unprotects into the box;
// another one is typed over it.
TEST(AccountGeneralPage, LeavesNoPlainPasswordOnTheStack) {
    std::wstring stored, typed;
    for (int i = 0; i < 64; ++i) {
        stored += static_cast<wchar_t>(L"Kp8#vM"[i % 6] + (i / 6) % 3);
        typed += static_cast<wchar_t>(L"Wq5!xR"[i % 6] + (i / 6) % 3);
    }
    HWND owner = test::MakeDockletWindow();
    test::Account built = test::AccountBuilder().Build();
    _ACCOUNT_DATA* account = built.get();
    // Protected on another thread, whose stack this test does not search.
    std::thread([&] { ProtectPassword(stored.c_str(), account->PasswordHash); }).join();
    ASSERT_NE(account->PasswordHash[0], 0);
    _ACCOUNT_EDIT_DATA edit{};
    edit.hwndDocklet = owner;
    edit.Module = test::PelorinDll();
    edit.Result = 1;
    wcscpy(edit.ImagesFolder, L"icons");
    edit.Account = account;
    PROPSHEETPAGEW description{};
    description.dwSize = sizeof description;
    description.lParam = reinterpret_cast<LPARAM>(&edit);
    HWND page = CreateDialogParamW(test::PelorinDll(), MAKEINTRESOURCEW(IDD_ACCOUNT_GENERAL), owner,
                                   AccountGeneralPageProc, reinterpret_cast<LPARAM>(&description));
    ASSERT_NE(page, nullptr);

    // The committed stack below this frame, found before the page runs.
    volatile int marker = 0;
    MEMORY_BASIC_INFORMATION region{};
    ASSERT_TRUE(VirtualQuery(const_cast<int*>(&marker), &region, sizeof region));
    const auto* begin = static_cast<const wchar_t*>(region.BaseAddress);
    const auto* end = reinterpret_cast<const wchar_t*>(const_cast<int*>(&marker));
    PSHNOTIFY notice{};
    notice.hdr.hwndFrom = owner;
    notice.hdr.code = PSN_SETACTIVE;
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
    // Compared in place: no call that could reuse the stack first.
    EXPECT_FALSE(HoldsText(begin, end, stored)) << "the unprotected password stayed on the stack";
    HWND box = GetDlgItem(page, IDC_ACCOUNT_PASSWORD);
    EXPECT_EQ(GetWindowTextLengthW(box), 64) << "the stored password is shown";

    SendMessageW(box, EM_SETSEL, 0, -1);
    for (wchar_t c : typed)
        SendMessageW(box, WM_CHAR, c, 1);
    notice.hdr.code = PSN_KILLACTIVE;
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
    EXPECT_FALSE(HoldsText(begin, end, typed)) << "a plain copy of the typed password stayed on the stack";
    EXPECT_FALSE(HoldsText(begin, end, stored));
    EXPECT_EQ(edit.Result, 4);
    WipedBuffer<wchar_t, kPasswordChars> saved;
    std::thread([&] { UnprotectPassword(saved.data, account->PasswordHash); }).join();
    EXPECT_EQ(std::wstring(saved.data), typed) << "the typed password replaced the stored one";
    DestroyWindow(page);
    built.reset();
    DestroyWindow(owner);
}

} // namespace

namespace {

TEST_F(AccountEditor, GatewayAndSignInReachTheAccount) {
    bool okWithoutAddress = true, okWithBadAddress = true, okWithAddress = false,
         addressEnabledAtFirst = true;
    std::wstring storedAddress, storedLogon;
    bool storedUse = false;
    EditEach({{}, {"UseGateway=1", "GatewayHostName=gw.example.test:8443", "GatewayLogonMethod=1"}},
             [&](size_t i, HWND editor) {
                 HWND advanced = Show(editor, kAdvanced);
                 if (i == 0) {
                     EXPECT_FALSE(Checked(advanced, IDC_ADVANCED_ADMIN_SESSION));
                     EXPECT_FALSE(Checked(advanced, IDC_ADVANCED_WEB_SIGN_IN));
                     Tick(advanced, IDC_ADVANCED_ADMIN_SESSION);
                     Tick(advanced, IDC_ADVANCED_WEB_SIGN_IN);
                     InDialog(advanced, IDC_ADVANCED_GATEWAY, L"Gateway Settings", [&](HWND dialog) {
                         EXPECT_TRUE(Checked(dialog, IDC_GATEWAY_NONE));
                         addressEnabledAtFirst = IsWindowEnabled(GetDlgItem(dialog, IDC_GATEWAY_ADDRESS));
                         EXPECT_EQ(SelectedText(dialog, IDC_GATEWAY_LOGON), L"Allow me to select later");
                         EXPECT_TRUE(Checked(dialog, IDC_GATEWAY_SHARE));
                         Tick(dialog, IDC_GATEWAY_USE);
                         okWithoutAddress = IsWindowEnabled(GetDlgItem(dialog, IDOK));
                         test::SetText(dialog, IDC_GATEWAY_ADDRESS, L"gw.example.test\r\nusername:s:x");
                         okWithBadAddress = IsWindowEnabled(GetDlgItem(dialog, IDOK));
                         test::SetText(dialog, IDC_GATEWAY_ADDRESS, L"gw.example.test");
                         okWithAddress = IsWindowEnabled(GetDlgItem(dialog, IDOK));
                         Tick(dialog, IDC_GATEWAY_BYPASS);
                         Choose(dialog, IDC_GATEWAY_LOGON, 0);
                         Tick(dialog, IDC_GATEWAY_SHARE);
                         Tick(dialog, IDOK);
                     });
                 } else {
                     InDialog(advanced, IDC_ADVANCED_GATEWAY, L"Gateway Settings", [&](HWND dialog) {
                         storedUse = Checked(dialog, IDC_GATEWAY_USE);
                         storedAddress = test::Text(dialog, IDC_GATEWAY_ADDRESS);
                         storedLogon = SelectedText(dialog, IDC_GATEWAY_LOGON);
                         Tick(dialog, IDC_GATEWAY_NONE);
                         Tick(dialog, IDCANCEL);
                     });
                 }
                 test::PressOk(editor);
             });
    EXPECT_FALSE(addressEnabledAtFirst) << "the gateway's controls wait for its choice";
    EXPECT_FALSE(okWithoutAddress);
    EXPECT_FALSE(okWithBadAddress) << "no address that could add a line";
    EXPECT_TRUE(okWithAddress);
    EXPECT_EQ(Saved(0, L"AdministrativeSession"), 1);
    EXPECT_EQ(Saved(0, L"WebSignIn"), 1);
    EXPECT_EQ(Saved(0, L"UseGateway"), 1);
    EXPECT_EQ(SavedKey(L"A0-GatewayHostName"), L"gw.example.test");
    EXPECT_EQ(Saved(0, L"GatewayBypassLocal"), 1);
    EXPECT_EQ(Saved(0, L"GatewayLogonMethod"), 0);
    EXPECT_EQ(Saved(0, L"GatewayCredentialsForComputer"), 0);
    // Cancel leaves the stored gateway as it was.
    EXPECT_TRUE(storedUse);
    EXPECT_EQ(storedAddress, L"gw.example.test:8443");
    EXPECT_EQ(storedLogon, L"Smart card");
    EXPECT_EQ(Saved(1, L"UseGateway"), 1);
    EXPECT_EQ(SavedKey(L"A1-GatewayHostName"), L"gw.example.test:8443");
    // The key is used in A0, so every group writes it: A1's holds off.
    EXPECT_EQ(SavedKey(L"A1-AdministrativeSession"), L"0") << "an option left off stays off";
    EXPECT_EQ(SavedKey(L"A1-WebSignIn"), L"0");
}

// Waking the computer on the Advanced page: the boxes follow the tick; with
// it on, a MAC address of another form, an address that is not a numeric
// IPv4 one and a port outside 1 to 65535 are refused with a message and the
// page stays; the MAC address is stored in one form and the limited
// broadcast address as none. Unticked, the option is stored off and the
// boxes' values stay what the account held, even one that is no address.
TEST_F(AccountEditor, WakeBoxesRefuseOtherFormsAndStoreOne) {
    const wchar_t* kMacRefused =
        L"The MAC address must be six pairs of hexadecimal digits, separated by colons, "
        L"hyphens or nothing, as 00-11-22-AA-BB-CC.";
    const wchar_t* kAddressRefused =
        L"The address to send to must be a numeric IPv4 address, as 255.255.255.255.";
    const wchar_t* kPortRefused = L"The port must be a number from 1 to 65535.";
    const struct {
        const wchar_t* mac;
        const wchar_t* address;
        const wchar_t* port;
        int box;
        const wchar_t* message;
    } refused[] = {
        {L"", L"255.255.255.255", L"9", IDC_ADVANCED_WAKE_MAC, kMacRefused},
        {L"00:11:22:aa:bb", L"255.255.255.255", L"9", IDC_ADVANCED_WAKE_MAC, kMacRefused},
        {L"00-11-22:AA-BB-CC", L"255.255.255.255", L"9", IDC_ADVANCED_WAKE_MAC, kMacRefused},
        {L"00:11:22:aa:bb:cg", L"255.255.255.255", L"9", IDC_ADVANCED_WAKE_MAC, kMacRefused},
        {L"00 11 22 aa bb cc", L"255.255.255.255", L"9", IDC_ADVANCED_WAKE_MAC, kMacRefused},
        {L"00:11:22:aa:bb:cc\r\nx", L"255.255.255.255", L"9", IDC_ADVANCED_WAKE_MAC, kMacRefused},
        {L"001122AABBCC", L"broadcast.example.test", L"9", IDC_ADVANCED_WAKE_ADDRESS, kAddressRefused},
        {L"001122AABBCC", L"256.1.1.1", L"9", IDC_ADVANCED_WAKE_ADDRESS, kAddressRefused},
        {L"001122AABBCC", L"::1", L"9", IDC_ADVANCED_WAKE_ADDRESS, kAddressRefused},
        {L"001122AABBCC", L"", L"9", IDC_ADVANCED_WAKE_ADDRESS, kAddressRefused},
        {L"001122AABBCC", L"10.0.0.255", L"0", IDC_ADVANCED_WAKE_PORT, kPortRefused},
        {L"001122AABBCC", L"10.0.0.255", L"65536", IDC_ADVANCED_WAKE_PORT, kPortRefused},
        {L"001122AABBCC", L"10.0.0.255", L"", IDC_ADVANCED_WAKE_PORT, kPortRefused},
    };
    std::wstring note, shownMac, shownAddress, shownPort;
    bool enabledAtFirst = true, enabledOnTick = false, ticked = false, boxesShowStored = false;
    EditEach({{},
              {"WakeOnLan=1", "WakeMac=001122aabbcc", "WakeAddress=10.0.0.255", "WakePort=7"},
              {"WakeMac=office pc"}},
             [&](size_t i, HWND editor) {
                 HWND advanced = Show(editor, kAdvanced);
                 if (i == 0) {
                     note = test::Text(advanced, IDC_ADVANCED_WAKE_NOTE);
                     enabledAtFirst = IsWindowEnabled(GetDlgItem(advanced, IDC_ADVANCED_WAKE_MAC));
                     shownAddress = test::Text(advanced, IDC_ADVANCED_WAKE_ADDRESS);
                     shownPort = test::Text(advanced, IDC_ADVANCED_WAKE_PORT);
                     Tick(advanced, IDC_ADVANCED_WAKE);
                     enabledOnTick = IsWindowEnabled(GetDlgItem(advanced, IDC_ADVANCED_WAKE_MAC)) &&
                                     IsWindowEnabled(GetDlgItem(advanced, IDC_ADVANCED_WAKE_ADDRESS)) &&
                                     IsWindowEnabled(GetDlgItem(advanced, IDC_ADVANCED_WAKE_PORT));
                     for (const auto& c : refused) {
                         SCOPED_TRACE(test::Narrow(c.mac) + " " + test::Narrow(c.address) + ":" +
                                      test::Narrow(c.port));
                         test::SetText(advanced, IDC_ADVANCED_WAKE_MAC, c.mac);
                         test::SetText(advanced, IDC_ADVANCED_WAKE_ADDRESS, c.address);
                         test::SetText(advanced, IDC_ADVANCED_WAKE_PORT, c.port);
                         test::PressOk(editor);
                         EXPECT_EQ(test::AnswerMessageBoxOf(editor, IDOK).text, c.message);
                         SendMessageW(editor, WM_NULL, 0, 0);
                         EXPECT_TRUE(IsWindow(editor)) << "the editor stays";
                         EXPECT_EQ(test::CurrentPage(editor), advanced) << "on the same page";
                         GUITHREADINFO focus{};
                         focus.cbSize = sizeof focus;
                         GetGUIThreadInfo(GetWindowThreadProcessId(editor, nullptr), &focus);
                         EXPECT_EQ(focus.hwndFocus, GetDlgItem(advanced, c.box))
                             << "the box refused has the focus";
                     }
                     test::SetText(advanced, IDC_ADVANCED_WAKE_MAC, L"00:11:22:aa:bb:cc");
                     test::SetText(advanced, IDC_ADVANCED_WAKE_ADDRESS, L"255.255.255.255");
                     test::SetText(advanced, IDC_ADVANCED_WAKE_PORT, L"9");
                 } else if (i == 1) {
                     ticked = Checked(advanced, IDC_ADVANCED_WAKE);
                     boxesShowStored = test::Text(advanced, IDC_ADVANCED_WAKE_MAC) == L"001122aabbcc" &&
                                       test::Text(advanced, IDC_ADVANCED_WAKE_ADDRESS) == L"10.0.0.255" &&
                                       test::Text(advanced, IDC_ADVANCED_WAKE_PORT) == L"7";
                     Tick(advanced, IDC_ADVANCED_WAKE); // off
                 } else {
                     shownMac = test::Text(advanced, IDC_ADVANCED_WAKE_MAC);
                 }
                 test::PressOk(editor);
             });
    EXPECT_EQ(note, L"Sends the wake-up packet, then waits up to 60 seconds for the computer to answer.");
    EXPECT_FALSE(enabledAtFirst) << "the boxes wait for the tick";
    EXPECT_TRUE(enabledOnTick);
    EXPECT_EQ(shownAddress, L"255.255.255.255") << "the default shown";
    EXPECT_EQ(shownPort, L"9");
    EXPECT_EQ(Saved(0, L"WakeOnLan"), 1);
    EXPECT_EQ(SavedKey(L"A0-WakeMac"), L"00-11-22-AA-BB-CC") << "one stored form";
    EXPECT_EQ(SavedKey(L"A0-WakeAddress"), L"") << "the limited broadcast address is stored as none";
    EXPECT_EQ(SavedKey(L"A0-WakePort"), L"9");
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(boxesShowStored);
    EXPECT_EQ(Saved(1, L"WakeOnLan"), 0);
    EXPECT_EQ(SavedKey(L"A1-WakeMac"), L"001122aabbcc") << "kept as held while unticked";
    EXPECT_EQ(SavedKey(L"A1-WakeAddress"), L"10.0.0.255");
    EXPECT_EQ(Saved(1, L"WakePort"), 7);
    EXPECT_EQ(shownMac, L"office pc");
    EXPECT_EQ(SavedKey(L"A2-WakeMac"), L"office pc") << "unticked: nothing refused, nothing changed";
}

} // namespace
