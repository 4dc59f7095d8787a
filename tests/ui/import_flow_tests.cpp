// Importing whole lists through the real settings sheet of the code linked
// into the test program (whose seams the tests set): a folder dropped on the
// General page, the question about accounts already listed, Cancel at the
// progress, the review's sortable list, the lists found on this computer
// offered on an empty list, a folder chosen in the system's folder dialog,
// and the report's grouped text.
#include "client_lists_key.h"
#include "dialog_driver.h"
#include "modal.h"
#include "seams_scope.h"
#include "test_support.h"

#include "docklet/exports.h"
#include "ground/docklet.h"
#include "res/resource.h"
#include "ui/import_report.h"

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const wchar_t kImportCaption[] = L"Import Connections";
const char kThumbprint[] = "0123456789ABCDEF0123456789ABCDEF01234567";

std::vector<std::wstring> Column(HWND list, int column) {
    std::vector<std::wstring> texts;
    int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        texts.push_back(test::ListViewText(list, i, column));
    return texts;
}

// A click on a list view's column header, as the mouse gives it.
void ClickHeader(HWND list, int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT place{};
    SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&place));
    LPARAM at = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    // Sent, not posted: a message sent from another thread is taken before
    // those posted, so a posted click could still wait when the list is read.
    SendMessageW(header, WM_MOUSEMOVE, 0, at);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
}

class ImportFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(test::PelorinDll(), nullptr);
        window = test::MakeDockletWindow();
    }
    void TearDown() override {
        if (instance)
            OnDestroy(instance, window);
        DestroyWindow(window);
    }
    void Create(const std::string& settings) {
        test::WriteBytes(ini.File(L"dock.ini"), "[Docklet1]\r\n" + settings);
        instance = OnCreate(window, test::PelorinDll(), const_cast<char*>(ini.FileA(L"dock.ini").c_str()),
                            const_cast<char*>("Docklet1"));
        ASSERT_NE(instance, nullptr);
    }
    void Configure(const std::function<void(HWND sheet)>& driver) {
        test::WhileModal<INT_PTR>([&] { return OnConfigure(instance); },
                                  [&] {
                                      HWND sheet = test::WaitForDialog(L"Configure Pelorin");
                                      ASSERT_NE(sheet, nullptr);
                                      driver(sheet);
                                      if (IsWindow(sheet) && !test::WaitUntilGone(sheet, 15000)) {
                                          ADD_FAILURE() << "the sheet was left open";
                                          test::CloseModals(sheet);
                                          test::PressCancel(sheet);
                                          test::WaitUntilGone(sheet);
                                      }
                                  });
    }
    void Drop(HWND page, const std::wstring& path) {
        PostMessageW(page, WM_DROPFILES, reinterpret_cast<WPARAM>(test::DropData({path})), 0);
    }
    void Write(const std::wstring& below, const std::string& text) {
        std::wstring path = lists.Path() + L"\\" + below;
        SHCreateDirectoryExW(nullptr, path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
        test::WriteBytes(path, text);
    }
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (unsigned i = 0; i < instance->AccountList.GetCount(); ++i)
            names.push_back(std::wstring(instance->AccountList[i]->AccountName) +
                            (instance->AccountList[i]->Group[0]
                                 ? L" @ " + std::wstring(instance->AccountList[i]->Group)
                                 : L""));
        return names;
    }

    HWND window = nullptr;
    _DOCKLET_DATA* instance = nullptr;
    test::TempFolder ini, lists;
};

const std::string kOneAccount = "Accounts=1\r\nCurrentAccount=0\r\nA0-AccountName=web\r\n"
                                "A0-ComputerName=web.example.test\r\nA0-Group=Servers\r\n";

