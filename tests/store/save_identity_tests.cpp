// OnSave against the plain way of saving, one WritePrivateProfileStringW per
// key: from the same starting file, both must leave the same bytes. The
// starting files are the ones the docklet meets (none yet, its own earlier
// saves, files shared with other sections and keys) and hand-made ones that
// OnSave must recognise and save key by key.
#include "docklet/exports.h"
#include "settings_support.h"
#include "store/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using store_test::Docklet;

// The name is kept in both widths because OnSave and LoadSettings take char text while the wide
// profile calls and store_test helpers take wchar_t. The two spellings must stay equal, or the
// tests would read a section that OnSave never wrote.
const char kSection[] = "Docklet_1";
const wchar_t kSectionW[] = L"Docklet_1";

// How OnSave reaches the file: one read and one write of the section, one
// read and no write (the file already holds every value), or key by key.
enum class Way { OneSectionWrite, NoWrite, KeyByKey };

// One row of the table: a starting file, the state to save over it and the way OnSave must take. A
// null start leaves the file missing, and the loop then expects no section read.
struct IdentityCase {
    const char* what;
    // Writes the starting file at the given path (or leaves it missing).
    std::function<void(const std::wstring&)> start;
    // The docklet as it is saved.
    std::function<void(Docklet&)> state;
    // Checked through call counts, because equal bytes alone can't show which way was taken.
    Way way;
    const char* section = kSection;
};

// Makes an earlier save with plain key writes instead of OnSave, so the starting file doesn't
// depend on the code under test. The title is set to "before" after filling, since filling first
// would otherwise overwrite it.
void Saved(const std::wstring& file, unsigned accounts, const wchar_t* section = kSectionW) {
    Docklet before;
    store_test::FillDistinct(before, accounts);
    wcscpy(before.Title, L"before");
    store_test::WriteKeyByKey(store_test::ExpectedKeys(before), file, section);
}

// Needs at least one account, because it sets the port of account 0. The row without accounts
// therefore sets up its docklet by itself.
void Sample(Docklet& d, unsigned accounts) {
    store_test::FillDistinct(d, accounts);
    d.AccountList[0]->Port = 4000;
}

// The text is captured by copy, so the returned function stays valid after the argument is gone. A
// literal with zero bytes has to come as a std::string with its length, as the UTF-16 row does
// with 22; a bare literal would end at its first zero byte.
std::function<void(const std::wstring&)> Bytes(const std::string& text) {
    return [text](const std::wstring& file) { test::WriteBytes(file, text); };
}

// The docklet's section sits between two others, so a save that damages what comes before or after
// it shows up. Profile lookups ignore case and take the first match, so a new title belongs in the
// "title" line, and the later "Title" line has to stay as it is.
const char kShared[] = "[Dock]\r\nTheme=Glass\r\nSize=64\r\n"
                       "[Docklet_1]\r\nHostKey=1\r\ntitle=lower case\r\nA0-ACCOUNTNAME=upper case\r\n"
                       "Title=second of the same name\r\nZOrder=3\r\nA1-Port=12\r\n"
                       "[Docklet_2]\r\nTitle=other docklet\r\n";

