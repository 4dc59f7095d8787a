// The connection file as the Remote Desktop client reads it: the bytes on disk
// in the real "<local application data>\Pelorin" folder of the Wine prefix.
#include "seams_scope.h"
#include "test_support.h"

#include "account_builder.h"
#include "fed_monitors.h"
#include "ground/account.h"
#include "ground/monitors.h"
#include "ground/text.h"
#include "rdp/connection_file.h"
#include "store/account_defaults.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <set>

namespace {

using Lines = std::vector<std::wstring>;

std::wstring PelorinFolder() {
    wchar_t local[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local);
    return std::wstring(local) + L"\\Pelorin";
}

// The number the launch's file of each Write takes first.
constexpr unsigned long kFirstNumber = 0xC0DE;

// The launch's file of the account named name with number.
std::wstring PathFor(const std::wstring& name, unsigned long number = kFirstNumber) {
    wchar_t tail[32];
    _snwprintf(tail, 32, L" (Pelorin %08lX).rdp", number);
    return PelorinFolder() + L"\\" + name + tail;
}

// A name no other test program or case uses.
std::wstring UniqueName(const wchar_t* what) {
    static LONG counter = 0;
    wchar_t name[64];
    _snwprintf(name, 64, L"%s cf %lu %ld", what, GetCurrentProcessId(), InterlockedIncrement(&counter));
    name[63] = 0;
    return name;
}

std::vector<unsigned char> Bytes(const Lines& lines) {
    std::vector<unsigned char> bytes = {0xFF, 0xFE};
    for (const std::wstring& line : lines)
        for (wchar_t c : line + L"\r\n") {
            bytes.push_back(static_cast<unsigned char>(c & 0xFF));
            bytes.push_back(static_cast<unsigned char>(c >> 8));
        }
    return bytes;
}

Lines Split(const std::vector<unsigned char>& bytes) {
    Lines lines;
    if (bytes.size() < 2)
        return lines;
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::wstring::npos ? text.size() : end + 2;
    }
    return lines;
}

