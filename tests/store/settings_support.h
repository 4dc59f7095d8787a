// Shared by the settings file tests: instances that free their records, the
// keys a save must write (listed here on their own, not taken from the code
// under test), a plain key-by-key writer, the count of profile calls, and
// field-by-field comparison.
#pragma once
#include "account_builder.h"
#include "docklet/exports.h"
#include "ground/text.h"
#include "sample_docklet.h"
#include "seams_scope.h"
#include "store/settings_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace store_test {

// An empty instance with its list, releasing the list's records at the end.
using Docklet = test::SampleDocklet;

// A docklet whose every field differs from its default.
inline void FillDistinct(Docklet& d, unsigned accounts) {
    wcscpy(d.Title, L"My \"Desk\" = Servers");
    wcscpy(d.ImagesFolder, L"pictures");
    wcscpy(d.BackgroundImage, L"C:\\Images\\back ground.png");
    wcscpy(d.IconMenu, L"m.png");
    wcscpy(d.FontName, L"Courier New");
    d.FontSize = 9;
    d.FontColor = 0x123456;
    d.FontAlpha = 7;
    d.BackgroundColor = 0xABCDEF;
    d.BackgroundAlpha = 0;
    d.ConnectOnSelect = 1;
    for (unsigned i = 0; i < accounts; ++i) {
        wchar_t mac[18];
        FormatText(mac, 18, L"00-11-22-AA-BB-%02X", i % 256);
        d.AddAccount(
            test::AccountBuilder()
                .Name(L"Server #" + std::to_wstring(i) + L"; \u00e9t\u00e9")
                .Image(L"D:\\x.png")
                .Computer(L"10.0.0." + std::to_wstring(i + 1))
                .Port(3390 + i)
                .User(L"DOMAIN\\someone")
                .Text(&_ACCOUNT_DATA::PasswordHash, L"01000000D08C9DDF0115D1118C7A00C04FC297EB0")
                .Number(&_ACCOUNT_DATA::DesktopSize, 6)
                .Number(&_ACCOUNT_DATA::WindowState, 3)
                .Number(&_ACCOUNT_DATA::WindowPosition, 1)
                .Number(&_ACCOUNT_DATA::Left, -40)
                .Number(&_ACCOUNT_DATA::Top, -2147483647 - 1)
                .Number(&_ACCOUNT_DATA::Width, 2147483647)
                .Number(&_ACCOUNT_DATA::Height, 0)
                .Number(&_ACCOUNT_DATA::DesktopBpp, 4)
                .Number(&_ACCOUNT_DATA::SmartSizing, 1)
                .Number(&_ACCOUNT_DATA::DisplayBar, 1)
                .Number(&_ACCOUNT_DATA::RemoteSound, 1)
                .Number(&_ACCOUNT_DATA::ApplyKeys, 0)
                .Number(&_ACCOUNT_DATA::RedirectDevices, 63)
                .Number(&_ACCOUNT_DATA::RunProgram, 1)
                .Text(&_ACCOUNT_DATA::ProgramToRun, L"notepad.exe C:\\a b.txt")
                .Text(&_ACCOUNT_DATA::ProgramFolder, L"C:\\Windows")
                .Number(&_ACCOUNT_DATA::AllowOptions, 0)
                .Number(&_ACCOUNT_DATA::Reconnect, 1)
                .Number(&_ACCOUNT_DATA::ServerAuthentication, 0)
                .Number(&_ACCOUNT_DATA::UseMultimon, 1)
                .Text(&_ACCOUNT_DATA::SelectedMonitors,
                      L"\\\\.\\DISPLAY2,1920,0,3840,1080;\\\\.\\DISPLAY1,0,0,1920,1080")
                .Number(&_ACCOUNT_DATA::UseGateway, 1)
                .Text(&_ACCOUNT_DATA::GatewayHostName, L"gw.example.test:443")
                .Number(&_ACCOUNT_DATA::GatewayBypassLocal, 1)
                .Number(&_ACCOUNT_DATA::GatewayLogonMethod, 0)
                .Number(&_ACCOUNT_DATA::GatewayCredentialsForComputer, 0)
                .Number(&_ACCOUNT_DATA::AdministrativeSession, 1)
                .Number(&_ACCOUNT_DATA::WebSignIn, 1)
                .Group(L"Group & " + std::to_wstring(i % 2))
                .Number(&_ACCOUNT_DATA::WakeOnLan, 1)
                .Text(&_ACCOUNT_DATA::WakeMac, mac)
                .Text(&_ACCOUNT_DATA::WakeAddress, L"192.168.1.255")
                .Number(&_ACCOUNT_DATA::WakePort, 7)
                .Number(&_ACCOUNT_DATA::Hotkey, ((HOTKEYF_CONTROL | HOTKEYF_ALT) << 8) | ('A' + i % 26))
                .Number(&_ACCOUNT_DATA::ProtectSignIn, 1 + static_cast<int>(i % 2))
                .Build());
    }
    d.CurrentAccount = accounts - 1;
}

