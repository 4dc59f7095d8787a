// The readers of whole lists through real folders, files and a registry key
// of the test's own: a folder of .rdp files with its subfolders, the system
// client's recent computers, the files Remote Desktop Connection Manager
// opens, and the sources found in their usual places.
#include "client_lists_key.h"
#include "seams_scope.h"
#include "skipped_entries.h"
#include "test_support.h"

#include "ground/account.h"
#include "readers/found_sources.h"
#include "readers/list_readers.h"
#include "readers/rdp_folder.h"
#include "readers/recent_computers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::Skipped;

std::string Repeated(const std::string& text, size_t times) {
    std::string all;
    all.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i)
        all += text;
    return all;
}

// text as UTF-16LE bytes after their byte-order mark.
std::string Utf16(const std::wstring& text) {
    std::string bytes("\xFF\xFE");
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Counts the steps; from step stopAt on, asks the reader to stop.
class StepContext : public ImportContext {
  public:
    explicit StepContext(unsigned stopAt = 0xFFFFFFFFu) : stopAt_(stopAt) {}
    bool Continue(unsigned, unsigned) override { return steps++ < stopAt_; }
    bool AskFilePassword(const wchar_t*, bool, std::wstring&) override {
        ++asked;
        return false;
    }
    unsigned steps = 0;
    unsigned asked = 0;

  private:
    unsigned stopAt_;
};

struct Seen {
    std::wstring name, computer, group, user;
    int port;
    bool operator==(const Seen& other) const {
        return name == other.name && computer == other.computer && group == other.group &&
               user == other.user && port == other.port;
    }
};

void PrintTo(const Seen& seen, std::ostream* out) {
    *out << test::Narrow(seen.name + L" | " + seen.computer + L" | " + seen.group + L" | " + seen.user)
         << " | " << seen.port;
}

std::vector<Seen> Accounts(const ImportedList& list) {
    std::vector<Seen> seen;
    for (const AccountReference& account : list.accounts)
        seen.push_back(
            {account->AccountName, account->ComputerName, account->Group, account->User, account->Port});
    return seen;
}

class RdpFolder : public ::testing::Test {
  protected:
    void Write(const std::wstring& below, const std::string& text) {
        size_t slash = below.find_last_of(L'\\');
        if (slash != std::wstring::npos)
            SHCreate(below.substr(0, slash));
        test::WriteBytes(root.File(below.c_str()), text);
    }
    void SHCreate(const std::wstring& folders) {
        std::wstring path = root.Path();
        size_t at = 0;
        while (at <= folders.size()) {
            size_t next = folders.find(L'\\', at);
            if (next == std::wstring::npos)
                next = folders.size();
            path += L"\\" + folders.substr(at, next - at);
            CreateDirectoryW(path.c_str(), nullptr);
            at = next + 1;
        }
    }
    test::TempFolder root;
};

TEST_F(RdpFolder, EachSubfolderIsAGroupAndABadFileIsNamed) {
    Write(L"a.rdp", "full address:s:a.example.test\r\n");
    Write(L"notes.txt", "full address:s:not-read.example.test\r\n");
    Write(L"Servers\\web.rdp", "full address:s:web.example.test:3390\r\nsession bpp:i:12\r\n");
    Write(L"Servers\\broken.rdp", "username:s:ann\r\n");
    Write(L"Servers\\Deep\\db.rdp", "full address:s:db.example.test\r\nusername:s:CORP\\bob\r\n");
    StepContext context;
    ImportedList list;
    ASSERT_TRUE(ReadRdpFolder(root.Path().c_str(), list, context)) << test::Narrow(list.refused);
    EXPECT_EQ(list.refused, L"");
    EXPECT_EQ(Accounts(list), (std::vector<Seen>{
                                  {L"a", L"a.example.test", L"", L"", 33389},
                                  {L"web", L"web.example.test:3390", L"Servers", L"", 3390},
                                  {L"db", L"db.example.test", L"Servers\\Deep", L"CORP\\bob", 33389},
                              }));
    EXPECT_EQ(
        Skipped(list, SkipReason::FileNotRead),
        (std::vector<std::wstring>{L"Servers\\broken.rdp: it names no computer (no \"full address\")"}));
    EXPECT_EQ(
        Skipped(list, SkipReason::SettingNotKept),
        (std::vector<std::wstring>{L"Servers\\web.rdp: session bpp: \"12\" taken as High Color (15 bit)"}));
    EXPECT_GE(context.steps, 3u) << "the reader reports its steps";
}

// A folder's name becomes a level of a group path as the settings file keeps
// it: without the spaces around it, and a name that breaks a line is named,
// its folder not read.
TEST_F(RdpFolder, AFolderNameTakesTheGroupsWrittenForm) {
    Write(L" Lab\\lab.rdp", "full address:s:lab.example.test\r\n");
    Write(L"Ops\x2028Night\\night.rdp", "full address:s:night.example.test\r\n");
    StepContext context;
    ImportedList list;
    ASSERT_TRUE(ReadRdpFolder(root.Path().c_str(), list, context)) << test::Narrow(list.refused);
    EXPECT_EQ(Accounts(list), (std::vector<Seen>{{L"lab", L"lab.example.test", L"Lab", L"", 33389}}));
    EXPECT_EQ(Skipped(list, SkipReason::FileNotRead),
              (std::vector<std::wstring>{
                  L"Ops\x2028Night: its name holds a line break or control character, not read"}));
}

TEST_F(RdpFolder, FoldersBelowTheDepthBoundAreNamedNotRead) {
    std::wstring chain;
    for (int level = 1; level <= 17; ++level)
        chain += (chain.empty() ? L"" : L"\\") + std::wstring(L"d") + std::to_wstring(level);
    Write(chain + L"\\far.rdp", "full address:s:far.example.test\r\n");
    Write(L"d1\\near.rdp", "full address:s:near.example.test\r\n");
    StepContext context;
    ImportedList list;
    ASSERT_TRUE(ReadRdpFolder(root.Path().c_str(), list, context));
    ASSERT_EQ(list.accounts.size(), 1u);
    EXPECT_STREQ(list.accounts[0]->AccountName, L"near");
    std::wstring sixteen = chain.substr(0, chain.rfind(L'\\'));
    EXPECT_EQ(Skipped(list, SkipReason::FileNotRead),
              (std::vector<std::wstring>{chain + L": deeper than 16 folders, not read"}))
        << test::Narrow(sixteen);
}

TEST_F(RdpFolder, ACancelOrAMissingFolderGivesNothing) {
    Write(L"one.rdp", "full address:s:one.example.test\r\n");
    Write(L"two.rdp", "full address:s:two.example.test\r\n");
    {
        StepContext context(2); // the walk, the first file, then a stop
        ImportedList list;
        EXPECT_FALSE(ReadRdpFolder(root.Path().c_str(), list, context));
        EXPECT_EQ(list.refused, L"the import was cancelled");
        EXPECT_TRUE(list.accounts.empty());
    }
    {
        StepContext context;
        ImportedList list;
        EXPECT_FALSE(ReadRdpFolder(root.File(L"absent").c_str(), list, context));
        EXPECT_EQ(list.refused, L"the folder cannot be opened");
        EXPECT_TRUE(list.accounts.empty());
    }
}

TEST(RecentComputers, ListedComputersWithTheirUsersAndBadValuesNamed) {
    test::ClientListsKey key;
    key.SetText(L"Default", L"MRU0", L"web01");
    key.SetText(L"Default", L"MRU1", L"db.example.test:3390");
    key.SetText(L"Default", L"MRU2", L"[fe80::9]:3391");
    key.SetText(L"Default", L"MRU3", L"bad host name");
    key.SetText(L"Default", L"MRU4", L"WEB01");
    DWORD number = 7;
    key.SetRaw(L"Default", L"MRU5", REG_DWORD, &number, sizeof number);
    key.SetText(L"Default", L"MRU6", L"evil\r\nfull address:s:elsewhere");
    key.SetText(L"Default", L"MRU12", L"past.example.test"); // the client lists ten
    key.SetText(L"Servers\\web01", L"UsernameHint", L"CORP\\ann");
    key.SetText(L"Servers\\db.example.test", L"UsernameHint", L"bob");
    key.SetText(L"Servers\\[fe80::9]:3391", L"UsernameHint", L"eve\r\nusername:s:mallory");
    StepContext context;
    ImportedList list;
    ASSERT_TRUE(ReadRecentComputers(nullptr, list, context));
    EXPECT_EQ(list.source, L"Recent computers of Remote Desktop Connection");
    EXPECT_EQ(Accounts(list),
              (std::vector<Seen>{
                  {L"web01", L"web01", L"Recent computers", L"CORP\\ann", 33389},
                  {L"db.example.test:3390", L"db.example.test:3390", L"Recent computers", L"bob", 3390},
                  {L"[fe80::9]:3391", L"[fe80::9]:3391", L"Recent computers", L"", 3391},
              }));
    EXPECT_EQ(Skipped(list, SkipReason::EntryNotRead),
              (std::vector<std::wstring>{L"MRU3: no computer address", L"MRU4: WEB01 is listed before",
                                         L"MRU5: no text", L"MRU6: no computer address"}));
    EXPECT_EQ(Skipped(list, SkipReason::SettingNotKept),
              (std::vector<std::wstring>{L"[fe80::9]:3391: the remembered user name"}));
}

TEST(RecentComputers, NoKeyGivesNoAccountAndNoRefusal) {
    test::ClientListsKey key; // holds no "Default"
    StepContext context;
    ImportedList list;
    EXPECT_TRUE(ReadRecentComputers(nullptr, list, context));
    EXPECT_TRUE(list.accounts.empty());
    EXPECT_EQ(list.refused, L"");
}

TEST(RdcmanSettings, TheFilesUnderFilesToOpenAndNothingFromAHostileFile) {
    test::TempFolder folder;
    const struct {
        const char* name;
        std::string text;
        std::vector<std::wstring> files;
    } cases[] = {
        {"open files",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Settings programVersion=\"2.93\">\r\n"
         "  <FilesToOpen>\r\n    <item>C:\\lists\\servers.rdg</item>\r\n    <item>c:\\other.rdg</item>\r\n"
         "    <item>relative.rdg</item>\r\n  </FilesToOpen>\r\n"
         "  <DefaultGroupSettings><item>C:\\not\\this.rdg</item></DefaultGroupSettings>\r\n</Settings>\r\n",
         {L"C:\\lists\\servers.rdg", L"c:\\other.rdg"}},
        // Opened unasked: nothing of a share, a device or a drive that is not there.
        {"shares and devices",
         "<Settings><FilesToOpen><item>\\\\files.example.test\\team\\servers.rdg</item>"
         "<item>\\\\.\\pipe\\servers.rdg</item><item>\\\\?\\C:\\servers.rdg</item>"
         "<item>Q:\\servers.rdg</item><item>C:\\lists\\kept.rdg</item></FilesToOpen></Settings>",
         {L"C:\\lists\\kept.rdg"}},
        {"UTF-16",
         Utf16(L"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<Settings><FilesToOpen>"
               L"<item>C:\\lists\\B\u00FCro.rdg</item></FilesToOpen></Settings>"),
         {L"C:\\lists\\B\u00FCro.rdg"}},
        {"no list", "<Settings><FilesToOpen /></Settings>", {}},
        {"a document type",
         "<!DOCTYPE Settings [<!ENTITY e \"C:\\\\x.rdg\">]>\r\n"
         "<Settings><FilesToOpen><item>&e;</item></FilesToOpen></Settings>",
         {}},
        {"truncated", "<Settings><FilesToOpen><item>C:\\a.rdg</item><item>C:\\b", {}},
        {"no XML", "FilesToOpen=C:\\a.rdg", {}},
        {"past the bound of elements",
         "<Settings><FilesToOpen><item>C:\\a.rdg</item></FilesToOpen>" + Repeated("<a/>", 150000) +
             "</Settings>",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring file = folder.File(L"RDCMan.settings");
        test::WriteBytes(file, c.text);
        EXPECT_EQ(FilesRdcmanOpens(file.c_str()), c.files);
    }
}

TEST(ListReaders, PathsAreToldByWhatTheyAre) {
    test::TempFolder folder;
    test::WriteBytes(folder.File(L"one.RDP"), "full address:s:h\r\n");
    test::WriteBytes(folder.File(L"confCons.xml"),
                     "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- saved -->\r\n"
                     "<mrng:Connections xmlns:mrng=\"http://mremoteng.org\" "
                     "Name=\"Connections\" ConfVersion=\"2.6\"></mrng:Connections>");
    test::WriteBytes(folder.File(L"plain.xml"), "<Connections Name=\"Connections\"/>");
    test::WriteBytes(folder.File(L"other.xml"), "<Settings><Connections/></Settings>");
    EXPECT_EQ(ReaderFor(folder.Path().c_str())->kind, ListKind::RdpFolder);
    EXPECT_EQ(ReaderFor(folder.File(L"one.RDP").c_str())->kind, ListKind::RdpFile);
    EXPECT_EQ(ReaderFor(folder.File(L"other.xml").c_str()), nullptr);
    EXPECT_TRUE(IsMremotengList(folder.File(L"confCons.xml").c_str()));
    EXPECT_TRUE(IsMremotengList(folder.File(L"plain.xml").c_str()));
    EXPECT_FALSE(IsMremotengList(folder.File(L"other.xml").c_str()));
    EXPECT_FALSE(IsMremotengList(folder.Path().c_str()));
    EXPECT_TRUE(HasExtension(L"C:\\a\\b.Rdg", L".rdg"));
    EXPECT_FALSE(HasExtension(L".rdg", L".rdg"));
}

TEST(FoundSources, TheRecentComputersAreCountedAndNothingIsWritten) {
    test::TempFolder roaming, local;
    test::ClientListsKey key;
    key.SetText(L"Default", L"MRU0", L"web01");
    key.SetText(L"Default", L"MRU1", L"web02:3390");
    test::SeamsScope seams([&](Seams& s) {
        s.roamingAppData = roaming.Path().c_str();
        s.localAppData = local.Path().c_str();
    });
    StepContext context;
    std::vector<FoundSource> found = FindSources(context);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, ListKind::RecentComputers);
    EXPECT_EQ(found[0].label, L"Recent computers of Remote Desktop Connection");
    EXPECT_EQ(found[0].count, 2u);
    EXPECT_EQ(context.asked, 0u) << "finding asks for no password";
    EXPECT_EQ(test::FirstFileName(roaming.Path() + L"\\*.*"), L".") << "nothing was made there";
    StepContext stopped(0);
    EXPECT_TRUE(FindSources(stopped).empty()) << "a cancel finds nothing";
}

} // namespace