std::set<std::wstring> FolderListing(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.insert(found.cFileName);
    while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

using test::Account;

Account NewAccount(const std::wstring& name) {
    return test::AccountBuilder().Name(name).Computer(L"srv.example.test").Build();
}

// Writes the file; the path handed out, or empty.
std::wstring Write(const _ACCOUNT_DATA& account) {
    std::unique_ptr<wchar_t[]> path(new wchar_t[kConnectionPathChars]);
    volatile LONG numbers = kFirstNumber;
    test::SeamsScope numbering([&](Seams& s) { s.launchFileNumbers = &numbers; });
    WriteConnectionFile(account, path); // a path held on entry is dropped
    return path ? std::wstring(path.get()) : std::wstring();
}

std::wstring Number(int value) {
    return std::to_wstring(value);
}

// The file of a new account (only the name and the address set).
Lines DefaultLines() {
    return {L"screen mode id:i:1",
            L"desktopwidth:i:1024",
            L"desktopheight:i:768",
            L"session bpp:i:24",
            L"winposstr:s:0,1,0,0,1024,768",
            L"smart sizing:i:0",
            L"full address:s:srv.example.test",
            L"compression:i:1",
            L"keyboardhook:i:2",
            L"audiomode:i:0",
            L"redirectprinters:i:1",
            L"redirectcomports:i:0",
            L"redirectsmartcards:i:0",
            L"redirectclipboard:i:1",
            L"redirectposdevices:i:0",
            L"redirectdrives:i:0",
            L"drivestoredirect:i:",
            L"displayconnectionbar:i:0",
            L"autoreconnection enabled:i:0",
            L"username:s:",
            L"domain:s:",
            L"remoteapplicationmode:i:0",
            L"disable wallpaper:i:1",
            L"disable full window drag:i:0",
            L"allow desktop composition:i:1",
            L"allow font smoothing:i:0",
            L"disable menu anims:i:0",
            L"disable themes:i:0",
            L"disable cursor setting:i:0",
            L"bitmapcachepersistenable:i:1",
            L"gatewayprofileusagemethod:i:0",
            L"gatewayusagemethod:i:4",
            L"gatewaycredentialssource:i:4",
            L"gatewayhostname:s:",
            L"authentication level:i:2"};
}

struct FileCase {
    const char* what;
    std::function<void(_ACCOUNT_DATA&)> set;
    std::function<Lines()> expected;
};

TEST(ConnectionFile, HoldsExactlyTheLinesOfTheAccount) {
    const std::wstring longHash(1497, L'A');
    const std::wstring longUser(384, L'u');
    const std::wstring longComputer(253, L'c');
    const FileCase cases[] = {
        {"a new account", [](_ACCOUNT_DATA&) {}, DefaultLines},
        {"everything on, full screen",
         [](_ACCOUNT_DATA& a) {
             a.DesktopSize = 6;
             a.DesktopBpp = 4;
             a.WindowState = 3;
             a.Left = 10;
             a.Top = 20;
             a.Width = 800;
             a.Height = 600;
             a.Port = 3389;
             a.SmartSizing = 1;
             a.DisplayBar = 1;
             a.Reconnect = 1;
             a.ApplyKeys = 1;
             a.RemoteSound = 2;
             a.RedirectDevices = 63;
             a.RunProgram = 1;
             CopyText(a.ProgramToRun, L"C:\\Tools\\app.exe /x");
             CopyText(a.ProgramFolder, L"C:\\Tools");
             a.AllowOptions = 255;
             a.ServerAuthentication = 0;
             CopyText(a.User, L"EXAMPLE\\J\u00fcrgen");
             CopyText(a.PasswordHash, L"01000000D08C9DDF01150");
         },
         [] {
             // Full screen takes the primary screen's size when the file is written.
             return Lines{L"screen mode id:i:2",
                          L"desktopwidth:i:" + Number(GetSystemMetrics(SM_CXSCREEN)),
                          L"desktopheight:i:" + Number(GetSystemMetrics(SM_CYSCREEN)),
                          L"session bpp:i:32",
                          L"winposstr:s:0,3,10,20,810,620",
                          L"smart sizing:i:1",
                          L"full address:s:srv.example.test",
                          L"compression:i:1",
                          L"keyboardhook:i:1",
                          L"audiomode:i:2",
                          L"redirectprinters:i:1",
                          L"redirectcomports:i:1",
                          L"redirectsmartcards:i:1",
                          L"redirectclipboard:i:1",
                          L"redirectposdevices:i:0",
                          L"redirectdrives:i:1",
                          L"drivestoredirect:i:*",
                          L"devicestoredirect:s:*",
                          L"displayconnectionbar:i:1",
                          L"autoreconnection enabled:i:1",
                          L"username:s:EXAMPLE\\J\u00fcrgen",
                          L"password 51:b:01000000D08C9DDF01150",
                          L"domain:s:",
                          L"remoteapplicationmode:i:0",
                          L"alternate shell:s:C:\\Tools\\app.exe /x",
                          L"shell working directory:s:C:\\Tools",
                          L"disable wallpaper:i:0",
                          L"disable full window drag:i:0",
                          L"allow desktop composition:i:1",
                          L"allow font smoothing:i:1",
                          L"disable menu anims:i:0",
                          L"disable themes:i:0",
                          L"disable cursor setting:i:0",
                          L"bitmapcachepersistenable:i:1",
                          L"gatewayprofileusagemethod:i:0",
                          L"gatewayusagemethod:i:4",
                          L"gatewaycredentialssource:i:4",
                          L"gatewayhostname:s:",
                          L"authentication level:i:0"};
         }},
        {"everything off, 2 in the 0-or-1 fields, a program that is not run",
         [](_ACCOUNT_DATA& a) {
             a.DesktopSize = 0;
             a.DesktopBpp = 0;
             a.Left = -100;
             a.Top = -50;
             a.Width = 640;
             a.Height = 480;
             a.SmartSizing = 2;
             a.DisplayBar = 2;
             a.Reconnect = 2;
             a.ApplyKeys = 0;
             a.RedirectDevices = 0;
             a.AllowOptions = 0;
             a.RunProgram = 0;
             CopyText(a.ProgramToRun, L"notepad.exe");
             CopyText(a.ProgramFolder, L"C:\\");
         },
         [] {
             Lines lines = DefaultLines();
             lines[1] = L"desktopwidth:i:640";
             lines[2] = L"desktopheight:i:480";
             lines[3] = L"session bpp:i:8";
             lines[4] = L"winposstr:s:0,1,-100,-50,540,430";
             lines[8] = L"keyboardhook:i:0";
             lines[10] = L"redirectprinters:i:0";
             lines[13] = L"redirectclipboard:i:0";
             lines[22] = L"disable wallpaper:i:1";
             lines[23] = L"disable full window drag:i:1";
             lines[24] = L"allow desktop composition:i:0";
             lines[25] = L"allow font smoothing:i:0";
             lines[26] = L"disable menu anims:i:1";
             lines[27] = L"disable themes:i:1";
             lines[28] = L"disable cursor setting:i:1";
             lines[29] = L"bitmapcachepersistenable:i:0";
             return lines;
         }},
        {"longest fields, devices without drives, RunProgram 2 with empty program",
         [&](_ACCOUNT_DATA& a) {
             a.DesktopSize = 5;
             a.DesktopBpp = 1;
             a.RedirectDevices = 32;
             a.RunProgram = 2;
             CopyText(a.PasswordHash, longHash.c_str());
             CopyText(a.User, longUser.c_str());
             CopyText(a.ComputerName, longComputer.c_str());
             a.ServerAuthentication = 1;
         },
         [&] {
             Lines lines = DefaultLines();
             lines[1] = L"desktopwidth:i:1680";
             lines[2] = L"desktopheight:i:1050";
             lines[3] = L"session bpp:i:15";
             lines[6] = L"full address:s:" + longComputer;
             lines[10] = L"redirectprinters:i:0";
             lines[13] = L"redirectclipboard:i:0";
             lines[19] = L"username:s:" + longUser;
             lines.insert(lines.begin() + 17, L"devicestoredirect:s:*");
             lines.insert(lines.begin() + 21, L"password 51:b:" + longHash);
             lines.insert(lines.begin() + 24, L"alternate shell:s:");
             lines.insert(lines.begin() + 25, L"shell working directory:s:");
             lines.back() = L"authentication level:i:1";
             return lines;
         }},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        Account account = NewAccount(UniqueName(L"table"));
        c.set(*account);
        // A file already at the first name, longer than the launch's, is
        // left as it is: the launch takes the next number.
        std::wstring taken = PathFor(account->AccountName);
        test::WriteBytes(taken, std::string(20000, 'x'));
        std::wstring expectedPath = PathFor(account->AccountName, kFirstNumber + 1);
        std::wstring path = Write(*account);
        EXPECT_EQ(path, expectedPath);
        std::vector<unsigned char> bytes = test::ReadBytes(expectedPath);
        Lines expected = c.expected();
        EXPECT_EQ(Split(bytes), expected);
        EXPECT_EQ(bytes, Bytes(expected));
        std::vector<unsigned char> kept = test::ReadBytes(taken);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), std::string(20000, 'x'));
        DeleteFileW(expectedPath.c_str());
        DeleteFileW(taken.c_str());
    }
}

