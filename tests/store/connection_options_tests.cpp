// The connection options: the rule from a monitor's device name
// to the client's monitor number, how chosen monitors are found again among
// the present ones, and which gateway addresses are taken.
#include "account_builder.h"
#include "ground/account.h"
#include "store/account_defaults.h"
#include "store/connection_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rectangle is given by its edges, not by width and height, in the same order as in the text
// of a monitor choice. The device name must fit the entry's array, since wcscpy does not check.
MonitorEntry Monitor(const wchar_t* device, LONG left, LONG top, LONG right, LONG bottom,
                     bool primary = false) {
    MonitorEntry entry{};
    wcscpy(entry.device, device);
    entry.rect = {left, top, right, bottom};
    entry.primary = primary;
    return entry;
}

// Keeps the given order. The list starts zeroed, so count is both the next free place and the
// final length; the caller must not pass more monitors than items can hold.
MonitorList List(const std::vector<MonitorEntry>& monitors) {
    MonitorList list{};
    for (const MonitorEntry& m : monitors)
        list.items[list.count++] = m;
    return list;
}

TEST(ConnectionOptions, ClientMonitorNumberIsTheDisplayNumberLessOne) {
    struct Case {
        const wchar_t* device;
        int number;
    };
    // The prefix is required but its case doesn't matter, and the digits must run to the end of
    // the name. Number 0, a leading zero and a five-digit number are refused with -1, which can't
    // be mistaken for the first monitor's 0.
    const Case cases[] = {
        {L"\\\\.\\DISPLAY1", 0},   {L"\\\\.\\DISPLAY2", 1},      {L"\\\\.\\display3", 2},
        {L"\\\\.\\DISPLAY12", 11}, {L"\\\\.\\DISPLAY0", -1},     {L"\\\\.\\DISPLAY01", -1},
        {L"\\\\.\\DISPLAY", -1},   {L"\\\\.\\DISPLAY1x", -1},    {L"DISPLAY1", -1},
        {L"\\\\.\\PRINTER1", -1},  {L"\\\\.\\DISPLAY12345", -1}, {L"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClientMonitorNumber(c.device), c.number) << testing::PrintToString(std::wstring(c.device));
}

// The layouts a user meets: side by side with the primary on either side, a
// monitor above (negative coordinates), monitors gone or renamed.
TEST(ConnectionOptions, ChosenMonitorsBecomeTheClientsNumbersPrimaryFirst) {
    const MonitorEntry left = Monitor(L"\\\\.\\DISPLAY1", 0, 0, 1920, 1080, true);
    const MonitorEntry right = Monitor(L"\\\\.\\DISPLAY2", 1920, 0, 3840, 1080);
    const MonitorEntry above = Monitor(L"\\\\.\\DISPLAY3", 0, -1440, 2560, 0);
    // Shares its device name with the monitor above, so a layout uses one or the other, never
    // both.
    const MonitorEntry leftOfPrimary = Monitor(L"\\\\.\\DISPLAY3", -1280, 0, 0, 1024);
    // The chosen text lists device, left, top, right and bottom for each monitor, joined by
    // semicolons, with the session's primary first. Empty numbers stand for every monitor.
    struct Case {
        const char* what;
        const wchar_t* chosen;
        std::vector<MonitorEntry> present;
        const wchar_t* numbers;
    };
    // The result follows the order of the choice, not of the present monitors, and drops those
    // that are gone. Place counts before name: in the swapped case the first choice, DISPLAY1 at
    // 1920, goes to the monitor now there, DISPLAY2, giving 1, and the second goes to DISPLAY1,
    // giving 0. The name alone decides when no monitor has the old rectangle, as with DISPLAY2
    // shrunk to 1280 x 900.
    const Case cases[] = {
        {"no choice: every monitor", L"", {left, right}, L""},
        {"both, the local primary first",
         L"\\\\.\\DISPLAY1,0,0,1920,1080;\\\\.\\DISPLAY2,1920,0,3840,1080",
         {left, right},
         L"0,1"},
        {"both, the second as the session's primary",
         L"\\\\.\\DISPLAY2,1920,0,3840,1080;\\\\.\\DISPLAY1,0,0,1920,1080",
         {left, right},
         L"1,0"},
        {"one of three", L"\\\\.\\DISPLAY3,0,-1440,2560,0", {left, right, above}, L"2"},
        {"a monitor above and one left of the primary",
         L"\\\\.\\DISPLAY3,-1280,0,0,1024;\\\\.\\DISPLAY1,0,0,1920,1080",
         {leftOfPrimary, left},
         L"2,0"},
        {"the session's primary gone: the next one leads",
         L"\\\\.\\DISPLAY2,1920,0,3840,1080;\\\\.\\DISPLAY1,0,0,1920,1080",
         {left},
         L"0"},
        {"none left: every monitor",
         L"\\\\.\\DISPLAY2,1920,0,3840,1080;\\\\.\\DISPLAY3,0,-1440,2560,0",
         {left},
         L""},
        {"renamed at the same place",
         L"\\\\.\\DISPLAY2,1920,0,3840,1080",
         {left, Monitor(L"\\\\.\\DISPLAY4", 1920, 0, 3840, 1080)},
         L"3"},
        {"same name at a new size",
         L"\\\\.\\DISPLAY2,1920,0,3840,1080",
         {left, Monitor(L"\\\\.\\DISPLAY2", 1920, 0, 3200, 900)},
         L"1"},
        // The exact match is found before the same place takes the monitor away.
        {"swapped places",
         L"\\\\.\\DISPLAY1,1920,0,3840,1080;\\\\.\\DISPLAY2,0,0,1920,1080",
         {Monitor(L"\\\\.\\DISPLAY1", 0, 0, 1920, 1080, true),
          Monitor(L"\\\\.\\DISPLAY2", 1920, 0, 3840, 1080)},
         L"1,0"},
        {"a damaged list: every monitor", L"\\\\.\\DISPLAY1,0,0,1920", {left, right}, L""},
    };
    test::Account account = test::AccountBuilder().Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyText(account->SelectedMonitors, c.chosen);
        // Starts out non-empty, so the cases that expect an empty result prove that it was written
        // and not just left alone.
        wchar_t numbers[100] = L"x";
        SelectedMonitorNumbers(*account, List(c.present), numbers, 100);
        EXPECT_EQ(std::wstring(numbers), std::wstring(c.numbers));
    }
}

TEST(ConnectionOptions, MonitorChoiceTextRoundTripsAndRefusesDamage) {
    MonitorChoice choice{};
    // Negative edges are valid, as monitors left of or above the primary have them. DISPLAY2 stays
    // first although its number is higher, because the order carries the choice of primary.
    ASSERT_TRUE(ParseMonitorChoice(L"\\\\.\\DISPLAY2,-1920,-8,0,1072;\\\\.\\DISPLAY1,0,0,1920,1080", choice));
    ASSERT_EQ(choice.count, 2u);
    EXPECT_STREQ(choice.items[0].device, L"\\\\.\\DISPLAY2");
    EXPECT_EQ(choice.items[0].rect.top, -8);
    wchar_t text[200];
    ASSERT_TRUE(FormatMonitorChoice(choice, text, 200));
    EXPECT_STREQ(text, L"\\\\.\\DISPLAY2,-1920,-8,0,1072;\\\\.\\DISPLAY1,0,0,1920,1080");
    // The first entry alone takes 28 characters. A text that doesn't fit is emptied rather than
    // cut, so no half entry is left to be stored or parsed.
    EXPECT_FALSE(FormatMonitorChoice(choice, text, 20)) << "does not fit";
    EXPECT_STREQ(text, L"");

    // An empty text is a valid choice of no monitors, not damage, and it must also clear the two
    // entries left from the parse above.
    ASSERT_TRUE(ParseMonitorChoice(L"", choice));
    EXPECT_EQ(choice.count, 0u);
    std::wstring seventeen;
    for (int i = 1; i <= 17; ++i)
        seventeen +=
            (i > 1 ? L";" : L"") + std::wstring(L"\\\\.\\DISPLAY") + std::to_wstring(i) + L",0,0,1,1";
    // One flaw spoils the whole text; no entry is kept from the sound part. Besides stray
    // separators, a fifth number and a space, the list has an edge one above the largest LONG
    // (2147483647), a rectangle of no width (left and right both 10), a device named twice, and a
    // line break followed by a line in the form of an .rdp setting.
    const wchar_t* damaged[] = {
        L"\\\\.\\DISPLAY1,0,0,10,10;",
        L";\\\\.\\DISPLAY1,0,0,10,10",
        L"\\\\.\\DISPLAY1,0,0,10,10,5",
        L"\\\\.\\DISPLAY1, 0,0,10,10",
        L"\\\\.\\DISPLAY1,0,0,10,2147483648",
        L"\\\\.\\DISPLAY1,10,0,10,10",
        L"\\\\.\\DISPLAY1,0,0,10,10;\\\\.\\DISPLAY1,10,0,20,10",
        L"\\\\.\\DISPLAY1,0,0,10,10\r\nfull address:s:elsewhere",
        seventeen.c_str(),
    };
    for (const wchar_t* text : damaged)
        EXPECT_FALSE(ParseMonitorChoice(text, choice)) << testing::PrintToString(std::wstring(text));
}

TEST(ConnectionOptions, GatewayAddressesAreComputerNames) {
    // A port is optional after a name, an IPv4 address or an IPv6 address, but the IPv6 address
    // needs its brackets, which keep its own colons apart from the one before the port.
    const wchar_t* good[] = {L"gw.example.test", L"gw-1.example.test:443", L"10.0.0.1", L"GW_2",
                             L"[fe80::1]",       L"[2001:db8::5]:8443"};
    // Ports run from 1 to 65535, so 0 and 65536 mark both ends, and a colon must be followed by
    // digits alone. Brackets must be closed, hold something and be followed by nothing but a port.
    // Spaces, slashes, line breaks and letters beyond ASCII, here \x00e9, are refused anywhere in
    // the name.
    const wchar_t* bad[] = {L"",
                            L"gw example",
                            L"gw.test:0",
                            L"gw.test:65536",
                            L"gw.test:",
                            L":443",
                            L"[fe80::1",
                            L"[]",
                            L"[fe80::1]x",
                            L"gw/test",
                            L"gw.test\r\nusername:s:x",
                            L"gw\x00e9.test",
                            L"gw.test:44a"};
    for (const wchar_t* address : good)
        EXPECT_TRUE(IsGatewayAddress(address)) << testing::PrintToString(std::wstring(address));
    for (const wchar_t* address : bad)
        EXPECT_FALSE(IsGatewayAddress(address)) << testing::PrintToString(std::wstring(address));
}

} // namespace