TEST(SaveIdentity, OnSaveLeavesTheSameFileAsKeyByKeyWrites) {
    const IdentityCase cases[] = {
        // What the docklet meets.
        {"new file", nullptr, [](Docklet& d) { Sample(d, 3); }, Way::OneSectionWrite},
        {"saved before with fewer accounts", [](const std::wstring& f) { Saved(f, 1); },
         [](Docklet& d) { Sample(d, 4); }, Way::OneSectionWrite},
        {"saved before with more accounts", [](const std::wstring& f) { Saved(f, 5); },
         [](Docklet& d) { Sample(d, 2); }, Way::OneSectionWrite},
        {"saved before, nothing changed",
         [](const std::wstring& f) {
             Docklet d;
             Sample(d, 3);
             store_test::WriteKeyByKey(store_test::ExpectedKeys(d), f, kSectionW);
         },
         [](Docklet& d) { Sample(d, 3); }, Way::NoWrite},
        {"other sections, unknown keys, keys in another case", Bytes(kShared),
         [](Docklet& d) { Sample(d, 2); }, Way::OneSectionWrite},
        {"the section under another case", Bytes("[DOCKLET_1]\r\nAccounts=9\r\n[x]\r\ny=1\r\n"),
         [](Docklet& d) { Sample(d, 1); }, Way::OneSectionWrite},
        {"saved before, then other sections added",
         [](const std::wstring& f) {
             Saved(f, 2);
             WritePrivateProfileStringW(L"Dock", L"Theme", L"Glass", f.c_str());
             WritePrivateProfileStringW(kSectionW, L"HostKey", L"7", f.c_str());
         },
         [](Docklet& d) { Sample(d, 3); }, Way::OneSectionWrite},
        {"no accounts", Bytes(kShared), [](Docklet& d) { d.CurrentAccount = -1; }, Way::OneSectionWrite},
        {"shared sign-ins added to a file saved before", [](const std::wstring& f) { Saved(f, 2); },
         [](Docklet& d) {
             Sample(d, 2);
             store_test::AddSignIns(d, 2);
         },
         Way::OneSectionWrite},
        {"fewer shared sign-ins than the file held",
         [](const std::wstring& f) {
             Docklet d;
             Sample(d, 2);
             store_test::AddSignIns(d, 3);
             store_test::WriteKeyByKey(store_test::ExpectedKeys(d), f, kSectionW);
         },
         [](Docklet& d) {
             Sample(d, 2);
             store_test::AddSignIns(d, 1);
         },
         Way::OneSectionWrite},
        {"groups past the count among keys that are no account's",
         Bytes("[Docklet_1]\r\nA5-Note=mine\r\na5-useGATEWAY=1\r\nA01-Port=2\r\nA2-Port=1\r\nA1-Port=9\r\n"
               "A2-Hotkey=1601\r\nA7-=x\r\n"),
         [](Docklet& d) { Sample(d, 2); }, Way::OneSectionWrite},
        {"saved before with more accounts, nothing else changed",
         [](const std::wstring& f) {
             Docklet d;
             Sample(d, 4);
             store_test::WriteKeyByKey(store_test::ExpectedKeys(d), f, kSectionW);
         },
         [](Docklet& d) { Sample(d, 2); }, Way::OneSectionWrite},
        {"hand-spaced lines, nothing changed",
         [](const std::wstring& f) {
             Docklet d;
             Sample(d, 2);
             std::string text = "\r\n[Dock]\r\nx = 1\r\n\r\n[Docklet_1]\r\n";
             for (const auto& kv : store_test::ExpectedKeys(d))
                 text += "  " + test::Narrow(kv.first) + " =  " + test::Narrow(kv.second) + "  \r\n\r\n";
             test::WriteBytes(f, text);
         },
         [](Docklet& d) { Sample(d, 2); }, Way::NoWrite},
        {"hand-spaced lines, values changed", Bytes("\r\n[Docklet_1]\r\n  Title =  RDP  \r\n\r\nX = 1\r\n"),
         [](Docklet& d) { Sample(d, 1); }, Way::OneSectionWrite},
        {"UTF-16 file", Bytes(std::string("\xFF\xFE[\0D\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0", 22)),
         [](Docklet& d) { Sample(d, 2); }, Way::OneSectionWrite},
        {"a section name with brackets, signs and quotes", Bytes("[Dock]let=1;\"x\"]\r\nHostKey=1\r\n"),
         [](Docklet& d) { Sample(d, 2); }, Way::OneSectionWrite, "Dock]let=1;\"x\""},
        {"UTF-8 file", Bytes("\xEF\xBB\xBF[D]\r\nk=\xC3\xA9\r\n"), [](Docklet& d) { Sample(d, 2); },
         Way::OneSectionWrite},

        // What OnSave must leave to key-by-key writes.
        {"a comment in the section", Bytes("[Docklet_1]\r\n; keep me\r\nTitle=x\r\n"),
         [](Docklet& d) { Sample(d, 1); }, Way::KeyByKey},
        {"a comment in another section", Bytes("[Docklet_1]\r\nTitle=x\r\n[Dock]\r\n;note\r\n"),
         [](Docklet& d) { Sample(d, 1); }, Way::KeyByKey},
        {"a line without a name", Bytes("[Docklet_1]\r\n=orphan\r\nTitle=x\r\n"),
         [](Docklet& d) { Sample(d, 1); }, Way::KeyByKey},
        {"a line without a value", Bytes("[Docklet_1]\r\nbare\r\nTitle=x\r\n"),
         [](Docklet& d) { Sample(d, 1); }, Way::KeyByKey},
        {"the section twice",
         Bytes("[Docklet_1]\r\nTitle=a\r\n[Dock]\r\nx=1\r\n[docklet_1]\r\nHostKey=2\r\n"),
         [](Docklet& d) { Sample(d, 2); }, Way::KeyByKey},
        {"a nameless section", Bytes("[Docklet_1]\r\nTitle=a\r\n[]\r\nx=1\r\n"),
         [](Docklet& d) { Sample(d, 2); }, Way::KeyByKey},
        {"values with spaces at their ends", [](const std::wstring& f) { Saved(f, 2); },
         [](Docklet& d) {
             Sample(d, 2);
             wcscpy(d.Title, L"  leading");
             wcscpy(d.AccountList[1]->AccountName, L"trailing  ");
         },
         Way::KeyByKey},
        {"a value with a line break", nullptr,
         [](Docklet& d) {
             Sample(d, 2);
             wcscpy(d.AccountList[0]->User, L"first\r\nA1-Port=1");
         },
         Way::KeyByKey},
        {"a section name with spaces around it", nullptr, [](Docklet& d) { Sample(d, 1); }, Way::KeyByKey,
         "  Docklet_1 "},
        {"groups past the count in a section with a comment",
         Bytes("[Docklet_1]\r\n; note\r\nA3-Port=1\r\nA3-WakeAddress=203.0.113.9\r\nA3-Port=2\r\n"),
         [](Docklet& d) { Sample(d, 1); }, Way::KeyByKey},
        {"a key that folds to ours beyond ASCII",
         Bytes("\xEF\xBB\xBF[Docklet_1]\r\nA0-Apply\xE2\x84\xAA"
               "eys=5\r\n"),
         [](Docklet& d) { Sample(d, 1); }, Way::KeyByKey},
    };
    test::TempFolder folder;
    int n = 0;
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring merged = folder.File((L"merged" + std::to_wstring(n) + L".ini").c_str());
        std::wstring keyed = folder.File((L"keyed" + std::to_wstring(n) + L".ini").c_str());
        ++n;
        if (c.start) {
            c.start(merged);
            c.start(keyed);
            ASSERT_EQ(test::ReadBytes(merged), test::ReadBytes(keyed)) << "the same starting file";
        }
        Docklet d;
        c.state(d);
        std::wstring section = test::Wide(c.section);
        ProfileCallCounts calls = store_test::ProfileCallsOf([&] {
            OnSave(&d, const_cast<char*>(test::Narrow(merged).c_str()), const_cast<char*>(c.section), TRUE);
        });
        unsigned removed = store_test::RemoveGroupsPast(d.AccountCount, keyed, section.c_str(),
                                                        static_cast<unsigned>(d.SignIns.size()));
        if (c.way == Way::KeyByKey) {
            EXPECT_EQ(calls.sectionWrites, 0u);
            EXPECT_EQ(calls.keyWrites, store_test::ExpectedKeys(d).size() + removed);
        } else {
            EXPECT_EQ(calls.sectionReads, c.start ? 1u : 0u) << "the starting file's section, once";
            EXPECT_EQ(calls.sectionWrites, c.way == Way::OneSectionWrite ? 1u : 0u);
            EXPECT_EQ(calls.keyWrites, 0u);
        }
        store_test::WriteKeyByKey(store_test::ExpectedKeys(d), keyed, section.c_str());
        std::vector<unsigned char> a = test::ReadBytes(merged), b = test::ReadBytes(keyed);
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(std::string(a.begin(), a.end()), std::string(b.begin(), b.end()));
    }
}