struct BitCase {
    bool devices; // RedirectDevices, else AllowOptions
    int bit;
    Lines changed; // the lines that differ from the file with no bit set
};

TEST(ConnectionFile, EachDeviceAndExperienceBitChangesItsOwnLines) {
    const BitCase cases[] = {
        {true, 1, {L"redirectprinters:i:1"}},
        {true, 2, {L"redirectcomports:i:1"}},
        {true, 4, {L"redirectsmartcards:i:1"}},
        {true, 8, {L"redirectclipboard:i:1"}},
        {true, 16, {L"redirectdrives:i:1", L"drivestoredirect:i:*"}},
        {true, 32, {L"devicestoredirect:s:*"}},
        {true, 64, {}},
        {false, 1, {L"disable wallpaper:i:0"}},
        {false, 2, {L"allow font smoothing:i:1"}},
        {false, 4, {L"allow desktop composition:i:1"}},
        {false, 8, {L"disable full window drag:i:0"}},
        {false, 16, {L"disable menu anims:i:0"}},
        {false, 32, {L"disable themes:i:0"}},
        {false, 64, {L"bitmapcachepersistenable:i:1"}},
        {false, 128, {L"disable cursor setting:i:0"}},
        {false, 256, {}},
    };
    Account account = NewAccount(UniqueName(L"bits"));
    account->RedirectDevices = 0;
    account->AllowOptions = 0;
    ASSERT_FALSE(Write(*account).empty());
    Lines none = Split(test::ReadBytes(PathFor(account->AccountName)));
    DeleteFileW(PathFor(account->AccountName).c_str());
    for (const BitCase& c : cases) {
        SCOPED_TRACE((c.devices ? "RedirectDevices " : "AllowOptions ") + std::to_string(c.bit));
        (c.devices ? account->RedirectDevices : account->AllowOptions) = c.bit;
        ASSERT_FALSE(Write(*account).empty());
        Lines lines = Split(test::ReadBytes(PathFor(account->AccountName)));
        DeleteFileW(PathFor(account->AccountName).c_str());
        Lines added;
        for (const std::wstring& line : lines)
            if (std::find(none.begin(), none.end(), line) == none.end())
                added.push_back(line);
        EXPECT_EQ(added, c.changed);
        // Only the device line is ever added; every other change replaces a line in place.
        EXPECT_EQ(lines.size(), none.size() + (c.devices && c.bit == 32 ? 1 : 0));
        account->RedirectDevices = 0;
        account->AllowOptions = 0;
    }
    DeleteFileW(PathFor(account->AccountName).c_str());
}