// A folder dropped on the list: each subfolder a group; the account already
// listed by computer, name and group is named, and No leaves it out.
TEST_F(ImportFlow, ADroppedFolderAsksOnceAboutAccountsAlreadyListed) {
    Write(L"a.rdp", "full address:s:a.example.test\r\n");
    Write(L"Servers\\web.rdp", "full address:s:web.example.test\r\n");
    Write(L"Servers\\Lab\\lab.rdp", "full address:s:lab.example.test\r\n");
    Create(kOneAccount);
    test::MessageBoxSeen question, again;
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        Drop(page, lists.Path());
        question = test::AnswerMessageBox(kImportCaption, IDNO);
        SendMessageW(page, WM_NULL, 0, 0);
        Drop(page, lists.Path());
        again = test::AnswerMessageBox(kImportCaption, IDYES);
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
    });
    EXPECT_EQ(question.text,
              L"This connection is already in the list:\r\n    web (Servers)\r\n\r\nAdd it again?");
    EXPECT_EQ(again.text, L"3 of these connections are already in the list:\r\n    a\r\n    web (Servers)\r\n"
                          L"    lab (Servers\\Lab)\r\n\r\nAdd them again?");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"web @ Servers", L"a", L"lab @ Servers\\Lab", L"a",
                                                  L"web @ Servers", L"lab @ Servers\\Lab"}));
}

// Cancel at the progress imports nothing and shows nothing more.
TEST_F(ImportFlow, CancelAtTheProgressImportsNothing) {
    for (int i = 0; i < 4; ++i)
        Write(L"slow" + std::to_wstring(i) + L".rdp", "full address:s:slow.example.test\r\n");
    test::SeamsScope seams([](Seams& s) { s.importStepPauseMs = 1000; });
    Create(kOneAccount);
    std::vector<std::wstring> after;
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        Drop(page, lists.Path());
        HWND progress = test::WaitForDialog(L"Importing Connections", 10000);
        ASSERT_NE(progress, nullptr) << "a reading that takes long shows its progress";
        EXPECT_FALSE(IsWindowEnabled(sheet)) << "the sheet takes no input meanwhile";
        test::Click(progress, IDCANCEL);
        EXPECT_TRUE(test::WaitUntilGone(progress, 15000));
        SendMessageW(page, WM_NULL, 0, 0);
        after = test::ListItems(page, IDC_ACCOUNT_LIST);
        EXPECT_EQ(test::WaitForDialog(kImportCaption, 1500), nullptr) << "no report after a cancel";
        test::PressOk(sheet);
    });
    EXPECT_EQ(after, (std::vector<std::wstring>{L"web \x2014 Servers"}));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"web @ Servers"}));
}

// While the docklet signs, the review lists every account brought, and a
// click on a column's header sorts by it; Cancel adds none.
TEST_F(ImportFlow, TheReviewSortsByTheColumnClicked) {
    Write(L"zeta.rdp", "full address:s:zeta.example.test\r\n");
    Write(L"Beta\\alpha.rdp", "full address:s:alpha.example.test\r\n");
    Write(L"Alpha\\omega.rdp", "full address:s:omega.example.test\r\n");
    Create(kOneAccount + "SigningCertificate=" + kThumbprint + "\r\n");
    std::vector<std::wstring> shown, byName, byGroup, byGroupFalling;
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        Drop(page, lists.Path());
        HWND review = test::WaitForDialog(L"Review Imported Connections");
        ASSERT_NE(review, nullptr);
        HWND list = GetDlgItem(review, IDC_REVIEW_LIST);
        shown = Column(list, 0);
        ClickHeader(list, 0);
        byName = Column(list, 0);
        ClickHeader(list, 1);
        byGroup = Column(list, 1);
        ClickHeader(list, 1);
        byGroupFalling = Column(list, 0);
        test::Click(review, IDCANCEL);
        EXPECT_TRUE(test::WaitUntilGone(review));
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
    });
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"zeta", L"omega", L"alpha"})) << "in the order read";
    EXPECT_EQ(byName, (std::vector<std::wstring>{L"alpha", L"omega", L"zeta"}));
    EXPECT_EQ(byGroup, (std::vector<std::wstring>{L"", L"Alpha", L"Beta"}));
    EXPECT_EQ(byGroupFalling, (std::vector<std::wstring>{L"alpha", L"omega", L"zeta"}))
        << "Beta, Alpha, none";
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"web @ Servers"}));
}

