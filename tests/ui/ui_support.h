// A docklet instance of the real Pelorin.dll made from an INI file, configured
// through OnConfigure as the dock does, with the sheet driven from another
// thread; the outcome is read back from what OnSave writes.
#pragma once
#include <windows.h>

#include "dialog_driver.h"
#include "modal.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace test {

class ConfiguredDocklet : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the INI file: the lines of section [Docklet1] (joined with CR LF).
    void WriteSettings(const std::vector<std::string>& lines);
    // Settings with these accounts (names only) and this current account.
    void WriteAccounts(const std::vector<std::string>& names, int current);
    // OnCreate on the INI file.
    void Create();
    // OnConfigure; driver gets the sheet once it shows. A sheet still open when
    // driver returns is cancelled, so a failed step never leaves the test hanging.
    void Configure(const std::function<void(HWND sheet)>& driver);
    // OnSave into the INI file, then one key of its section.
    std::wstring SavedKey(const std::wstring& key);
    int SavedNumber(const std::wstring& key);
    // The saved account names in list order, and the saved CurrentAccount.
    std::vector<std::wstring> SavedAccounts();

    // OnLeftButtonClick, as the dock calls it. With answer (IDOK or
    // IDCANCEL), the review before a signed launch is expected and answered
    // so, and its text returned; with 0 none is expected, and one that comes
    // all the same fails the test and is cancelled.
    std::wstring ClickIcon(int answer);

    // The titles of every other dialog of this program that shows from the call
    // until sheet has closed (the caller has pressed OK or Cancel); any such
    // dialog is closed, so that the sheet can close.
    static std::vector<std::wstring> DialogsUntilClosed(HWND sheet);

    // The account editor opened by a posted click on the General page:
    // driver gets its sheet; false when it never showed.
    static bool InEditor(HWND generalPage, int button, const std::function<void(HWND editor)>& driver);

    // Import... on the General page, and the entry of its menu at position
    // entry (0: connection files, 1: a folder, 2: the lists found on this
    // computer) chosen with the keys; false when the menu never showed.
    static bool ChooseImport(HWND generalPage, int entry);

    TempFolder folder;
    std::wstring ini;
    HWND window = nullptr;
    void* instance = nullptr;
};

} // namespace test