TEST(ConnectionFile, NamesThatCannotBeAPlainFileNameGiveNoFile) {
    const wchar_t* const rejected[] = {
        L"",         L"a?b",       L"a:b",    L"C:",        L"C:\\pelorin-escape",
        L"..",       L"..\\up",    L"../up",  L"a/b",       L"a\\b",
        L"a..b",     L"CON",       L"con",    L"Con.txt",   L"NUL .x",
        L"PRN",      L"AUX",       L"COM1",   L"com9.x",    L"LPT1",
        L"lpt5.a.b", L"COM\u00b9", L"CONIN$", L"trailing.", L"space ",
        L"a<b",      L"a>b",       L"a\"b",   L"a|b",       L"a*b",
        L"tab\tin",  L"\x1f",
    };
    std::wstring folder = PelorinFolder();
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring parent = folder.substr(0, folder.rfind(L'\\'));
    std::set<std::wstring> before = FolderListing(folder), parentBefore = FolderListing(parent);
    for (const wchar_t* name : rejected) {
        SCOPED_TRACE(test::Narrow(name));
        Account account = NewAccount(name);
        EXPECT_EQ(Write(*account), L"");
    }
    EXPECT_EQ(FolderListing(folder), before);
    EXPECT_EQ(FolderListing(parent), parentBefore);
    EXPECT_FALSE(test::FileExists(L"C:\\pelorin-escape.rdp"));

    // Names close to devices are used as they are; the others get a unique prefix.
    const std::pair<const wchar_t*, bool> accepted[] = {
        {L"CONSOLE", false}, {L"COM10", false},
        {L"LPTX", false},    {L"Nul1", false},
        {L"a.b", true},      {L" lead", true},
        {L".dot", true},     {L"\u00dcn\u00efc\u00f8d\u00e9 \u540d", true},
    };
    for (auto [name, prefixed] : accepted) {
        SCOPED_TRACE(test::Narrow(name));
        std::wstring fileName = prefixed ? UniqueName(name) : name;
        Account account = NewAccount(fileName);
        EXPECT_EQ(Write(*account), PathFor(fileName));
        EXPECT_TRUE(test::FileExists(PathFor(fileName)));
        DeleteFileW(PathFor(fileName).c_str());
    }
}