// An .rdg file and a password-protected mRemoteNG file dropped while the
// docklet signs: the file's password is asked once, the review lists both
// lists' accounts with their group paths, the credential profile joins the
// sign-ins, the connection of another protocol is named in the report, and
// sheet Cancel takes back all of it.
TEST_F(ImportFlow, ListsOfBothManagersComeWithTheirGroupsSignInsAndPasswords) {
    Write(L"team.rdg", R"(<?xml version="1.0" encoding="utf-8"?>
<RDCMan programVersion="2.90" schemaVersion="3">
  <file>
    <credentialsProfiles>
      <credentialsProfile inherit="None">
        <profileName scope="Local">Admins</profileName>
        <userName>admin</userName><password></password><domain>CORP</domain>
      </credentialsProfile>
    </credentialsProfiles>
    <properties><name>team</name></properties>
    <group>
      <properties><name>Ops</name></properties>
      <logonCredentials inherit="None">
        <profileName scope="File">Admins</profileName>
      </logonCredentials>
      <group>
        <properties><name>Berlin</name></properties>
        <server><properties><name>ber01.example.test</name></properties></server>
      </group>
    </group>
  </file>
</RDCMan>
)");
    // Under the file password "Kelp-42": the check value and "Fjord#7".
    Write(L"confCons.xml",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mrng:Connections xmlns:mrng=\"http://mremoteng.org\" "
          "Name=\"Connections\" EncryptionEngine=\"AES\" BlockCipherMode=\"GCM\" KdfIterations=\"1000\" "
          "FullFileEncryption=\"False\" ConfVersion=\"2.6\" Protected=\""
          "/jbMtrLXcu0NLPA3DPPhAUZxQAwakYiYld3DjiJK8Glw18AToicDf48QcWgXweQNk4614wV8j8BdUahanZZP\">\n"
          "<Node Name=\"Vault\" Type=\"Container\">\n"
          "<Node Name=\"db01\" Type=\"Connection\" Protocol=\"RDP\" Hostname=\"db01.example.test\" "
          "Username=\"dba\" Password=\""
          "UmPGxtT5v0a8jWESJJoh5HhcXiaAv+1pr1Jx4k227QNO2x/DraDBYok6ryx2OgvrG3tFWR1kcQ==\" />\n"
          "<Node Name=\"shell\" Type=\"Connection\" Protocol=\"SSH2\" Hostname=\"shell.example.test\" />\n"
          "</Node>\n</mrng:Connections>\n");
    Create(kOneAccount + "SigningCertificate=" + kThumbprint + "\r\n");
    std::vector<std::wstring> reviewed[2], afterImport;
    std::wstring asked, report;
    auto importAndReview = [&](HWND page, const wchar_t* file, std::vector<std::wstring>& shown) {
        Drop(page, lists.Path() + L"\\" + file);
        if (wcscmp(file, L"confCons.xml") == 0) {
            HWND password = test::WaitForDialog(L"Password of a Connection List", 10000);
            ASSERT_NE(password, nullptr) << "the file's own password is asked";
            asked = test::Text(password, IDC_FILE_PASSWORD_TEXT);
            test::SetText(password, IDC_FILE_PASSWORD, L"Kelp-42");
            test::Click(password, IDOK);
        }
        HWND review = test::WaitForDialog(L"Review Imported Connections", 10000);
        ASSERT_NE(review, nullptr);
        HWND list = GetDlgItem(review, IDC_REVIEW_LIST);
        for (const std::wstring& name : Column(list, 0))
            shown.push_back(name);
        std::vector<std::wstring> groups = Column(list, 1);
        for (size_t i = 0; i < groups.size() && i < shown.size(); ++i)
            shown[i] += L" @ " + groups[i];
        test::Click(review, IDOK);
        EXPECT_TRUE(test::WaitUntilGone(review));
    };
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        importAndReview(page, L"team.rdg", reviewed[0]);
        SendMessageW(page, WM_NULL, 0, 0);
        importAndReview(page, L"confCons.xml", reviewed[1]);
        report = test::AnswerMessageBox(kImportCaption, IDOK).text;
        SendMessageW(page, WM_NULL, 0, 0);
        afterImport = test::ListItems(page, IDC_ACCOUNT_LIST);
        test::PressOk(sheet);
    });
    EXPECT_EQ(reviewed[0], (std::vector<std::wstring>{L"ber01.example.test @ Ops\\Berlin"}));
    EXPECT_EQ(reviewed[1], (std::vector<std::wstring>{L"db01 @ Vault"}));
    EXPECT_NE(asked.find(L"confCons.xml"), std::wstring::npos) << test::Narrow(asked);
    EXPECT_NE(report.find(L"shell"), std::wstring::npos) << test::Narrow(report);
    EXPECT_EQ(afterImport,
              (std::vector<std::wstring>{L"web \x2014 Servers", L"ber01.example.test \x2014 Ops\\Berlin",
                                         L"db01 \x2014 Vault"}));
    const std::vector<std::wstring> accepted{L"web @ Servers", L"ber01.example.test @ Ops\\Berlin",
                                             L"db01 @ Vault"};
    ASSERT_EQ(Names(), accepted);
    EXPECT_EQ(std::wstring(instance->AccountList[1]->SignIn), L"Admins");
    ASSERT_EQ(instance->SignIns.size(), 1u);
    EXPECT_EQ(std::wstring(instance->SignIns[0].Name), L"Admins");
    EXPECT_EQ(std::wstring(instance->SignIns[0].User), L"admin");
    EXPECT_EQ(std::wstring(instance->SignIns[0].Domain), L"CORP");
    EXPECT_EQ(test::UnprotectedPassword(instance->AccountList[2]->PasswordHash), L"Fjord#7");

    // The same file again: asked about, added, then the sheet cancelled.
    std::wstring again;
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        Drop(page, lists.Path() + L"\\team.rdg");
        again = test::AnswerMessageBox(kImportCaption, IDYES).text;
        HWND review = test::WaitForDialog(L"Review Imported Connections", 10000);
        ASSERT_NE(review, nullptr);
        test::Click(review, IDOK);
        EXPECT_TRUE(test::WaitUntilGone(review));
        SendMessageW(page, WM_NULL, 0, 0);
        EXPECT_EQ(test::ListItems(page, IDC_ACCOUNT_LIST).size(), 4u);
        test::PressCancel(sheet);
    });
    EXPECT_NE(again.find(L"ber01.example.test (Ops\\Berlin)"), std::wstring::npos) << test::Narrow(again);
    EXPECT_EQ(Names(), accepted) << "Cancel takes the import back";
    EXPECT_EQ(instance->SignIns.size(), 1u) << "and its sign-in";
}

