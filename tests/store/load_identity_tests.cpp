// LoadSettings against reading each key on its own with
// GetPrivateProfileStringW: every key the file holds must load as that read
// gives it (cut at its field, numbers the way _wtoi reads them).
#include "ground/text.h"
#include "settings_support.h"
#include "store/settings_file.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <string>

namespace {

using store_test::Docklet;

const wchar_t kSectionW[] = L"Docklet_1";

const _ACCOUNT_DATA& AccountOf(const Docklet& d) {
    return *const_cast<Docklet&>(d).AccountList[0];
}
const wchar_t kMissing[] = L"\x1<missing>";

// Text keys and the characters read, with the terminator. Docklet texts are
// read at that size, account texts into 1500 characters and then cut; all
// other keys are numbers, read as at most 19 characters.
const std::map<std::wstring, size_t> kDockletTexts = {
    {L"Title", 260}, {L"ImagesFolder", 260}, {L"BackgroundImage", 260}, {L"IconMenu", 260}, {L"FontName", 32},
};
const std::map<std::wstring, size_t> kAccountTexts = {
    {L"AccountName", 256},   {L"ComputerName", 254}, {L"BackgroundImage", 260}, {L"User", 385},
    {L"PasswordHash", 1498}, {L"ProgramToRun", 260}, {L"ProgramFolder", 260},
};

// What reading the key on its own gives, or kMissing.
std::wstring ReadAlone(const std::wstring& file, const std::wstring& key) {
    bool account = key.size() > 1 && key[0] == L'A' && iswdigit(key[1]);
    std::wstring field = account ? key.substr(key.find(L'-') + 1) : key;
    const auto& texts = account ? kAccountTexts : kDockletTexts;
    auto text = texts.find(field);
    DWORD size = text == texts.end() ? 20 : account ? 1500 : static_cast<DWORD>(text->second);
    std::vector<wchar_t> buffer(1500);
    GetPrivateProfileStringW(kSectionW, key.c_str(), kMissing, buffer.data(), size, file.c_str());
    std::wstring value = buffer.data();
    if (value == kMissing)
        return value;
    if (text == texts.end())
        return std::to_wstring(_wtoi(value.c_str()));
    return value.substr(0, text->second - 1);
}

// The key names of the file's section, as the profile functions list them.
std::vector<std::wstring> FileKeys(const std::wstring& file) {
    std::vector<wchar_t> names(1 << 16);
    DWORD got = GetPrivateProfileStringW(kSectionW, nullptr, L"", names.data(),
                                         static_cast<DWORD>(names.size()), file.c_str());
    // A key without a name ("=orphan") lists as an empty name among the others.
    std::vector<std::wstring> keys;
    for (DWORD at = 0; at < got; at += static_cast<DWORD>(wcslen(&names[at])) + 1)
        keys.push_back(&names[at]);
    return keys;
}

// The name of the setting that key names, spelt as a save writes it, or
// empty text for a key of no setting. Account keys count only for the
// accounts the file declares.
std::wstring SettingOf(const std::wstring& key, int accounts) {
    Docklet one;
    store_test::FillDistinct(one, 1);
    for (const auto& kv : store_test::ExpectedKeys(one)) {
        const std::wstring& name = kv.first;
        if (name.compare(0, 3, L"A0-") != 0) {
            if (lstrcmpiW(key.c_str(), name.c_str()) == 0)
                return name;
            continue;
        }
        size_t dash = key.find(L'-');
        if (key.size() < 3 || (key[0] != L'A' && key[0] != L'a') || dash == std::wstring::npos)
            continue;
        std::wstring digits = key.substr(1, dash - 1);
        if (digits.empty() || digits.find_first_not_of(L"0123456789") != std::wstring::npos ||
            std::to_wstring(_wtoi(digits.c_str())) != digits || _wtoi(digits.c_str()) >= accounts)
            continue;
        if (lstrcmpiW(key.substr(dash + 1).c_str(), name.substr(3).c_str()) == 0)
            return L"A" + digits + name.substr(2);
    }
    return L"";
}

// A starting file, and whether the one read of its section serves every key
// (else the keys with quoted values, without a value, or with names that only
// the profile functions match are read alone).
struct LoadCase {
    std::string text;
    bool sectionAlone;
};

TEST(LoadIdentity, EveryKeyLoadsAsReadingItAloneGivesIt) {
    std::vector<LoadCase> cases = {
        {"[Dock]\r\nTitle=not ours\r\n[Docklet_1]\r\nHostKey=1\r\ntitle=lower case\r\nTitle=second\r\n"
         "Accounts=2\r\nA0-ACCOUNTNAME=upper\r\nA1-Port=12\r\n",
         true},
        {"\r\n[Docklet_1]\r\n  Title =  spaced out  \r\n\r\nFontSize = 20 \r\nAccounts = 1\r\n  A0-User =  x "
         "y  \r\n",
         true},
        {"[Docklet_1]\r\nAccounts=1\r\nTitle=\"quoted\"\r\nImagesFolder='single'\r\nIconMenu=\"unbalanced\r\n"
         "FontName=\"\"\r\nBackgroundImage=\"a\"b\"\r\nA0-AccountName='x'\r\nA0-User=\"\r\nA0-ComputerName="
         "\"\"\"\r\n",
         false},
        {"[Docklet_1]\r\nAccounts=1\r\nA0-AccountName\r\nTitle\r\n; "
         "Title=comment\r\n=orphan\r\nFontSize=0x10\r\n",
         false},
        {"[Docklet_1]\r\nAccounts=1\r\nTitle=a\r\n[Dock]\r\nx=1\r\n[docklet_1]\r\nTitle=b\r\nFontSize=3\r\n",
         true},
        // In the order a save writes, late keys left out, and the groups of
        // accounts deleted since (never removed) after the last account: keys
        // of theirs, or a key the load asks for, may follow.
        {"[Docklet_1]\r\nTitle=t\r\nAccounts=1\r\nA0-AccountName=a\r\nA0-Port=7\r\nA0-WebSignIn=1\r\n"
         "A0-Hotkey=300\r\nA1-AccountName=stale\r\nA1-Group=old\r\n",
         true},
        {"[Docklet_1]\r\nTitle=t\r\nAccounts=1\r\nA0-AccountName=a\r\nA0-WebSignIn=1\r\n"
         "A1-AccountName=stale\r\nA1-Group=old\r\nShowAnswering=1\r\nMenuHotkey=0x10\r\n",
         true},
        {"[Docklet_1]\r\nAccounts=1\r\nA0-AccountName=a\r\nA0-WakeOnLan=1\r\nA1-AccountName=stale\r\n"
         "a0-administrativesession=1\r\nA0-WakePort=7\r\n",
         true},
        {"[Docklet_1]\r\nAccounts=1\r\nA0-AccountName=a\r\nA1-AccountName=stale\r\nA0-Hot\xE2\x84\xAA"
         "ey=5\r\n",
         false},
        {"\xEF\xBB\xBF[Docklet_1]\r\nAccounts=1\r\nTitle=\xC3\xA9t\xC3\xA9 "
         "\xE2\x82\xAC\r\nA0-Apply\xE2\x84\xAA"
         "eys=7\r\nA0-User=\xF0\x9F\x98\x80\r\n",
         false},
        {"[Docklet_1]\r\nAccounts=2\r\nCurrentAccount=1\r\nConnectOnSelect=0\r\nFontColor=-1\r\nFontAlpha=+"
         "3\r\n"
         "A1-Left=  -40\r\nA1-Top=99999999999\r\nA1-Width=1e3\r\nA1-SmartSizing=5\r\n",
         true},
    };
    // Long values, quoted and not, at and around each field's size.
    std::string lengths = "[Docklet_1]\r\nAccounts=1\r\n";
    for (const auto& read : kDockletTexts)
        lengths += test::Narrow(read.first) + "=\"" + std::string(read.second - 2, 'q') + "\"\r\n";
    for (const auto& read : kAccountTexts)
        lengths += "A0-" + test::Narrow(read.first) + "=\"" + std::string(read.second - 1, 'q') + "\"\r\n";
    lengths += "A0-BackgroundImage=" + std::string(300, 'b') + "\r\nA0-ProgramFolder=\"" +
               std::string(600, 'p') + "\"\r\n";

    cases.push_back({lengths, false});

    test::TempFolder folder;
    int n = 0;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        std::wstring file = folder.File((L"load" + std::to_wstring(n++) + L".ini").c_str());
        test::WriteBytes(file, c.text);
        Docklet d;
        ProfileCallCounts calls =
            store_test::ProfileCallsOf([&] { LoadSettings(&d, test::Narrow(file).c_str(), "Docklet_1"); });
        EXPECT_EQ(calls.sectionReads, 1u);
        if (c.sectionAlone) {
            EXPECT_EQ(calls.keyReads, 0u);
        }
        // Every key of the file that names a setting, walked in the file, so
        // that a key the load left out cannot drop out of the comparison.
        std::map<std::wstring, std::wstring> loaded;
        for (const auto& kv : store_test::ExpectedKeys(d))
            loaded[kv.first] = kv.second;
        int accounts = _wtoi(ReadAlone(file, L"Accounts").c_str());
        int compared = 0;
        for (const std::wstring& key : FileKeys(file)) {
            std::wstring setting = SettingOf(key, accounts);
            if (setting.empty() || setting == L"Accounts" || setting == L"CurrentAccount" ||
                setting == L"ConnectOnSelect")
                continue; // not ours, or brought into range at load
            std::wstring alone = ReadAlone(file, setting);
            if (alone == kMissing)
                continue; // a name only this comparison takes for the setting's
            auto found = loaded.find(setting);
            ASSERT_TRUE(found != loaded.end()) << test::Narrow(key) << " was not loaded";
            EXPECT_EQ(found->second, alone) << test::Narrow(key);
            ++compared;
        }
        EXPECT_GT(compared, 0);
    }
}

