// A click on an account whose settings file holds a value that is not one
// line (a TAB inside the user name, which the profile reader keeps), through
// the real DLL: the click starts no client and leaves no file, and the
// Connection Files page says which account's file was not written and which
// field holds what, naming no value, with signing off as with it on.
#include "docklet_exports.h"
#include "res/resource.h"
#include "ui_support.h"

#include <shlobj.h>

namespace {

using test::ConfiguredDocklet;

const int kConnectionFilesPage = 3;

class UnwrittenFile : public ConfiguredDocklet {};

TEST_F(UnwrittenFile, ClickStartsNothingAndThePageSaysWhichField) {
    const std::string name = "Not one line " + std::to_string(GetCurrentProcessId());
    wchar_t local[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local);
    const std::wstring launched = std::wstring(local) + L"\\Pelorin\\" + test::Wide(name) + L".rdp";
    test::TempFolder records;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", records.Path().c_str());
    WriteSettings({"Accounts=1", "CurrentAccount=0", "A0-AccountName=" + name,
                   "A0-ComputerName=click.example.test", "A0-User=someone\tsecret"});
    Create();
    EXPECT_EQ(test::Exports().OnLeftButtonClick(instance, nullptr, nullptr), TRUE);
    // OnDestroy returns once the instance's workers have ended.
    test::Exports().OnDestroy(instance, window);
    instance = nullptr;
    EXPECT_FALSE(test::FileExists(launched));
    EXPECT_EQ(test::FirstFileName(records.File(L"*.cmdline.txt")), L"") << "no client was started";

    Create();
    std::wstring shown;
    Configure([&](HWND sheet) {
        test::SelectPage(sheet, kConnectionFilesPage);
        shown = test::Text(test::CurrentPage(sheet), IDC_SIGNING_PROBLEM);
        test::PressCancel(sheet);
    });
    EXPECT_EQ(shown, L"The connection file for " + test::Wide(name) +
                         L" was not written: its user name holds a line break or control character.");

    // The record is the module's: a click whose file is written clears it,
    // so that the tests after this one start from a page with nothing to say.
    test::Exports().OnDestroy(instance, window);
    WriteSettings({"Accounts=1", "CurrentAccount=0", "A0-AccountName=" + name,
                   "A0-ComputerName=click.example.test", "A0-User=someone"});
    Create();
    EXPECT_EQ(test::Exports().OnLeftButtonClick(instance, nullptr, nullptr), TRUE);
    DWORD start = GetTickCount();
    while (test::FirstFileName(records.File(L"*.cmdline.txt")).empty() && GetTickCount() - start < 30000)
        Sleep(50);
    std::wstring started = test::FirstFileName(records.File(L"*.cmdline.txt"));
    EXPECT_NE(started, L"") << "the clean account's client started";
    // The stand-in's record is named after its process: it ends with the test.
    if (HANDLE client = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(_wtoi(started.c_str())))) {
        TerminateProcess(client, 0);
        CloseHandle(client);
    }
    test::Exports().OnDestroy(instance, window);
    instance = nullptr;
    SetEnvironmentVariableW(L"PELORIN_MSTSC_RECORD", nullptr);
}

} // namespace