// A file imported again, with No to its accounts already listed: only the
// sign-ins of the accounts that come join the list.
TEST_F(ImportFlow, OnlyTheSignInsOfAccountsThatComeJoinTheList) {
    Write(L"team.rdg", R"(<?xml version="1.0" encoding="utf-8"?>
<RDCMan programVersion="2.90" schemaVersion="3">
  <file>
    <credentialsProfiles>
      <credentialsProfile inherit="None">
        <profileName scope="Local">Admins</profileName>
        <userName>admin</userName><password></password><domain>CORP</domain>
      </credentialsProfile>
      <credentialsProfile inherit="None">
        <profileName scope="Local">Night shift</profileName>
        <userName>night</userName><password></password><domain>CORP</domain>
      </credentialsProfile>
    </credentialsProfiles>
    <properties><name>team</name></properties>
    <group>
      <properties><name>Ops</name></properties>
      <server>
        <properties><name>ber01.example.test</name></properties>
        <logonCredentials inherit="None"><profileName scope="File">Admins</profileName></logonCredentials>
      </server>
      <server>
        <properties><name>ber02.example.test</name></properties>
        <logonCredentials inherit="None"><profileName scope="File">Night shift</profileName></logonCredentials>
      </server>
    </group>
  </file>
</RDCMan>
)");
    Create("Accounts=1\r\nCurrentAccount=0\r\nA0-AccountName=ber01.example.test\r\n"
           "A0-ComputerName=ber01.example.test\r\nA0-Group=Ops\r\nA0-SignIn=Admins\r\n"
           "SignIns=1\r\nS0-Name=Admins\r\nS0-User=admin\r\nS0-Domain=CORP\r\n");
    std::wstring question;
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        Drop(page, lists.Path() + L"\\team.rdg");
        question = test::AnswerMessageBox(kImportCaption, IDNO).text;
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
    });
    EXPECT_NE(question.find(L"ber01.example.test (Ops)"), std::wstring::npos) << test::Narrow(question);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"ber01.example.test @ Ops", L"ber02.example.test @ Ops"}));
    std::vector<std::wstring> signIns;
    for (const SignInSettings& signIn : instance->SignIns)
        signIns.push_back(signIn.Name);
    EXPECT_EQ(signIns, (std::vector<std::wstring>{L"Admins", L"Night shift"}));
    ASSERT_EQ(instance->AccountList.GetCount(), 2u);
    EXPECT_STREQ(instance->AccountList[1]->SignIn, L"Night shift");
}