// Past 20 accounts, key-by-key writes would take minutes, so OnSave writes the
// section once even where that cannot give the same bytes: what it cannot
// carry leaves the docklet's own section, everything else stays, and every
// key reads back as saved.
TEST(SaveIdentity, LargeSavesWriteTheSectionOnceAndKeepEveryKey) {
    test::TempFolder folder;
    std::wstring file = folder.File(L"large.ini");
    test::WriteBytes(file, "[Dock]\r\n;note\r\nx=1\r\n"
                           "[Docklet_1]\r\n; a comment\r\nbare\r\n=orphan\r\nHostKey=5\r\nA3-Port=1\r\n"
                           "[Other]\r\ny=2\r\n"
                           "[DOCKLET_1]\r\nTitle=unreachable copy\r\n");
    Docklet d;
    store_test::FillDistinct(d, 25);
    wcscpy(d.Title, L"  spaced  ");
    ProfileCallCounts calls = store_test::ProfileCallsOf([&] {
        OnSave(&d, const_cast<char*>(test::Narrow(file).c_str()), const_cast<char*>(kSection), TRUE);
    });
    EXPECT_EQ(calls.sectionReads, 1u);
    EXPECT_EQ(calls.sectionWrites, 1u);
    EXPECT_EQ(calls.keyWrites, 0u);

    store_test::KeyValues expected = store_test::ExpectedKeys(d);
    expected[0].second = L"spaced";
    expected.insert(expected.begin(), {L"HostKey", L"5"});
    // A3-Port keeps its place among the unknown keys, with the new value.
    store_test::KeyValues port = {{L"A3-Port", std::to_wstring(d.AccountList[3]->Port)}};
    expected.erase(std::find(expected.begin(), expected.end(), port[0]));
    expected.insert(expected.begin() + 1, port[0]);
    EXPECT_EQ(store_test::ReadSection(file, kSectionW), expected);

    wchar_t text[100];
    GetPrivateProfileStringW(L"Dock", L"x", L"", text, 100, file.c_str());
    EXPECT_STREQ(text, L"1");
    GetPrivateProfileStringW(L"Other", L"y", L"", text, 100, file.c_str());
    EXPECT_STREQ(text, L"2");
    std::vector<unsigned char> bytes = test::ReadBytes(file);
    std::string all(bytes.begin(), bytes.end());
    EXPECT_NE(all.find(";note"), std::string::npos) << "comments elsewhere stay";
    EXPECT_EQ(all.find("unreachable copy"), std::string::npos);
    EXPECT_EQ(all.find("a comment"), std::string::npos);

    Docklet loaded;
    LoadSettings(&loaded, test::Narrow(file).c_str(), kSection);
    ASSERT_EQ(loaded.AccountList.GetCount(), 25u);
    EXPECT_STREQ(loaded.Title, L"spaced");
    for (unsigned i = 0; i < 25; ++i)
        store_test::ExpectSameAccount(*loaded.AccountList[i], *d.AccountList[i],
                                      "account " + std::to_string(i));
}