// A name that would take the path past 260 characters is shortened to fit,
// never inside a surrogate pair; the number and the extension stay whole.
TEST(ConnectionFile, LongNamesAreShortenedToFitTheirPath) {
    size_t folderLength = PelorinFolder().size();
    ASSERT_LT(folderLength + 10, 200u);
    const size_t tail = 23; // " (Pelorin 0000C0DE).rdp"
    // folder, backslash, name, tail: 260 characters fit.
    std::wstring fits(260 - folderLength - 1 - tail, L'f');
    Account account = NewAccount(fits);
    EXPECT_EQ(Write(*account), PathFor(fits));
    DeleteFileW(PathFor(fits).c_str());

    std::wstring longer = fits + L"gg";
    CopyText(account->AccountName, longer.c_str());
    EXPECT_EQ(Write(*account), PathFor(fits)) << "cut to what fits";
    DeleteFileW(PathFor(fits).c_str());

    // A pair (U+1F600) that the cut would split goes whole.
    std::wstring paired = fits.substr(1) + L"\xD83D\xDE00";
    CopyText(account->AccountName, paired.c_str());
    std::wstring cut = fits.substr(1);
    EXPECT_EQ(Write(*account), PathFor(cut));
    EXPECT_EQ(PathFor(cut).size(), 259u);
    DeleteFileW(PathFor(cut).c_str());
}

TEST(ConnectionFile, SizeOrDepthOutsideItsTableGivesNoFile) {
    const std::pair<int, int> values[] = {{-1, 3}, {7, 3}, {INT_MIN, 3}, {2, -1}, {2, 5}, {2, INT_MAX}};
    for (auto [size, bpp] : values) {
        SCOPED_TRACE(std::to_string(size) + " " + std::to_string(bpp));
        Account account = NewAccount(UniqueName(L"range"));
        account->DesktopSize = size;
        account->DesktopBpp = bpp;
        EXPECT_EQ(Write(*account), L"");
        EXPECT_FALSE(test::FileExists(PathFor(account->AccountName)));
    }
}

// Every name a launch tries taken (the first 64 numbers): no file, no path,
// and each file there keeps its bytes, one held open without sharing too.
TEST(ConnectionFile, NamesAllTakenGiveNoPathAndLeaveEveryFileAlone) {
    Account account = NewAccount(UniqueName(L"taken"));
    std::vector<std::wstring> taken;
    for (unsigned long number = kFirstNumber; number < kFirstNumber + 64; ++number) {
        taken.push_back(PathFor(account->AccountName, number));
        test::WriteBytes(taken.back(), "in use");
    }
    HANDLE held = CreateFileW(taken[0].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Write(*account), L"");
    CloseHandle(held);
    EXPECT_FALSE(test::FileExists(PathFor(account->AccountName, kFirstNumber + 64))) << "64 tries at most";
    for (const std::wstring& path : taken) {
        std::vector<unsigned char> bytes = test::ReadBytes(path);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "in use") << test::Narrow(path);
        DeleteFileW(path.c_str());
    }
}