// The settings file reads back at most 1,000 shared sign-ins: an import that
// would bring the list past them brings nothing and says why.
TEST_F(ImportFlow, AnImportPastTheSignInsAFileKeepsBringsNothing) {
    std::string profiles, servers;
    for (int i = 0; i < 1001; ++i) {
        std::string name = "profile" + std::to_string(i);
        profiles += "<credentialsProfile inherit=\"None\"><profileName scope=\"Local\">" + name +
                    "</profileName><userName>u" + std::to_string(i) +
                    "</userName><password></password><domain>CORP</domain></credentialsProfile>\n";
        servers += "<server><properties><name>s" + std::to_string(i) +
                   ".example.test</name></properties><logonCredentials inherit=\"None\"><profileName "
                   "scope=\"File\">" +
                   name + "</profileName></logonCredentials></server>\n";
    }
    Write(L"many.rdg", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RDCMan programVersion=\"2.90\" "
                       "schemaVersion=\"3\"><file><credentialsProfiles>\n" +
                           profiles + "</credentialsProfiles><properties><name>many</name></properties>\n" +
                           servers + "</file></RDCMan>\n");
    Create(kOneAccount);
    std::wstring told;
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        Drop(page, lists.Path() + L"\\many.rdg");
        told = test::AnswerMessageBox(kImportCaption, IDOK, 20000).text;
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
    });
    EXPECT_EQ(told, L"Nothing was imported: these lists bring 1001 shared sign-ins, and the list holds 1000 "
                    L"sign-ins at most.");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"web @ Servers"}));
    EXPECT_TRUE(instance->SignIns.empty());
}

// A docklet whose file counts no accounts offers the lists found on this

// "A Folder of .rdp Files..." in Import...'s menu opens the system's folder
// dialog; the folder typed into it comes with its subfolders as groups.
TEST_F(ImportFlow, AFolderChosenInTheSystemsFolderDialogComesWithItsGroups) {
    Write(L"top.rdp", "full address:s:top.example.test\r\n");
    Write(L"Lab\\Rigs\\rig.rdp", "full address:s:rig.example.test\r\n");
    Create(kOneAccount);
    Configure([&](HWND sheet) {
        HWND page = test::CurrentPage(sheet);
        test::Click(page, IDC_IMPORT_ACCOUNTS);
        HWND menu = test::WaitForWindow(L"#32768", nullptr);
        ASSERT_NE(menu, nullptr) << "Import... opens its menu";
        test::PostKey(menu, VK_DOWN);
        test::PostKey(menu, VK_DOWN);
        test::PostKey(menu, VK_RETURN);
        EXPECT_TRUE(test::AnswerFileDialog(L"Import a Folder of Connection Files", lists.Path()));
        SendMessageW(page, WM_NULL, 0, 0);
        test::PressOk(sheet);
    });
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"web @ Servers", L"top", L"rig @ Lab\\Rigs"}));
}

