// Reading .rdp files into accounts: one table of small fixture files, written
// into a temporary folder in their encodings and read back as the import
// reads them.
#include "test_support.h"

#include "account_builder.h"
#include "fed_monitors.h"
#include "ground/account.h"
#include "ground/monitors.h"
#include "ground/text.h"
#include "rdp/connection_file.h"
#include "rdp/rdp_import.h"
#include "store/account_defaults.h"
#include "store/password.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// How Encode turns a fixture's text into file bytes. Utf16 and Utf8Mark put a byte order mark in
// front, Utf8 and Ansi write none, so the import has to tell those two apart from the bytes alone.
// Bytes writes one byte for each character and adds nothing, for files that are no valid text in
// any encoding.
enum class Encoding { Utf16, Utf8Mark, Utf8, Ansi, Bytes };

using Fields = std::map<std::string, std::wstring>;

// One row of the table. The members with defaults come last, so a plain successful row can stop
// after its notes. A row whose file is imported is judged by fields, notes and the two counters, a
// refused one by refused alone.
struct Fixture {
    const wchar_t* file;
    Encoding encoding;
    std::wstring text; // lines joined with "\n"; "\r\n" where a case says so
    bool imported;
    // Keys are those of Describe. A misspelled key is added to the expected map and then compared
    // with an empty text from the actual one, so the row fails instead of passing unnoticed.
    Fields fields;                   // fields that differ from a new account's
    // Compared as a whole list: a note too many, too few or in another order fails the row. A key
    // noted twice would have to stand here twice; "bad placement.rdp" has two bad winposstr lines
    // and expects one note.
    std::vector<std::wstring> notes; // the noted fields, by their key, in order
    unsigned otherSettings = 0;
    unsigned badLines = 0;
    // Searched for inside the reason, not compared with all of it. An empty text is found in any
    // reason, so a row with imported false has to fill this in for its reason to be checked.
    std::wstring refused = L""; // part of the reason, for a file that gave no account
};

using test::Account;

// Each call builds a fresh account. The tests use one as the target of an import and another as
// the measure of what an untouched field holds, so nothing carries over from one file to the next.
Account NewAccount() {
    return test::AccountBuilder().Build();
}

// Every setting a file can reach, as text.
Fields Describe(const _ACCOUNT_DATA& a) {
    // Numbers become text so that one map can hold fields of both kinds and a failure prints the
    // field's name with both values. A setting the import can change has to be listed below,
    // otherwise neither the table nor the round trip notices when it comes out wrong.
    auto n = [](int value) { return std::to_wstring(value); };
    return {{"AccountName", a.AccountName},
            {"ComputerName", a.ComputerName},
            {"Port", n(a.Port)},
            {"User", a.User},
            {"PasswordHash", a.PasswordHash},
            {"DesktopSize", n(a.DesktopSize)},
            {"WindowState", n(a.WindowState)},
            {"WindowPosition", n(a.WindowPosition)},
            {"Left", n(a.Left)},
            {"Top", n(a.Top)},
            {"Width", n(a.Width)},
            {"Height", n(a.Height)},
            {"DesktopBpp", n(a.DesktopBpp)},
            {"SmartSizing", n(a.SmartSizing)},
            {"DisplayBar", n(a.DisplayBar)},
            {"RemoteSound", n(a.RemoteSound)},
            {"ApplyKeys", n(a.ApplyKeys)},
            {"RedirectDevices", n(a.RedirectDevices)},
            {"RunProgram", n(a.RunProgram)},
            {"ProgramToRun", a.ProgramToRun},
            {"ProgramFolder", a.ProgramFolder},
            {"AllowOptions", n(a.AllowOptions)},
            {"Reconnect", n(a.Reconnect)},
            {"ServerAuthentication", n(a.ServerAuthentication)},
            {"UseMultimon", n(a.UseMultimon)},
            {"SelectedMonitors", a.SelectedMonitors},
            {"UseGateway", n(a.UseGateway)},
            {"GatewayHostName", a.GatewayHostName},
            {"GatewayBypassLocal", n(a.GatewayBypassLocal)},
            {"GatewayLogonMethod", n(a.GatewayLogonMethod)},
            {"GatewayCredentialsForComputer", n(a.GatewayCredentialsForComputer)},
            {"AdministrativeSession", n(a.AdministrativeSession)},
            {"WebSignIn", n(a.WebSignIn)}};
}