TEST(ConnectionFile, ComposedLinesAreTheFileAndLinesAddedAfterThemAreWrittenLast) {
    Account account = NewAccount(UniqueName(L"composed"));
    account->RedirectDevices = 63;
    account->RunProgram = 1;
    CopyText(account->ProgramToRun, L"app.exe");
    CopyText(account->PasswordHash, L"01000000D08C9DDF01150");
    ConnectionLines lines;
    ASSERT_TRUE(ComposeConnectionLines(*account, lines));
    Lines texts;
    for (const ConnectionLine& line : lines.lines)
        texts.push_back(ConnectionLineText(line));
    test::TempFolder folder;
    std::wstring path = folder.File(L"composed.rdp");
    ASSERT_TRUE(WriteConnectionFileTo(*account, path.c_str()));
    EXPECT_EQ(test::ReadBytes(path), Bytes(texts));
    EXPECT_EQ(texts.size(), 39u); // every line, the optional ones on

    // A step between composing and writing adds its line after all the others.
    lines.lines.push_back({RdpKey::ServerPort, L"3390"});
    texts.push_back(L"server port:i:3390");
    ASSERT_TRUE(WriteConnectionLinesTo(lines, path.c_str()));
    EXPECT_EQ(test::ReadBytes(path), Bytes(texts));
    EXPECT_FALSE(WriteConnectionLinesTo(lines, L""));
    EXPECT_FALSE(WriteConnectionLinesTo(lines, nullptr));

    // An account the writer refuses leaves no lines from before.
    account->DesktopBpp = 5;
    EXPECT_FALSE(ComposeConnectionLines(*account, lines));
    EXPECT_TRUE(lines.lines.empty());
}