using KeyValues = std::vector<std::pair<std::wstring, std::wstring>>;

inline std::wstring Number(long long value) {
    return std::to_wstring(static_cast<int>(value));
}

// Every key of a save, in the order the file keeps them.
inline KeyValues ExpectedKeys(const _DOCKLET_DATA& d) {
    KeyValues keys = {
        {L"Title", d.Title},
        {L"ImagesFolder", d.ImagesFolder},
        {L"BackgroundImage", d.BackgroundImage},
        {L"IconMenu", d.IconMenu},
        {L"FontName", d.FontName},
        {L"FontSize", Number(d.FontSize)},
        {L"FontColor", Number(d.FontColor)},
        {L"FontAlpha", Number(d.FontAlpha)},
        {L"BackgroundColor", Number(d.BackgroundColor)},
        {L"BackgroundAlpha", Number(d.BackgroundAlpha)},
        {L"Accounts", Number(d.AccountCount)},
        {L"CurrentAccount", Number(d.CurrentAccount)},
        {L"ConnectOnSelect", Number(d.ConnectOnSelect)},
    };
    bool usedSignIn = false;
    for (unsigned i = 0; i < d.AccountCount; ++i) {
        const _ACCOUNT_DATA& a = *const_cast<_DOCKLET_DATA&>(d).AccountList[i];
        std::wstring p = L"A" + std::to_wstring(i) + L"-";
        // A late key, once an account has written it, is written for every
        // account after it.
        usedSignIn = usedSignIn || a.SignIn[0];
        KeyValues group = {
            {p + L"AccountName", a.AccountName},
            {p + L"ComputerName", a.ComputerName},
            {p + L"BackgroundImage", a.BackgroundImage},
            {p + L"Port", Number(a.Port)},
            {p + L"User", a.User},
            {p + L"PasswordHash", a.PasswordHash},
            {p + L"DesktopSize", Number(a.DesktopSize)},
            {p + L"DesktopBpp", Number(a.DesktopBpp)},
            {p + L"WindowState", Number(a.WindowState)},
            {p + L"WindowPosition", Number(a.WindowPosition)},
            {p + L"Left", Number(a.Left)},
            {p + L"Top", Number(a.Top)},
            {p + L"Width", Number(a.Width)},
            {p + L"Height", Number(a.Height)},
            {p + L"SmartSizing", Number(a.SmartSizing)},
            {p + L"DisplayBar", Number(a.DisplayBar)},
            {p + L"RunProgram", Number(a.RunProgram)},
            {p + L"ProgramToRun", a.ProgramToRun},
            {p + L"ProgramFolder", a.ProgramFolder},
            {p + L"RemoteSound", Number(a.RemoteSound)},
            {p + L"ApplyKeys", Number(a.ApplyKeys)},
            {p + L"RedirectDevices", Number(a.RedirectDevices)},
            {p + L"AllowOptions", Number(a.AllowOptions)},
            {p + L"Reconnect", Number(a.Reconnect)},
            {p + L"ServerAuthentication", Number(a.ServerAuthentication)},
        };
        // Later options, each only when it is not at its default.
        KeyValues later = {
            {p + L"UseMultimon", a.UseMultimon ? Number(a.UseMultimon) : L""},
            {p + L"SelectedMonitors", a.SelectedMonitors},
            {p + L"UseGateway", a.UseGateway ? Number(a.UseGateway) : L""},
            {p + L"GatewayHostName", a.GatewayHostName},
            {p + L"GatewayBypassLocal", a.GatewayBypassLocal ? Number(a.GatewayBypassLocal) : L""},
            {p + L"GatewayLogonMethod", a.GatewayLogonMethod != 2 ? Number(a.GatewayLogonMethod) : L""},
            {p + L"GatewayCredentialsForComputer",
             a.GatewayCredentialsForComputer != 1 ? Number(a.GatewayCredentialsForComputer) : L""},
            {p + L"AdministrativeSession", a.AdministrativeSession ? Number(a.AdministrativeSession) : L""},
            {p + L"WebSignIn", a.WebSignIn ? Number(a.WebSignIn) : L""},
            {p + L"Group", a.Group},
            {p + L"WakeOnLan", a.WakeOnLan ? Number(a.WakeOnLan) : L""},
            {p + L"WakeMac", a.WakeMac},
            {p + L"WakeAddress", a.WakeAddress},
            {p + L"WakePort", a.WakePort != 9 ? Number(a.WakePort) : L""},
            {p + L"Hotkey", a.Hotkey ? Number(a.Hotkey) : L""},
            {p + L"SignIn", usedSignIn ? a.SignIn : L""},
            {p + L"ProtectSignIn", a.ProtectSignIn ? Number(a.ProtectSignIn) : L""},
        };
        for (const auto& kv : later)
            if (!kv.second.empty() || (usedSignIn && kv.first == p + L"SignIn"))
                group.push_back(kv);
        keys.insert(keys.end(), group.begin(), group.end());
    }
    // The shared sign-ins after every other key, once there is one.
    if (!d.SignIns.empty())
        keys.push_back({L"SignIns", Number(static_cast<long long>(d.SignIns.size()))});
    for (size_t i = 0; i < d.SignIns.size(); ++i) {
        std::wstring p = L"S" + std::to_wstring(i) + L"-";
        keys.push_back({p + L"Name", d.SignIns[i].Name});
        keys.push_back({p + L"User", d.SignIns[i].User});
        keys.push_back({p + L"Domain", d.SignIns[i].Domain});
        keys.push_back({p + L"PasswordHash", d.SignIns[i].PasswordHash});
    }
    return keys;
}