// Gives the bytes of a fixture file, with the mark if the encoding has one. Line ends are written
// exactly as they stand in the text, so a row chooses between "\n" and "\r\n" itself.
std::string Encode(const std::wstring& text, Encoding encoding) {
    auto bytesIn = [&](UINT page) {
        // The first call only measures, the second fills a string of that size. Because the length
        // is passed explicitly, no terminating zero is counted or written; with -1 in its place
        // the file would end in a stray zero byte.
        int size = WideCharToMultiByte(page, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
        std::string bytes(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(page, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], size, nullptr,
                            nullptr);
        return bytes;
    };
    switch (encoding) {
    case Encoding::Utf16: {
        // The mark FF FE announces little-endian UTF-16, so the loop must write the low byte
        // first. U+0416 from "utf8 mark.rdp" would become 16 04, and U+00FC in "utf16.rdp" becomes
        // FC 00.
        std::string bytes = "\xFF\xFE";
        for (wchar_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        return bytes;
    }
    case Encoding::Utf8Mark:
        return "\xEF\xBB\xBF" + bytesIn(CP_UTF8);
    case Encoding::Utf8:
        return bytesIn(CP_UTF8);
    case Encoding::Ansi:
        // CP_ACP is the code page of the computer running the test. The name in "ansi.rdp"
        // therefore needs a character which that page can hold, or the conversion puts a
        // substitute in its place and the User comparison fails.
        return bytesIn(CP_ACP);
    case Encoding::Bytes:
    default: {
        // Only the low byte of each character is kept, so a row can spell out raw bytes, a mark
        // included. "odd utf16.rdp" relies on this: its text is built from a plain literal and
        // ends before the \0, which leaves FF FE 61, a mark followed by a single byte.
        // "binary.rdp" passes the length 21 to keep its \0: 17 characters of the address line and
        // 4 after it.
        std::string bytes;
        for (wchar_t c : text)
            bytes += static_cast<char>(c);
        return bytes;
    }
    }
}

// Protects the password while the test runs, because the import takes only a value it can accept
// here: the fixed hex text in "foreign password.rdp" is noted and left out. The result goes into a
// file behind "password 51:b:" as it is and has to come back unchanged in PasswordHash.
std::wstring ProtectedText(const wchar_t* password) {
    // Starts out empty, so the text returned is well defined even if ProtectPassword writes
    // nothing.
    wchar_t hash[kPasswordHashChars] = L"";
    ProtectPassword(password, hash);
    return hash;
}

// Longer than the 253 characters the import allows for a computer name, and made of plain letters,
// so that the length is the only thing "address long.rdp" can be refused for.
const std::wstring kLongName(300, L'n');

std::vector<Fixture> Fixtures() {
    // Shared by two rows: "password.rdp" takes it whole, while "no hex password.rdp" adds "zz", so
    // the only difference between the accepted and the noted value is the two characters that are
    // no hex digits.
    std::wstring password = ProtectedText(L"s3cret");
    // A file of this many bytes in UTF-8: one line, then blank lines.
    auto ofBytes = [](size_t bytes) {
        // This line is 19 characters, all ASCII, so characters and UTF-8 bytes are the same
        // number. For 1048576 bytes it is followed by 1048557 line feeds. The size asked for must
        // be at least 19, as the subtraction is unsigned and would wrap below that.
        std::wstring text = L"full address:s:big\n";
        // The blank lines must not count as bad lines, since "one mebibyte.rdp" expects both
        // counters at 0. That row is exactly at the limit and is imported; the next one has a
        // single byte more and is refused.
        return text + std::wstring(bytes - text.size(), L'\n');
    };
    // Values to trace: a port other than 3389 joins the name, so "host" with 3391 gives
    // "host:3391", and a bare IPv6 address gets brackets first. A port in the address beats
    // "server port", which is then noted. winposstr holds edges, so 10,20,810,620 gives a width of
    // 800 and a height of 600. In "bad lines.rdp" the four lines without a usable key or type are
    // the bad ones, two unused settings are the others, and the line of spaces counts as neither.
    return {
        // Encodings and line ends.
        {L"utf16.rdp",
         Encoding::Utf16,
         L"full address:s:host16\r\nusername:s:J\u00FCrgen\r\n",
         true,
         {{"ComputerName", L"host16"}, {"User", L"J\u00FCrgen"}},
         {}},
        {L"utf8 mark.rdp",
         Encoding::Utf8Mark,
         L"full address:s:host8\nusername:s:\u0416enya\n",
         true,
         {{"ComputerName", L"host8"}, {"User", L"\u0416enya"}},
         {}},
        {L"utf8.rdp",
         Encoding::Utf8,
         L"full address:s:plain8\r\nusername:s:\u00E9mile",
         true,
         {{"ComputerName", L"plain8"}, {"User", L"\u00E9mile"}},
         {}},
        {L"ansi.rdp",
         Encoding::Ansi,
         L"full address:s:ansi\nusername:s:J\u00FCrgen\n",
         true,
         {{"ComputerName", L"ansi"}, {"User", L"J\u00FCrgen"}},
         {}},
        // Addresses and ports.
        {L"port.rdp",
         Encoding::Utf16,
         L"full address:s:host.example:3390",
         true,
         {{"ComputerName", L"host.example:3390"}, {"Port", L"3390"}},
         {}},
        {L"server port.rdp",
         Encoding::Utf16,
         L"full address:s:host\nserver port:i:3391",
         true,
         {{"ComputerName", L"host:3391"}, {"Port", L"3391"}},
         {}},
        {L"default port.rdp",
         Encoding::Utf16,
         L"full address:s:host\nserver port:i:3389",
         true,
         {{"ComputerName", L"host"}, {"Port", L"3389"}},
         {}},
        {L"v6 port.rdp",
         Encoding::Utf16,
         L"full address:s:[fe80::1%4]:3392",
         true,
         {{"ComputerName", L"[fe80::1%4]:3392"}, {"Port", L"3392"}},
         {}},
        {L"v6 bare.rdp",
         Encoding::Utf16,
         L"full address:s:2001:db8::7\nserver port:i:4000",
         true,
         {{"ComputerName", L"[2001:db8::7]:4000"}, {"Port", L"4000"}},
         {}},
        {L"two ports.rdp",
         Encoding::Utf16,
         L"full address:s:h:3390\nserver port:i:4000",
         true,
         {{"ComputerName", L"h:3390"}, {"Port", L"3390"}},
         {L"server port"}},
        // User and domain.
        {L"domain.rdp",
         Encoding::Utf16,
         L"full address:s:h\nusername:s:bob\ndomain:s:CORP",
         true,
         {{"ComputerName", L"h"}, {"User", L"CORP\\bob"}},
         {}},
        {L"domain given.rdp",
         Encoding::Utf16,
         L"full address:s:h\nusername:s:bob@corp.example\ndomain:s:CORP",
         true,
         {{"ComputerName", L"h"}, {"User", L"bob@corp.example"}},
         {}},
        // Screen.
        {L"full screen.rdp",
         Encoding::Utf16,
         L"full address:s:h\nscreen mode id:i:2\ndesktopwidth:i:1920\ndesktopheight:i:1080\nsession bpp:i:32",
         true,
         {{"ComputerName", L"h"}, {"DesktopSize", L"6"}, {"DesktopBpp", L"4"}},
         {}},
        {L"table size.rdp",
         Encoding::Utf16,
         L"full address:s:h\nscreen mode id:i:1\ndesktopwidth:i:1680\ndesktopheight:i:1050\nsession bpp:i:16",
         true,
         {{"ComputerName", L"h"}, {"DesktopSize", L"5"}, {"DesktopBpp", L"2"}},
         {}},
        {L"nearest size.rdp",
         Encoding::Utf16,
         L"full address:s:h\nscreen mode id:i:1\ndesktopwidth:i:1366\ndesktopheight:i:768\nsession bpp:i:12",
         true,
         {{"ComputerName", L"h"}, {"DesktopSize", L"2"}, {"DesktopBpp", L"1"}},
         {L"desktopwidth", L"session bpp"}},
        {L"tiny size.rdp",
         Encoding::Utf16,
         L"full address:s:h\ndesktopwidth:i:320\ndesktopheight:i:200",
         true,
         {{"ComputerName", L"h"}, {"DesktopSize", L"0"}},
         {L"desktopwidth"}},
        // Window placement.
        {L"placement.rdp",
         Encoding::Utf16,
         L"full address:s:h\nwinposstr:s:0,3,10,20,810,620\nsmart sizing:i:1\ndisplayconnectionbar:i:1",
         true,
         {{"ComputerName", L"h"},
          {"WindowState", L"3"},
          {"Left", L"10"},
          {"Top", L"20"},
          {"Width", L"800"},
          {"Height", L"600"},
          {"SmartSizing", L"1"},
          {"DisplayBar", L"1"}},
         {}},
        {L"minimized.rdp",
         Encoding::Utf16,
         L"full address:s:h\nwinposstr:s:0,2,-5,0,95,50",
         true,
         {{"ComputerName", L"h"}, {"Left", L"-5"}, {"Width", L"100"}, {"Height", L"50"}},
         {L"winposstr"}},
        {L"bad placement.rdp",
         Encoding::Utf16,
         L"full address:s:h\nwinposstr:s:0,1,10,20,5\nsmart sizing:i:2\nwinposstr:s:0,1,10,20,5,30,7",
         true,
         {{"ComputerName", L"h"}},
         {L"winposstr", L"smart sizing"}},
        // Sound, keyboard, reconnection and server authentication.
        {L"options.rdp",
         Encoding::Utf16,
         L"full address:s:h\naudiomode:i:2\nkeyboardhook:i:0\nautoreconnection enabled:i:1\n"
         L"authentication level:i:0",
         true,
         {{"ComputerName", L"h"},
          {"RemoteSound", L"2"},
          {"ApplyKeys", L"0"},
          {"Reconnect", L"1"},
          {"ServerAuthentication", L"0"}},
         {}},
        {L"options outside.rdp",
         Encoding::Utf16,
         L"full address:s:h\naudiomode:i:7\nkeyboardhook:i:-1\nauthentication level:i:3",
         true,
         {{"ComputerName", L"h"}},
         {L"audiomode", L"keyboardhook", L"authentication level"}},
        // Device redirection.
        {L"devices.rdp",
         Encoding::Utf16,
         L"full address:s:h\nredirectprinters:i:0\nredirectcomports:i:1\nredirectsmartcards:i:1\n"
         L"redirectclipboard:i:0\ndrivestoredirect:s:*\ndevicestoredirect:s:*",
         true,
         {{"ComputerName", L"h"}, {"RedirectDevices", L"54"}},
         {}},
        {L"some drives.rdp",
         Encoding::Utf16,
         L"full "
         L"address:s:h\nredirectdrives:i:1\ndrivestoredirect:s:C:\\;D:\\;\ndevicestoredirect:s:"
         L"DynamicDevices",
         true,
         {{"ComputerName", L"h"}},
         {L"drivestoredirect", L"devicestoredirect"}},
        {L"drives switch.rdp",
         Encoding::Utf16,
         L"full address:s:h\nredirectdrives:i:1",
         true,
         {{"ComputerName", L"h"}, {"RedirectDevices", L"25"}},
         {}},
        // The start program.
        {L"program.rdp",
         Encoding::Utf16,
         L"full address:s:h\nalternate shell:s:C:\\Tools\\app.exe /x\nshell working directory:s:C:\\Tools",
         true,
         {{"ComputerName", L"h"},
          {"RunProgram", L"1"},
          {"ProgramToRun", L"C:\\Tools\\app.exe /x"},
          {"ProgramFolder", L"C:\\Tools"}},
         {}},
        {L"no program.rdp",
         Encoding::Utf16,
         L"full address:s:h\nalternate shell:s:\nshell working directory:s:",
         true,
         {{"ComputerName", L"h"}},
         {}},
        // The experience flags: every one the other way round from a new account.
        {L"experience.rdp",
         Encoding::Utf16,
         L"full address:s:h\ndisable wallpaper:i:0\nallow font smoothing:i:1\nallow desktop composition:i:0\n"
         L"disable full window drag:i:1\ndisable menu anims:i:1\ndisable themes:i:1\n"
         L"bitmapcachepersistenable:i:0\ndisable cursor setting:i:1",
         true,
         {{"ComputerName", L"h"}, {"AllowOptions", L"3"}},
         {}},
        // Saved passwords.
        {L"password.rdp",
         Encoding::Utf16,
         L"full address:s:h\npassword 51:b:" + password,
         true,
         {{"ComputerName", L"h"}, {"PasswordHash", password}},
         {}},
        {L"foreign password.rdp",
         Encoding::Utf16,
         L"full address:s:h\npassword 51:b:01000000D08C9DDF0115D1118C7A",
         true,
         {{"ComputerName", L"h"}},
         {L"password 51"}},
        {L"no hex password.rdp",
         Encoding::Utf16,
         L"full address:s:h\npassword 51:b:" + password + L"zz",
         true,
         {{"ComputerName", L"h"}},
         {L"password 51"}},
        // Lines the launch writes with fixed values, and what they cannot carry;
        // a gateway the file names is kept.
        {L"fixed.rdp",
         Encoding::Utf16,
         L"full address:s:h\ncompression:i:0\nremoteapplicationmode:i:1\ngatewayhostname:s:gw.example\n"
         L"gatewayusagemethod:i:1\nredirectposdevices:i:0",
         true,
         {{"ComputerName", L"h"}, {"GatewayHostName", L"gw.example"}, {"UseGateway", L"1"}},
         {L"remoteapplicationmode"}},
        // Bad lines and values, in a file that still gives an account.
        {L"bad lines.rdp",
         Encoding::Utf16,
         L"full address:s:h\nno type here\nusername:bob\nkey:x:1\n:s:nameless\nspan monitors:i:1\n"
         L"prompt for credentials:i:0\nusername:i:5\ndesktopwidth:i:99999999999\ndesktopheight:i:768\n"
         L"session bpp:i:+24\n   \n",
         true,
         {{"ComputerName", L"h"}},
         {L"username", L"desktopwidth", L"session bpp"},
         2,
         4},
        {L"long texts.rdp",
         Encoding::Utf16,
         L"full address:s:h\nusername:s:" + std::wstring(500, L'u') + L"\nalternate shell:s:" +
             std::wstring(400, L'p'),
         true,
         {{"ComputerName", L"h"},
          {"User", std::wstring(384, L'u')},
          {"RunProgram", L"1"},
          {"ProgramToRun", std::wstring(269, L'p')}},
         {L"username", L"alternate shell"}},
        // A CR inside a line would end it early for the client.
        {L"inner cr.rdp",
         Encoding::Utf16,
         L"full address:s:h\r\nusername:s:a\rfull address:s:evil\r\n",
         false,
         {},
         {},
         0,
         0,
         L"the user name (\"username\") holds a line break or control character"},
        {L"inner cr elsewhere.rdp",
         Encoding::Utf16,
         L"full address:s:h\r\nno setting\rfull address:s:evil\r\n",
         true,
         {{"ComputerName", L"h"}},
         {},
         0,
         1},
        {L"last wins.rdp",
         Encoding::Utf16,
         L"full address:s:first\nfull address:s:second",
         true,
         {{"ComputerName", L"second"}},
         {}},
        // Files that give no account.
        {L"empty.rdp", Encoding::Bytes, L"", false, {}, {}, 0, 0, L"empty"},
        {L"mark only.rdp", Encoding::Utf16, L"\r\n\r\n", false, {}, {}, 0, 0, L"empty"},
        {L"one mebibyte.rdp", Encoding::Utf8, ofBytes(1048576), true, {{"ComputerName", L"big"}}, {}},
        {L"one byte more.rdp", Encoding::Utf8, ofBytes(1048577), false, {}, {}, 0, 0, L"larger than 1 MiB"},
        {L"binary.rdp",
         Encoding::Bytes,
         std::wstring(L"full address:s:h\n\x01\x02\0\x7F", 21),
         false,
         {},
         {},
         0,
         0,
         L"no text"},
        {L"control.rdp",
         Encoding::Utf16,
         L"full address:s:h\nusername:s:a\x1B[2Jb",
         false,
         {},
         {},
         0,
         0,
         L"the user name (\"username\") holds a line break or control character"},
        {L"control elsewhere.rdp",
         Encoding::Utf16,
         L"full address:s:h\nunknown setting:s:a\x1B[2Jb",
         false,
         {},
         {},
         0,
         0,
         L"it is no text (it holds control characters)"},
        {L"odd utf16.rdp",
         Encoding::Bytes,
         L"\xFF\xFE"
         L"a\0b",
         false,
         {},
         {},
         0,
         0,
         L"odd number"},
        {L"no address.rdp",
         Encoding::Utf16,
         L"username:s:bob\nfull address:s:",
         false,
         {},
         {},
         0,
         0,
         L"names no computer"},
        {L"only junk.rdp",
         Encoding::Utf16,
         L"hello world\nthis is not a connection",
         false,
         {},
         {},
         0,
         2,
         L"names no computer"},
        {L"address command.rdp",
         Encoding::Utf16,
         L"full address:s:host & calc.exe",
         false,
         {},
         {},
         0,
         0,
         L"is no computer name"},
        {L"address path.rdp",
         Encoding::Utf16,
         L"full address:s:..\\..\\evil",
         false,
         {},
         {},
         0,
         0,
         L"is no computer name"},
        {L"address quote.rdp",
         Encoding::Utf16,
         L"full address:s:h\" /v:x",
         false,
         {},
         {},
         0,
         0,
         L"is no computer name"},
        {L"address port.rdp",
         Encoding::Utf16,
         L"full address:s:host:99999",
         false,
         {},
         {},
         0,
         0,
         L"is no computer name"},
        {L"address long.rdp",
         Encoding::Utf16,
         L"full address:s:" + kLongName,
         false,
         {},
         {},
         0,
         0,
         L"longer than 253"},
    };
}

// Runs each row through a real file: encode, write, import into a new account, then compare the
// whole account and the notes, not only the fields the row names. A file that changes a setting it
// should leave alone fails too.
TEST(RdpImport, FixtureTable) {
    test::TempFolder folder;
    for (const Fixture& fixture : Fixtures()) {
        // Names the fixture in each failure message below. Without it a failed comparison would
        // not tell which row of the table it belongs to.
        SCOPED_TRACE(test::Narrow(fixture.file));
        std::wstring path = folder.File(fixture.file);
        test::WriteBytes(path, Encode(fixture.text, fixture.encoding));
        Account account = NewAccount();
        RdpImportNotes notes;
        bool imported = ReadConnectionFile(path.c_str(), *account, notes);
        // An assertion and not an expectation: the checks that follow depend on which way the
        // import went. It ends the test, so later rows do not run, and the printed reason tells
        // why a file was refused unexpectedly.
        ASSERT_EQ(imported, fixture.imported) << test::Narrow(notes.refused);
        if (!imported) {
            // For a refused file only the reason is checked. What the account and the counters
            // hold after a refusal is not compared, so nothing here promises that they are
            // untouched.
            EXPECT_NE(notes.refused.find(fixture.refused), std::wstring::npos) << test::Narrow(notes.refused);
            continue;
        }
        EXPECT_TRUE(notes.refused.empty());
        // The expectation starts as a complete new account and is then overlaid with the file's
        // name and the row's own fields. The import only overwrites what a file sets, so a field
        // missing from the row has to keep its starting value.
        Fields expected = Describe(*NewAccount());
        std::wstring name = fixture.file;
        // Cuts off ".rdp", four characters, so "utf8 mark.rdp" is expected as "utf8 mark". Each
        // fixture's file name has to end in an extension of that length.
        expected["AccountName"] = name.substr(0, name.size() - 4);
        for (const auto& field : fixture.fields)
            expected[field.first] = field.second;
        Fields actual = Describe(*account);
        for (const auto& field : expected)
            EXPECT_EQ(actual[field.first], field.second) << field.first;
        std::vector<std::wstring> noted;
        // A note begins with the setting's key and a colon, followed by text for the user. Only
        // the key is kept, so that the wording can change without touching the table:
        // gatewayhostname: "gw test" left out becomes gatewayhostname. The full wording is checked
        // in the monitor and gateway test.
        for (const std::wstring& note : notes.fields)
            noted.push_back(note.substr(0, note.find(L':')));
        EXPECT_EQ(noted, fixture.notes);
        EXPECT_EQ(notes.otherSettings, fixture.otherSettings);
        EXPECT_EQ(notes.badLines, fixture.badLines);
    }
}

TEST(RdpImport, AccountIsNamedAfterTheFileWithoutItsExtension) {
    test::TempFolder folder;
    // Only the last extension is removed, so "office.v2.rdp" keeps its ".v2", and a name without a
    // dot stays whole. For ".rdp" nothing would be left, and an account needs a name, so it comes
    // out as "New Account".
    const std::pair<const wchar_t*, const wchar_t*> names[] = {
        {L"office.v2.rdp", L"office.v2"}, {L"no extension", L"no extension"}, {L".rdp", L"New Account"}};
    for (const auto& name : names) {
        std::wstring path = folder.File(name.first);
        test::WriteBytes(path, "full address:s:h\r\n");
        Account account = NewAccount();
        RdpImportNotes notes;
        ASSERT_TRUE(ReadConnectionFile(path.c_str(), *account, notes));
        EXPECT_EQ(std::wstring(account->AccountName), name.second);
        EXPECT_TRUE(notes.Empty());
    }
}

TEST(RdpImport, FoldersAndMissingFilesGiveNoAccount) {
    test::TempFolder folder;
    // Three paths that cannot be read as a file: an existing folder, a file that was never written
    // and an empty path. Each has to return false with a reason set, so that a caller always has
    // something to show.
    for (const std::wstring& path : {folder.Path(), folder.File(L"missing.rdp"), std::wstring()}) {
        Account account = NewAccount();
        RdpImportNotes notes;
        EXPECT_FALSE(ReadConnectionFile(path.c_str(), *account, notes));
        EXPECT_FALSE(notes.refused.empty());
    }
}

// An account exported with the launch's writer and imported again: the same
// in every field the file carries, and nothing noted.
TEST(RdpImport, ExportedAccountsComeBackTheSame) {
    std::wstring password = ProtectedText(L"round trip");
    // Taking the field by auto& keeps its array type, with its length, when it is handed on to
    // CopyText. A parameter by value would turn it into a bare pointer.
    auto text = [](auto& field, const std::wstring& value) { CopyText(field, value.c_str()); };
    // Each entry changes a new account only where it needs to, and the rest keeps its starting
    // values. Those are compared after the round trip as well, so each entry also tests that the
    // writer and the import agree on the defaults.
    const std::function<void(_ACCOUNT_DATA&)> accounts[] = {
        [&](_ACCOUNT_DATA& a) { text(a.ComputerName, L"plain.example.test"); },
        [&](_ACCOUNT_DATA& a) {
            text(a.ComputerName, L"[fe80::2]:3390");
            // Has to match the port in the name, here as in the later entries. The import works
            // out Port from the address it reads, so an account whose two values differ could not
            // come back the same.
            a.Port = 3390;
            text(a.User, L"CORP\\alice");
            a.DesktopSize = 6;
            a.DesktopBpp = 0;
            a.WindowState = 3;
            // A negative place, as on a monitor to the left of the main one. The file holds edges,
            // so the right one is -100 + 1280 = 1180, and the import has to subtract the signed
            // left edge to get 1280 back.
            a.Left = -100;
            a.Top = 50;
            a.Width = 1280;
            a.Height = 1024;
            a.SmartSizing = 1;
            a.DisplayBar = 1;
            a.RemoteSound = 2;
            a.ApplyKeys = 0;
            a.RedirectDevices = 0;
            // No flag set here, while the next entry has all eight at 255; RedirectDevices
            // likewise goes from 0 to 63. Between them the two entries carry each flag through the
            // file once off and once on.
            a.AllowOptions = 0;
            a.Reconnect = 1;
            a.ServerAuthentication = 0;
        },
        [&](_ACCOUNT_DATA& a) {
            text(a.ComputerName, L"srv.example.test:4489");
            a.Port = 4489;
            text(a.User, L"bob@example.test");
            text(a.PasswordHash, password);
            a.DesktopSize = 5;
            a.DesktopBpp = 4;
            a.RedirectDevices = 63;
            a.AllowOptions = 255;
            a.RunProgram = 1;
            // The value has colons and quotes of its own. Only the colons around the type may
            // split the line; splitting at a later one would cut the program at "C" or at
            // "quoted".
            text(a.ProgramToRun, L"C:\\Program Files\\Tool\\tool.exe --flag \"quoted: yes\"");
            text(a.ProgramFolder, L"C:\\Program Files\\Tool");
        },
        [&](_ACCOUNT_DATA& a) {
            text(a.ComputerName, L"10.0.0.7");
            a.DesktopSize = 0;
            a.DesktopBpp = 1;
            // Close to the largest int: the right edge is 2147483000 + 640 = 2147483640, only 7
            // below 2147483647. A larger Left or Width here would overflow the sum.
            a.Left = 2147483000;
            a.Width = 640;
            a.Height = 480;
            a.RedirectDevices = 48;
            a.AllowOptions = 192;
            a.RemoteSound = 1;
            a.ApplyKeys = 1;
            a.ServerAuthentication = 1;
            a.RunProgram = 1;
            text(a.ProgramToRun, L"notepad.exe");
        },
        [&](_ACCOUNT_DATA& a) {
            text(a.ComputerName, L"inside.example.test");
            a.UseMultimon = 1;
            // Each monitor is its device name followed by left, top, right and bottom, with
            // semicolons between monitors. The order is not that of the display numbers, and the
            // comparison is on the whole text, so a round trip that sorted the list would fail.
            text(a.SelectedMonitors, L"\\\\.\\DISPLAY3,-1280,0,0,1024;\\\\.\\DISPLAY1,0,0,1920,1080");
            a.UseGateway = 1;
            text(a.GatewayHostName, L"gw.example.test:443");
            a.GatewayBypassLocal = 1;
            a.GatewayLogonMethod = 1;
            a.GatewayCredentialsForComputer = 0;
            a.AdministrativeSession = 1;
            a.WebSignIn = 1;
        },
        [&](_ACCOUNT_DATA& a) {
            text(a.ComputerName, L"all.example.test");
            // SelectedMonitors stays empty here, unlike in the entry before. Using several
            // monitors without choosing any has to come back as just that, not as a list of all
            // those present.
            a.UseMultimon = 1;
            a.UseGateway = 1;
            text(a.GatewayHostName, L"[2001:db8::1]");
            a.GatewayLogonMethod = 0;
        },
    };
    // Has to be set up before the loop and stay alive through it. The file carries monitor
    // numbers, and both writing and reading them back need the displays that the account's monitor
    // text names.
    test::FedMonitors monitors = test::ThreeMonitors();
    test::TempFolder folder;
    int number = 0;
    for (const auto& fill : accounts) {
        Account account = NewAccount();
        // The import takes the account's name from the file's, so the file is named after the
        // account: "Round trip 1" is written to "Round trip 1.rdp" and comes back as "Round trip
        // 1". A different file name would make AccountName differ.
        CopyText(account->AccountName, (L"Round trip " + std::to_wstring(++number)).c_str());
        fill(*account);
        SCOPED_TRACE(test::Narrow(account->AccountName));
        std::wstring path = folder.File((std::wstring(account->AccountName) + L".rdp").c_str());
        ASSERT_TRUE(WriteConnectionFileTo(*account, path.c_str()));
        Account back = NewAccount();
        RdpImportNotes notes;
        ASSERT_TRUE(ReadConnectionFile(path.c_str(), *back, notes)) << test::Narrow(notes.refused);
        // The writer's own files must not give the user any notes. A setting added to the writer
        // but unknown to the import shows up here as one of the other settings, even if the fields
        // all match.
        EXPECT_TRUE(notes.Empty()) << notes.fields.size() << " notes, " << notes.otherSettings << " other, "
                                   << notes.badLines << " bad";
        Fields expected = Describe(*account);
        Fields actual = Describe(*back);
        for (const auto& field : expected)
            EXPECT_EQ(actual[field.first], field.second) << field.first;
    }
}

// Every setting the writer writes refuses the file when its value holds a
// character that could break its line, and the refusal names the setting. A
// line feed ends the line in any file: what follows it is a line of its own.
TEST(RdpImport, ValuesThatBreakTheirLineGiveNoAccount) {
    // Each line ends in a value that is good by itself, so the character added below is the only
    // reason to refuse the file. The last one has no wording of its own in the refusal and is
    // named by its key alone.
    const struct {
        const wchar_t* line; // the setting, up to its value
        const wchar_t* named;
    } settings[] = {
        {L"full address:s:h", L"the computer (\"full address\")"},
        {L"username:s:ann", L"the user name (\"username\")"},
        {L"domain:s:CORP", L"the domain (\"domain\")"},
        {L"alternate shell:s:C:\\run.exe", L"the program to start (\"alternate shell\")"},
        {L"shell working directory:s:C:\\Work", L"the program's folder (\"shell working directory\")"},
        {L"gatewayhostname:s:gw.example.test", L"the gateway (\"gatewayhostname\")"},
        {L"drivestoredirect:s:*", L"the list of drives (\"drivestoredirect\")"},
        {L"devicestoredirect:s:*", L"the list of devices (\"devicestoredirect\")"},
        {L"selectedmonitors:s:0", L"the list of monitors (\"selectedmonitors\")"},
        {L"winposstr:s:0,1,0,0,800,600", L"the window's place (\"winposstr\")"},
        {L"session bpp:i:32", L"the setting \"session bpp\""},
    };
    // Control characters together with the Unicode line and paragraph separators, which some
    // readers also take as line ends. The line feed is left out because it really does end the
    // line; it has its own check at the end of this test.
    const wchar_t breaking[] = {0x0001, L'\t', L'\r', 0x0085, 0x2028, 0x2029, 0x007F};
    for (const auto& setting : settings)
        for (wchar_t c : breaking) {
            // The character goes into the trace as its number, since printed as it is it would be
            // invisible or break up the message.
            SCOPED_TRACE(test::Narrow(setting.line) + " " + std::to_string(static_cast<int>(c)));
            Account account = NewAccount();
            RdpImportNotes notes;
            // The "x" puts the character inside the value and not at its end, next to the real
            // line break. The lines around it are good. For "username" the last line even replaces
            // the bad value, and the file must still be refused: a later good value does not make
            // up for an earlier bad one.
            std::wstring text = L"full address:s:srv.example.test\r\n" + std::wstring(setting.line) + c +
                                L"x\r\nusername:s:last\r\n";
            EXPECT_FALSE(ReadConnectionText(text, *account, notes));
            EXPECT_EQ(notes.refused,
                      std::wstring(setting.named) + L" holds a line break or control character");
        }
    Account account = NewAccount();
    RdpImportNotes notes;
    // The counterpart with a line feed: "two" becomes a line of its own without key or type. It is
    // counted as one bad line, the user stays "one", and the file is still imported.
    ASSERT_TRUE(
        ReadConnectionText(L"full address:s:srv.example.test\nusername:s:one\ntwo\n", *account, notes));
    EXPECT_STREQ(account->User, L"one");
    EXPECT_EQ(notes.badLines, 1u);
}

// The account's name comes from the file's: one that would break a line gives no account.
TEST(RdpImport, FileNameThatBreaksALineGivesNoAccount) {
    test::TempFolder folder;
    // Windows does not allow control characters below 32 in file names, so a tab or a carriage
    // return cannot be tried this way. These three are allowed there. Each escape ends at the "t"
    // of "two", which is no hex digit.
    for (const wchar_t* name : {L"one\x2028two.rdp", L"one\x0085two.rdp", L"one\x2029two.rdp"}) {
        std::wstring path = folder.File(name);
        // The content is good, so a refusal can only come from the name.
        test::WriteBytes(path, "full address:s:h\r\n");
        Account account = NewAccount();
        RdpImportNotes notes;
        EXPECT_FALSE(ReadConnectionFile(path.c_str(), *account, notes)) << test::Narrow(name);
        EXPECT_EQ(notes.refused, L"its name holds a line break or control character");
    }
}

// The connection options (monitors, gateway, administrative session, web
// sign-in) from a file someone else wrote: the
// client's monitor numbers become this computer's monitors where they exist,
// and what an account cannot hold is noted and left out.
TEST(RdpImport, MonitorNumbersAndGatewayValuesAreMappedOrNoted) {
    test::FedMonitors monitors = test::ThreeMonitors();
    struct Case {
        const char* what;
        std::wstring lines;
        std::function<void(const _ACCOUNT_DATA&)> check;
        // The complete texts of the notes, unlike in the fixture table, because here the user has
        // to learn which part of a value was left out.
        std::vector<std::wstring> notes;
    };
    const Case cases[] = {
        {"monitors, one not here",
         L"use multimon:i:1\nselectedmonitors:s:1,5,x\n",
         [](const _ACCOUNT_DATA& a) {
             // The file's numbers count from 0, so 1 is DISPLAY2. The 5 and the "x" match none of
             // the three monitors and are dropped with one note for both, while the valid number
             // is kept.
             EXPECT_EQ(a.UseMultimon, 1);
             EXPECT_STREQ(a.SelectedMonitors, L"\\\\.\\DISPLAY2,1920,0,3840,1080");
         },
         {L"selectedmonitors: \"5\", \"x\" left out: no such monitor on this computer"}},
        {"a gateway address that is no computer name",
         L"gatewayhostname:s:gw test\ngatewayusagemethod:i:1\ngatewaycredentialssource:i:3\n",
         [](const _ACCOUNT_DATA& a) {
             // The file asks for a gateway with usage method 1, but its address has a space and is
             // left out. The gateway has to go off along with it, or the account would ask for one
             // without saying which.
             EXPECT_EQ(a.UseGateway, 0);
             EXPECT_STREQ(a.GatewayHostName, L"");
             // 3 is not a logon method an account can hold. It is noted, and the account keeps the
             // method it had before the import.
             EXPECT_EQ(a.GatewayLogonMethod, 2);
         },
         {L"gatewayhostname: \"gw test\" left out", L"gatewaycredentialssource: \"3\" left out"}},
        {"a gateway that is not used keeps its address",
         L"gatewayhostname:s:gw.example.test\ngatewayusagemethod:i:4\npromptcredentialonce:i:0\n"
         L"administrative session:i:1\nenablerdsaadauth:i:2\n",
         [](const _ACCOUNT_DATA& a) {
             EXPECT_EQ(a.UseGateway, 0);
             // Usage method 4 does not switch the gateway on, yet the address is good and is kept
             // without a note, so the user can turn the gateway on later without typing it again.
             EXPECT_STREQ(a.GatewayHostName, L"gw.example.test");
             EXPECT_EQ(a.GatewayCredentialsForComputer, 0);
             EXPECT_EQ(a.AdministrativeSession, 1);
             // The setting takes 0 or 1. A 2 is not read as "on": it is noted and web sign-in
             // stays off.
             EXPECT_EQ(a.WebSignIn, 0);
         },
         {L"enablerdsaadauth: \"2\" left out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Account account = NewAccount();
        RdpImportNotes notes;
        // The address line comes first because no file is imported without a computer name; the
        // cases give only the settings they are about.
        ASSERT_TRUE(ReadConnectionText(L"full address:s:srv.example.test\n" + c.lines, *account, notes));
        c.check(*account);
        EXPECT_EQ(notes.fields, c.notes);
    }
}

} // namespace