// The late keys, spaced, quoted, cut and out of range: each loads
// as reading it alone gives it, or, out of range, as the value it settles to.
TEST(LoadIdentity, LaterKeysLoadAsReadAloneOrSettled) {
    struct LaterCase {
        std::string lines;
        std::wstring (*loaded)(const Docklet&);
        const wchar_t* expected;
    };
    auto show = [](const Docklet& d) { return std::to_wstring(d.ShowAnswering); };
    auto certificate = [](const Docklet& d) { return std::wstring(d.SigningCertificate); };
    const std::string forty = "ABCDEF0123456789ABCDEF0123456789ABCDEF01";
    const LaterCase cases[] = {
        {"ShowAnswering= 1 \r\n", show, L"1"},
        {"ShowAnswering=\"1\"\r\n", show, L"1"},
        {"ShowAnswering=7\r\n", show, L"1"},
        {"ShowAnswering=x\r\n", show, L"0"},
        // A quoted value is read at the field's size quotes and all, as a lone
        // read of 41 characters gives it: its last digit does not fit.
        {"SigningCertificate=  \"" + forty + "\"  \r\n", certificate,
         L"ABCDEF0123456789ABCDEF0123456789ABCDEF0"},
        {"SigningCertificate=" + forty + "2345\r\n", certificate,
         L"ABCDEF0123456789ABCDEF0123456789ABCDEF01"},
        {"A0-UseMultimon= 1 \r\n", [](const Docklet& d) { return std::to_wstring(AccountOf(d).UseMultimon); },
         L"1"},
        {"A0-UseMultimon=2\r\n", [](const Docklet& d) { return std::to_wstring(AccountOf(d).UseMultimon); },
         L"0"},
        {"A0-SelectedMonitors=\"\\\\.\\DISPLAY2,1920,0,3840,1080\"\r\n",
         [](const Docklet& d) { return std::wstring(AccountOf(d).SelectedMonitors); },
         L"\\\\.\\DISPLAY2,1920,0,3840,1080"},
        {"A0-SelectedMonitors=two monitors\r\n",
         [](const Docklet& d) { return std::wstring(AccountOf(d).SelectedMonitors); }, L""},
        {"A0-UseGateway=1\r\nA0-GatewayHostName= gw.example.test:443 \r\n",
         [](const Docklet& d) {
             return std::to_wstring(AccountOf(d).UseGateway) + L" " + AccountOf(d).GatewayHostName;
         },
         L"1 gw.example.test:443"},
        {"A0-UseGateway=1\r\nA0-GatewayHostName=\"gw example\"\r\n",
         [](const Docklet& d) {
             return std::to_wstring(AccountOf(d).UseGateway) + L" " + AccountOf(d).GatewayHostName;
         },
         L"0 "},
        {"A0-GatewayBypassLocal=\"1\"\r\n",
         [](const Docklet& d) { return std::to_wstring(AccountOf(d).GatewayBypassLocal); }, L"1"},
        {"A0-GatewayLogonMethod= 0\r\n",
         [](const Docklet& d) { return std::to_wstring(AccountOf(d).GatewayLogonMethod); }, L"0"},
        {"A0-GatewayLogonMethod=9\r\n",
         [](const Docklet& d) { return std::to_wstring(AccountOf(d).GatewayLogonMethod); }, L"2"},
        {"A0-GatewayCredentialsForComputer=0\r\n",
         [](const Docklet& d) { return std::to_wstring(AccountOf(d).GatewayCredentialsForComputer); }, L"0"},
        {"A0-GatewayCredentialsForComputer=5\r\n",
         [](const Docklet& d) { return std::to_wstring(AccountOf(d).GatewayCredentialsForComputer); }, L"1"},
        {"A0-AdministrativeSession=\"1\"\r\n",
         [](const Docklet& d) { return std::to_wstring(AccountOf(d).AdministrativeSession); }, L"1"},
        {"A0-AdministrativeSession=-1\r\n",
         [](const Docklet& d) { return std::to_wstring(AccountOf(d).AdministrativeSession); }, L"0"},
        {"A0-WebSignIn= 1\r\n", [](const Docklet& d) { return std::to_wstring(AccountOf(d).WebSignIn); },
         L"1"},
        {"A0-WebSignIn=1e3\r\n", [](const Docklet& d) { return std::to_wstring(AccountOf(d).WebSignIn); },
         L"1"},
    };
    test::TempFolder folder;
    int n = 0;
    for (const LaterCase& c : cases) {
        SCOPED_TRACE(c.lines);
        std::wstring file = folder.File((L"later" + std::to_wstring(n++) + L".ini").c_str());
        test::WriteBytes(file, "[Docklet_1]\r\nAccounts=1\r\nA0-AccountName=a\r\n" + c.lines);
        Docklet d;
        LoadSettings(&d, test::Narrow(file).c_str(), "Docklet_1");
        ASSERT_EQ(d.AccountCount, 1u);
        EXPECT_EQ(c.loaded(d), c.expected);
    }
}

} // namespace