// count shared sign-ins "Sign-in <i>", the first used by the first account.
inline void AddSignIns(_DOCKLET_DATA& d, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        SignInSettings signIn{};
        FormatText(signIn.Name, 128, L"Sign-in %u", i);
        FormatText(signIn.User, 385, L"user%u", i);
        CopyText(signIn.Domain, 256, i % 2 ? L"" : L"CORP");
        FormatText(signIn.PasswordHash, 1498, L"01000000D08C9DDF%04u0", i);
        d.SignIns.push_back(signIn);
    }
    if (count && d.AccountList.GetCount())
        wcscpy(d.AccountList[0]->SignIn, L"Sign-in 0");
}

// The reference writer: one WritePrivateProfileStringW per key.
inline void WriteKeyByKey(const KeyValues& keys, const std::wstring& file, const wchar_t* section) {
    for (const auto& kv : keys)
        WritePrivateProfileStringW(section, kv.first.c_str(), kv.second.c_str(), file.c_str());
}

// The reference remover: one WritePrivateProfileStringW deletion per key of
// an account field ("A<n>-<field>", n in plain decimal, any case) in a group
// from count on. Gives how many keys it deleted.
// Sign-in fields ("S<n>-<field>") go from group signIns on.
inline unsigned RemoveGroupsPast(unsigned count, const std::wstring& file, const wchar_t* section,
                                 unsigned signIns = 0) {
    static const wchar_t* const kSignInFields[] = {L"Name", L"User", L"Domain", L"PasswordHash"};
    static const wchar_t* const kFields[] = {L"AccountName",
                                             L"BackgroundImage",
                                             L"ComputerName",
                                             L"Port",
                                             L"User",
                                             L"PasswordHash",
                                             L"DesktopSize",
                                             L"WindowState",
                                             L"WindowPosition",
                                             L"Left",
                                             L"Top",
                                             L"Width",
                                             L"Height",
                                             L"DesktopBpp",
                                             L"SmartSizing",
                                             L"DisplayBar",
                                             L"RemoteSound",
                                             L"ApplyKeys",
                                             L"RedirectDevices",
                                             L"RunProgram",
                                             L"ProgramToRun",
                                             L"ProgramFolder",
                                             L"AllowOptions",
                                             L"Reconnect",
                                             L"ServerAuthentication",
                                             L"UseMultimon",
                                             L"SelectedMonitors",
                                             L"UseGateway",
                                             L"GatewayHostName",
                                             L"GatewayBypassLocal",
                                             L"GatewayLogonMethod",
                                             L"GatewayCredentialsForComputer",
                                             L"AdministrativeSession",
                                             L"WebSignIn",
                                             L"Group",
                                             L"WakeOnLan",
                                             L"WakeMac",
                                             L"WakeAddress",
                                             L"WakePort",
                                             L"Hotkey",
                                             L"SignIn",
                                             L"ProtectSignIn"};
    std::vector<wchar_t> names(1 << 16);
    DWORD got = GetPrivateProfileStringW(section, nullptr, L"", names.data(),
                                         static_cast<DWORD>(names.size()), file.c_str());
    std::vector<std::wstring> doomed;
    for (DWORD at = 0; at < got; at += static_cast<DWORD>(wcslen(&names[at])) + 1) {
        std::wstring name = &names[at];
        size_t dash = name.find(L'-');
        bool signIn = !name.empty() && (name[0] == L'S' || name[0] == L's');
        if (name.size() < 3 || (name[0] != L'A' && name[0] != L'a' && !signIn) ||
            dash == std::wstring::npos || dash < 2 || (name[1] == L'0' && dash > 2))
            continue;
        std::wstring digits = name.substr(1, dash - 1);
        if (digits.find_first_not_of(L"0123456789") != std::wstring::npos ||
            std::stoul(digits) < (signIn ? signIns : count))
            continue;
        if (signIn) {
            for (const wchar_t* field : kSignInFields)
                if (_wcsicmp(name.c_str() + dash + 1, field) == 0)
                    doomed.push_back(name);
            continue;
        }
        for (const wchar_t* field : kFields)
            if (_wcsicmp(name.c_str() + dash + 1, field) == 0)
                doomed.push_back(name);
    }
    for (const std::wstring& name : doomed)
        WritePrivateProfileStringW(section, name.c_str(), nullptr, file.c_str());
    return static_cast<unsigned>(doomed.size());
}

