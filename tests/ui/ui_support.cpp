#include "ui_support.h"
#include "docklet_exports.h"
#include "res/resource.h"

#include <climits>
#include <cwchar>

namespace test {

namespace {
const char kSection[] = "Docklet1";
} // namespace

void ConfiguredDocklet::SetUp() {
    ASSERT_NE(PelorinDll(), nullptr);
    devhost::ClearCalls();
    devhost::SetRelativeFolder(".\\Docklets\\Pelorin\\");
    window = MakeDockletWindow();
    ini = folder.File(L"dock.ini");
}

void ConfiguredDocklet::TearDown() {
    if (instance)
        Exports().OnDestroy(instance, window);
    devhost::ResetStates();
    DestroyWindow(window);
}

void ConfiguredDocklet::WriteSettings(const std::vector<std::string>& lines) {
    std::string text = "[Docklet1]\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    WriteBytes(ini, text);
}

void ConfiguredDocklet::WriteAccounts(const std::vector<std::string>& names, int current) {
    std::vector<std::string> lines{"Accounts=" + std::to_string(names.size()),
                                   "CurrentAccount=" + std::to_string(current)};
    for (size_t i = 0; i < names.size(); ++i) {
        std::string group = "A" + std::to_string(i) + "-";
        lines.push_back(group + "AccountName=" + names[i]);
        lines.push_back(group + "ComputerName=" + names[i] + ".example.test");
    }
    WriteSettings(lines);
}

void ConfiguredDocklet::Create() {
    std::string path = Narrow(ini);
    instance = Exports().OnCreate(window, PelorinDll(), &path[0], const_cast<char*>(kSection));
    ASSERT_NE(instance, nullptr);
}

void ConfiguredDocklet::Configure(const std::function<void(HWND sheet)>& driver) {
    WhileModal<INT_PTR>([&] { return Exports().OnConfigure(instance); },
                        [&] {
                            HWND sheet = WaitForDialog(L"Configure Pelorin");
                            EXPECT_NE(sheet, nullptr) << "the settings sheet never showed";
                            if (!sheet)
                                return;
                            driver(sheet);
                            if (IsWindow(sheet) && !WaitUntilGone(sheet, 15000)) {
                                ADD_FAILURE() << "the sheet was left open";
                                CloseModals(sheet);
                                PressCancel(sheet);
                                WaitUntilGone(sheet);
                            }
                        });
}

std::wstring ConfiguredDocklet::ClickIcon(int answer) {
    std::wstring shown;
    WhileModal<BOOL>(
        [&] { return Exports().OnLeftButtonClick(instance, nullptr, nullptr); },
        [&] {
            HWND review = WaitForDialog(L"Review Connections to Sign", answer ? 30000 : 1500);
            if (!review) {
                EXPECT_EQ(answer, 0) << "no review came before the launch";
                return;
            }
            HWND box = GetDlgItem(review, IDC_REVIEW_TEXT);
            shown.resize(static_cast<size_t>(GetWindowTextLengthW(box)) + 1);
            shown.resize(static_cast<size_t>(GetWindowTextW(box, &shown[0], static_cast<int>(shown.size()))));
            EXPECT_NE(answer, 0) << "a review came: " << Narrow(shown);
            Click(review, answer ? answer : IDCANCEL);
            EXPECT_TRUE(WaitUntilGone(review));
        });
    return shown;
}

std::wstring ConfiguredDocklet::SavedKey(const std::wstring& key) {
    std::string path = Narrow(ini);
    Exports().OnSave(instance, &path[0], const_cast<char*>(kSection), TRUE);
    wchar_t value[1024] = L"";
    GetPrivateProfileStringW(L"Docklet1", key.c_str(), L"<missing>", value, 1024, ini.c_str());
    return value;
}

int ConfiguredDocklet::SavedNumber(const std::wstring& key) {
    // A key that was never written must not pass for a saved 0.
    std::wstring text = SavedKey(key);
    wchar_t* end = nullptr;
    long value = wcstol(text.c_str(), &end, 10);
    if (text.empty() || *end != L'\0') {
        ADD_FAILURE() << "saved " << Narrow(key) << " is not a number: " << Narrow(text);
        return INT_MIN;
    }
    return static_cast<int>(value);
}

std::vector<std::wstring> ConfiguredDocklet::SavedAccounts() {
    std::vector<std::wstring> names;
    int count = SavedNumber(L"Accounts");
    for (int i = 0; i < count; ++i)
        names.push_back(SavedKey(L"A" + std::to_wstring(i) + L"-AccountName"));
    return names;
}

namespace {
struct DialogSearch {
    HWND except;
    std::vector<std::wstring> titles;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<DialogSearch*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[16] = L"";
    GetClassNameW(window, name, 16);
    if (window != search->except && process == GetCurrentProcessId() && IsWindowVisible(window) &&
        wcscmp(name, L"#32770") == 0) {
        wchar_t title[256] = L"";
        GetWindowTextW(window, title, 256);
        search->titles.push_back(title);
    }
    return TRUE;
}
} // namespace

std::vector<std::wstring> ConfiguredDocklet::DialogsUntilClosed(HWND sheet) {
    std::vector<std::wstring> seen;
    DWORD start = GetTickCount();
    while (IsWindow(sheet) && GetTickCount() - start < 15000) {
        DialogSearch search{sheet, {}};
        EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
        if (!search.titles.empty()) {
            seen.insert(seen.end(), search.titles.begin(), search.titles.end());
            CloseModals(sheet);
        }
        Sleep(10);
    }
    return seen;
}

bool ConfiguredDocklet::InEditor(HWND generalPage, int button,
                                 const std::function<void(HWND editor)>& driver) {
    Click(generalPage, button);
    HWND editor = WaitForDialog(L"Connection Settings");
    if (!editor)
        return false;
    driver(editor);
    if (!WaitUntilGone(editor, 15000)) {
        ADD_FAILURE() << "the account editor was left open";
        CloseModals(editor);
        PressCancel(editor);
        WaitUntilGone(editor);
    }
    // The click's handler ends once the page takes messages again.
    SendMessageW(generalPage, WM_NULL, 0, 0);
    return true;
}

bool ConfiguredDocklet::ChooseImport(HWND generalPage, int entry) {
    Click(generalPage, IDC_IMPORT_ACCOUNTS);
    HWND menu = WaitForWindow(L"#32768", nullptr);
    if (!menu)
        return false;
    for (int i = 0; i <= entry; ++i)
        PostKey(menu, VK_DOWN);
    PostKey(menu, VK_RETURN);
    return true;
}

} // namespace test