// computer as its first sheet opens, once; the ticked ones come together.
TEST_F(ImportFlow, AnEmptyListIsOfferedTheListsFoundOnce) {
    test::TempFolder roaming, local;
    test::ClientListsKey key;
    key.SetText(L"Default", L"MRU0", L"web01");
    key.SetText(L"Default", L"MRU1", L"web02:3390");
    key.SetText(L"Servers\\web01", L"UsernameHint", L"CORP\\ann");
    test::SeamsScope seams([&](Seams& s) {
        s.roamingAppData = roaming.Path().c_str();
        s.localAppData = local.Path().c_str();
    });
    Create("Title=RDP\r\n");
    std::vector<std::wstring> sources, counts;
    Configure([&](HWND sheet) {
        HWND found = test::WaitForDialog(L"Connections on This Computer");
        ASSERT_NE(found, nullptr) << "offered as the sheet opens";
        HWND list = GetDlgItem(found, IDC_FOUND_SOURCES_LIST);
        sources = Column(list, 0);
        counts = Column(list, 1);
        EXPECT_TRUE(ListView_GetCheckState(list, 0)) << "ticked";
        test::Click(found, IDOK);
        EXPECT_TRUE(test::WaitUntilGone(found));
        SendMessageW(test::CurrentPage(sheet), WM_NULL, 0, 0);
        test::PressOk(sheet);
    });
    EXPECT_EQ(sources, (std::vector<std::wstring>{L"Recent computers of Remote Desktop Connection"}));
    EXPECT_EQ(counts, (std::vector<std::wstring>{L"2"}));
    EXPECT_EQ(Names(),
              (std::vector<std::wstring>{L"web01 @ Recent computers", L"web02:3390 @ Recent computers"}));
    EXPECT_STREQ(instance->AccountList[0]->User, L"CORP\\ann");
    // Emptied again, the list is not offered anything a second time.
    Configure([&](HWND sheet) {
        EXPECT_EQ(test::WaitForDialog(L"Connections on This Computer", 1500), nullptr);
        test::PressCancel(sheet);
    });
}

TEST(ImportReport, GroupsWhatCouldNotComeByReason) {
    ImportedList refused, read;
    refused.source = L"broken.rdg";
    refused.refused = L"the file ends inside an element";
    read.source = L"confCons.xml";
    for (int i = 1; i <= 7; ++i)
        read.skipped.push_back({SkipReason::OtherProtocol, L"Servers\\ssh" + std::to_wstring(i) + L": SSH2"});
    read.skipped.push_back({SkipReason::Command, L"Servers\\web: PreExtApp"});
    read.skipped.push_back({SkipReason::PasswordNotRead, L"Servers\\db"});
    std::vector<ImportedList> lists;
    lists.push_back(std::move(refused));
    lists.push_back(std::move(read));
    EXPECT_EQ(ImportReport(lists, 12), L"Imported 12 connections.\r\n"
                                       L"\r\n"
                                       L"broken.rdg: nothing imported, the file ends inside an element.\r\n"
                                       L"\r\n"
                                       L"Left out:\r\n"
                                       L"\r\n"
                                       L"Connections of other protocols (7):\r\n"
                                       L"    Servers\\ssh1: SSH2\r\n"
                                       L"    Servers\\ssh2: SSH2\r\n"
                                       L"    Servers\\ssh3: SSH2\r\n"
                                       L"    Servers\\ssh4: SSH2\r\n"
                                       L"    Servers\\ssh5: SSH2\r\n"
                                       L"    and 2 more\r\n"
                                       L"\r\n"
                                       L"Passwords that do not decrypt for this Windows user (1):\r\n"
                                       L"    Servers\\db\r\n"
                                       L"\r\n"
                                       L"Programs the other manager runs, never carried over (1):\r\n"
                                       L"    Servers\\web: PreExtApp\r\n");
    std::vector<ImportedList> clean(1);
    EXPECT_EQ(ImportReport(clean, 1), L"") << "nothing to report";
    EXPECT_EQ(ImportReport(clean, 0), L"No connection was imported.\r\n");
}

} // namespace