// The profile calls that work makes through the settings engine.
template <typename Work> ProfileCallCounts ProfileCallsOf(Work&& work) {
    ProfileCallCounts calls{};
    test::SeamsScope counting([&](Seams& s) { s.profileCalls = &calls; });
    work();
    return calls;
}

// The section as the profile functions read it back.
inline KeyValues ReadSection(const std::wstring& file, const wchar_t* section) {
    std::vector<wchar_t> text(1 << 16);
    while (GetPrivateProfileSectionW(section, text.data(), static_cast<DWORD>(text.size()), file.c_str()) +
               2 >=
           text.size())
        text.resize(text.size() * 2);
    KeyValues keys;
    for (const wchar_t* p = text.data(); *p; p += wcslen(p) + 1) {
        std::wstring entry = p;
        size_t eq = entry.find(L'=');
        if (eq == std::wstring::npos)
            keys.emplace_back(entry, L"<no value>");
        else
            keys.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    }
    return keys;
}

#define STORE_TEST_ACCOUNT_TEXTS(X)                                                                          \
    X(AccountName)                                                                                           \
    X(BackgroundImage)                                                                                       \
    X(ComputerName)                                                                                          \
    X(User)                                                                                                  \
    X(PasswordHash)                                                                                          \
    X(ProgramToRun)                                                                                          \
    X(ProgramFolder)                                                                                         \
    X(SelectedMonitors)                                                                                      \
    X(GatewayHostName)                                                                                       \
    X(Group)                                                                                                 \
    X(WakeMac)                                                                                               \
    X(WakeAddress)                                                                                           \
    X(SignIn)