// Past 20 accounts a save that changes nothing writes nothing, unless the
// section holds a line that a section write would drop: then it is written,
// as any other save of that size would write it.
TEST(SaveIdentity, LargeUnchangedSavesWriteOnlyToDropWhatTheyCannotCarry) {
    struct Case {
        const char* what;
        std::string from, to; // the edit of the saved file
        unsigned writes;
        const char* gone; // a line the save takes out
    };
    const Case cases[] = {
        {"as saved", "", "", 0, nullptr},
        {"a line without a value after the keys", "\r\n[Other]", "\r\nbare\r\n[Other]", 1, "bare\r\n"},
        {"our empty key without its '='", "A0-ComputerName=\r\n", "A0-ComputerName\r\n", 1,
         "A0-ComputerName\r\n"},
    };
    test::TempFolder folder;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring file = folder.File((L"unchanged" + std::to_wstring(n++) + L".ini").c_str());
        test::WriteBytes(file, "[Docklet_1]\r\n[Other]\r\ny=2\r\n");
        Docklet d;
        store_test::FillDistinct(d, 25);
        d.AccountList[0]->ComputerName[0] = 0;
        std::string path = test::Narrow(file);
        OnSave(&d, &path[0], const_cast<char*>(kSection), TRUE);
        std::vector<unsigned char> bytes = test::ReadBytes(file);
        std::string text(bytes.begin(), bytes.end());
        if (!c.from.empty()) {
            size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, c.from.size(), c.to);
            test::WriteBytes(file, text);
        }
        ProfileCallCounts calls =
            store_test::ProfileCallsOf([&] { OnSave(&d, &path[0], const_cast<char*>(kSection), TRUE); });
        EXPECT_EQ(calls.sectionReads, 1u);
        EXPECT_EQ(calls.sectionWrites, c.writes);
        EXPECT_EQ(calls.keyWrites, 0u);
        bytes = test::ReadBytes(file);
        std::string after(bytes.begin(), bytes.end());
        if (c.gone) {
            EXPECT_EQ(after.find(c.gone), std::string::npos);
        }
        Docklet loaded;
        LoadSettings(&loaded, path.c_str(), kSection);
        ASSERT_EQ(loaded.AccountList.GetCount(), 25u);
        store_test::ExpectSameAccount(*loaded.AccountList[0], *d.AccountList[0], "account 0");
    }
}

} // namespace