// The connection options (monitors, gateway, administrative session, web
// sign-in), alone and together: each adds its lines after the lines every
// file holds (the gateway's values in place of the fixed ones), and an
// account using none writes the bytes of a file without them. Monitors come through the
// monitor list's seam.
TEST(ConnectionFile, OptionsOfTodaysConnectionsAddTheirLinesOnlyWhenOn) {
    test::FedMonitors monitors = test::ThreeMonitors();

    // Today's lines with the gateway's four values, as the client takes them.
    auto withGateway = [](const wchar_t* usage, const wchar_t* source, const wchar_t* host) {
        Lines lines = DefaultLines();
        size_t at = lines.size() - 5;
        lines[at] = L"gatewayprofileusagemethod:i:1";
        lines[at + 1] = std::wstring(L"gatewayusagemethod:i:") + usage;
        lines[at + 2] = std::wstring(L"gatewaycredentialssource:i:") + source;
        lines[at + 3] = std::wstring(L"gatewayhostname:s:") + host;
        return lines;
    };
    auto plus = [](Lines lines, const Lines& more) {
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    auto gateway = [](_ACCOUNT_DATA& a) {
        a.UseGateway = 1;
        CopyText(a.GatewayHostName, L"gw.example.test:443");
    };
    auto signedIn = [](_ACCOUNT_DATA& a) {
        CopyText(a.User, L"EXAMPLE\\ann");
        CopyText(a.PasswordHash, L"01000000D08C9DDF0115D1118C7A00C04FC297EB0");
    };
    // Today's lines with the user name, and the saved password after it.
    auto withSignIn = [](bool password) {
        Lines lines = DefaultLines();
        auto user = std::find(lines.begin(), lines.end(), L"username:s:");
        *user = L"username:s:EXAMPLE\\ann";
        if (password)
            lines.insert(user + 1, L"password 51:b:01000000D08C9DDF0115D1118C7A00C04FC297EB0");
        return lines;
    };
    const FileCase cases[] = {
        {"none on, with values that wait unused",
         [](_ACCOUNT_DATA& a) {
             CopyText(a.GatewayHostName, L"gw.example.test");
             CopyText(a.SelectedMonitors, L"\\\\.\\DISPLAY2,1920,0,3840,1080");
             a.GatewayBypassLocal = 1;
         },
         DefaultLines},
        {"all monitors", [](_ACCOUNT_DATA& a) { a.UseMultimon = 1; },
         [&] { return plus(DefaultLines(), {L"use multimon:i:1"}); }},
        {"chosen monitors, the session's primary first",
         [](_ACCOUNT_DATA& a) {
             a.UseMultimon = 1;
             CopyText(a.SelectedMonitors, L"\\\\.\\DISPLAY3,-1280,0,0,1024;\\\\.\\DISPLAY1,0,0,1920,1080");
         },
         [&] {
             return plus(DefaultLines(), {L"use multimon:i:1", L"selectedmonitors:s:2,0"});
         }},
        {"chosen monitors all gone",
         [](_ACCOUNT_DATA& a) {
             a.UseMultimon = 1;
             CopyText(a.SelectedMonitors, L"\\\\.\\DISPLAY7,5000,0,6000,700");
         },
         [&] { return plus(DefaultLines(), {L"use multimon:i:1"}); }},
        {"a gateway", gateway,
         [&] {
             return plus(withGateway(L"1", L"4", L"gw.example.test:443"), {L"promptcredentialonce:i:1"});
         }},
        {"a gateway bypassed for local addresses, smart card, own credentials",
         [&](_ACCOUNT_DATA& a) {
             gateway(a);
             a.GatewayBypassLocal = 1;
             a.GatewayLogonMethod = 1;
             a.GatewayCredentialsForComputer = 0;
         },
         [&] {
             return plus(withGateway(L"2", L"1", L"gw.example.test:443"), {L"promptcredentialonce:i:0"});
         }},
        {"a gateway asking for a password",
         [&](_ACCOUNT_DATA& a) {
             gateway(a);
             a.GatewayLogonMethod = 0;
         },
         [&] {
             return plus(withGateway(L"1", L"0", L"gw.example.test:443"), {L"promptcredentialonce:i:1"});
         }},
        {"a gateway turned on without an address that is one",
         [](_ACCOUNT_DATA& a) {
             a.UseGateway = 1;
             CopyText(a.GatewayHostName, L"gw.test\r\nfull address:s:elsewhere");
         },
         DefaultLines},
        {"the administrative session", [](_ACCOUNT_DATA& a) { a.AdministrativeSession = 1; },
         [&] { return plus(DefaultLines(), {L"administrative session:i:1"}); }},
        {"web sign-in", [](_ACCOUNT_DATA& a) { a.WebSignIn = 1; },
         [&] { return plus(DefaultLines(), {L"enablerdsaadauth:i:1"}); }},
        {"all together",
         [&](_ACCOUNT_DATA& a) {
             gateway(a);
             a.UseMultimon = 1;
             CopyText(a.SelectedMonitors, L"\\\\.\\DISPLAY2,1920,0,3840,1080");
             a.AdministrativeSession = 1;
             a.WebSignIn = 1;
         },
         [&] {
             return plus(withGateway(L"1", L"4", L"gw.example.test:443"),
                         {L"promptcredentialonce:i:1", L"use multimon:i:1", L"selectedmonitors:s:1",
                          L"administrative session:i:1", L"enablerdsaadauth:i:1"});
         }},
        // A protected sign-in sends no password; the user name stays. A value
        // outside the choice sends the sign-in.
        {"a sign-in sent", signedIn, [&] { return withSignIn(true); }},
        {"Remote Credential Guard",
         [&](_ACCOUNT_DATA& a) {
             signedIn(a);
             a.ProtectSignIn = 1;
         },
         [&] { return withSignIn(false); }},
        {"restricted administration",
         [&](_ACCOUNT_DATA& a) {
             signedIn(a);
             a.ProtectSignIn = 2;
         },
         [&] { return withSignIn(false); }},
        {"a protection outside the choice",
         [&](_ACCOUNT_DATA& a) {
             signedIn(a);
             a.ProtectSignIn = 3;
         },
         [&] { return withSignIn(true); }},
        {"values out of range write nothing new",
         [](_ACCOUNT_DATA& a) {
             a.UseMultimon = 2;
             a.AdministrativeSession = -1;
             a.WebSignIn = 7;
             a.UseGateway = 5;
             CopyText(a.GatewayHostName, L"gw.example.test");
         },
         DefaultLines},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        Account account = NewAccount(UniqueName(L"options"));
        c.set(*account);
        std::wstring path = Write(*account);
        ASSERT_EQ(path, PathFor(account->AccountName));
        std::vector<unsigned char> bytes = test::ReadBytes(path);
        Lines expected = c.expected();
        EXPECT_EQ(Split(bytes), expected);
        EXPECT_EQ(bytes, Bytes(expected));
        DeleteFileW(path.c_str());
    }
}

} // namespace