#define STORE_TEST_ACCOUNT_NUMBERS(X)                                                                        \
    X(Port)                                                                                                  \
    X(DesktopSize)                                                                                           \
    X(WindowState)                                                                                           \
    X(WindowPosition)                                                                                        \
    X(Left)                                                                                                  \
    X(Top)                                                                                                   \
    X(Width)                                                                                                 \
    X(Height)                                                                                                \
    X(DesktopBpp)                                                                                            \
    X(SmartSizing)                                                                                           \
    X(DisplayBar)                                                                                            \
    X(RemoteSound)                                                                                           \
    X(ApplyKeys)                                                                                             \
    X(RedirectDevices)                                                                                       \
    X(RunProgram)                                                                                            \
    X(AllowOptions)                                                                                          \
    X(Reconnect)                                                                                             \
    X(ServerAuthentication)                                                                                  \
    X(UseMultimon)                                                                                           \
    X(UseGateway)                                                                                            \
    X(GatewayBypassLocal)                                                                                    \
    X(GatewayLogonMethod)                                                                                    \
    X(GatewayCredentialsForComputer)                                                                         \
    X(AdministrativeSession)                                                                                 \
    X(WebSignIn)                                                                                             \
    X(WakeOnLan)                                                                                             \
    X(WakePort)

inline void ExpectSameAccount(const _ACCOUNT_DATA& actual, const _ACCOUNT_DATA& expected,
                              const std::string& what) {
#define STORE_TEST_TEXT(f) EXPECT_STREQ(actual.f, expected.f) << what << " " #f;
#define STORE_TEST_NUMBER(f) EXPECT_EQ(actual.f, expected.f) << what << " " #f;
    STORE_TEST_ACCOUNT_TEXTS(STORE_TEST_TEXT)
    STORE_TEST_ACCOUNT_NUMBERS(STORE_TEST_NUMBER)
#undef STORE_TEST_TEXT
#undef STORE_TEST_NUMBER
    EXPECT_EQ(actual.hInstance, expected.hInstance) << what;
    EXPECT_FALSE(actual.hLaunchThread) << what;
    EXPECT_FALSE(actual.hSessionProcess) << what;
}

// Settings files of a temporary folder loaded and saved by the real
// profile functions, in section kSection, for an instance on a stand-in
// icon window.
class SettingsFiles : public ::testing::Test {
  protected:
    static constexpr char kSection[] = "Docklet_1";

    void SetUp() override { window = test::MakeDockletWindow(); }
    void TearDown() override { DestroyWindow(window); }

    void Load(Docklet& d, const std::wstring& file) {
        d.hwndDocklet = window;
        LoadSettings(&d, test::Narrow(file).c_str(), kSection);
    }
    void Save(Docklet& d, const std::wstring& file) {
        std::string path = test::Narrow(file);
        OnSave(&d, const_cast<char*>(path.c_str()), const_cast<char*>(kSection), TRUE);
    }

    test::TempFolder folder;
    HWND window = nullptr;
};

} // namespace store_test
