// OnSave and OnCreate of the real DLL for 20 to 10000 accounts, each next to
// the floor of any settings file of the same text: one whole-section write
// (WritePrivateProfileSectionW into a new file) and one whole-section read
// (GetPrivateProfileSectionW). Wine's section write looks every key it adds
// up in the keys added before it, so that floor grows with the square of the
// keys; the figures per key show it. Every figure is the fastest of its runs,
// as the least disturbed run on a shared machine.
//
// OnSave is timed four ways: into a new file; over its own earlier save with
// every account changed (two states saved in turn, next to the section
// written over the file the same way), once right after that save and (up to
// 2000 accounts) once with the file's time set back; and over an unchanged
// save. The loads read a file whose time is set an hour back, as a dock start
// finds it (the profile functions re-read files written in the last two
// seconds at every call). The read is shown into memory made for it too:
// memory the process never touched costs here about as much as the read
// itself, and the first OnCreate of each size, whose records take such
// memory, is shown apart. OnCreate is timed without the OnDestroy that
// follows it, and at 200 accounts its steps are timed one by one as well.
#include "bench.h"
#include "docklet_exports.h"
#include "ground/docklet.h"
#include "ground/handles.h"
#include "ground/host_calls.h"
#include "ground/text.h"
#include "render/icon_refresh.h"
#include "render/module_resources.h"
#include "sample_docklet.h"
#include "store/settings_file.h"
#include "test_support.h"

#include <gdiplus.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char kSection[] = "Docklet_7";

// A docklet with `count` accounts of typical content, a saved password each;
// variant goes into every account's name.
void Fill(test::SampleDocklet& docklet, unsigned count, int variant) {
    wcscpy(docklet.Title, L"RDP");
    wcscpy(docklet.ImagesFolder, L"icons");
    wcscpy(docklet.BackgroundImage, L"C:\\Docks\\Docklets\\Pelorin\\icons\\background.png");
    wcscpy(docklet.IconMenu, L"menu.png");
    wcscpy(docklet.FontName, L"Tahoma");
    docklet.FontSize = 16;
    docklet.FontColor = 16777215;
    docklet.FontAlpha = 255;
    docklet.BackgroundAlpha = 140;
    for (unsigned i = 0; i < count; ++i) {
        _ACCOUNT_DATA* a = i < docklet.AccountList.GetCount() ? docklet.AccountList[i] : docklet.AddAccount();
        FormatText(a->AccountName, std::size(a->AccountName), L"Server %u (%d)", i, variant);
        FormatText(a->ComputerName, std::size(a->ComputerName), L"host%u.example.org", i);
        FormatText(a->User, std::size(a->User), L"EXAMPLE\\user%u", i);
        std::wstring hash;
        for (int b = 0; b < 650; ++b) {
            static const wchar_t kDigits[] = L"0123456789ABCDEF";
            hash += kDigits[(b * 7 + i) % 16];
            hash += kDigits[(b * 13 + i) % 16];
        }
        hash += L"0";
        wcscpy(a->PasswordHash, hash.c_str());
    }
    docklet.AccountCount = count;
    docklet.CurrentAccount = 0;
}

void AgeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
    t.QuadPart -= 36000000000ULL; // an hour
    FILETIME old{t.LowPart, t.HighPart};
    SetFileTime(file, nullptr, nullptr, &old);
    CloseHandle(file);
}

// Whether the file holds what saving docklet wrote: its account count and
// its last account's name.
bool HoldsSave(const std::string& path, const _DOCKLET_DATA& docklet) {
    std::wstring file = test::Wide(path);
    wchar_t section[32];
    AnsiToWide(section, kSection);
    wchar_t value[300] = L"";
    GetPrivateProfileStringW(section, L"Accounts", L"", value, 300, file.c_str());
    if (std::to_wstring(docklet.AccountCount) != value)
        return false;
    if (docklet.AccountCount == 0)
        return true;
    unsigned last = docklet.AccountCount - 1;
    GetPrivateProfileStringW(section, (L"A" + std::to_wstring(last) + L"-AccountName").c_str(), L"", value,
                             300, file.c_str());
    return wcscmp(value, const_cast<_DOCKLET_DATA&>(docklet).AccountList[last]->AccountName) == 0;
}

std::vector<wchar_t> SectionText(const std::wstring& file, const wchar_t* section) {
    std::vector<wchar_t> text(1 << 16);
    for (;;) {
        DWORD got =
            GetPrivateProfileSectionW(section, text.data(), static_cast<DWORD>(text.size()), file.c_str());
        if (got + 2 < text.size())
            break;
        text.resize(text.size() * 2);
    }
    size_t used = 0;
    while (text[used])
        used += wcslen(&text[used]) + 1;
    text.resize(used + 1);
    return text;
}

// OnCreate's steps one by one on the file of `path`, in the order OnCreate
// takes them, each the fastest of its runs; the teardown is timed apart.
void MeasureCreationSteps(const std::string& path, int runs) {
    HWND window = test::MakeDockletWindow();
    double acquire = bench::FastestMicroseconds(
        runs, [] { AcquireModuleResources(); }, [] { ReleaseModuleResources(); });
    AcquireModuleResources();
    test::SampleDocklet docklet;
    docklet.hwndDocklet = window;
    double load = bench::FastestMicroseconds(
        runs, [&] { LoadSettings(&docklet, path.c_str(), kSection); }, [&] { ReleaseAccounts(&docklet); });
    LoadSettings(&docklet, path.c_str(), kSection);
    double images = bench::FastestMicroseconds(runs, [&] { LoadDockletImages(&docklet); });
    // Of that, the host's load of the menu image.
    char menuImage[MAX_PATH * 2];
    WideToAnsi(menuImage, docklet.IconMenu);
    double hostLoad = bench::FastestMicroseconds(
        runs, [&] { GdiplusOwner<Gdiplus::Image>(host::DockletLoadGDIPlusImage(menuImage)); });
    double refresh = bench::FastestMicroseconds(runs, [&] { RefreshDockIcon(&docklet); });
    double release = bench::FastestMicroseconds(
        runs,
        [&] {
            ReleaseAccounts(&docklet);
            ReleaseModuleResources();
        },
        [&] {
            AcquireModuleResources();
            LoadSettings(&docklet, path.c_str(), kSection);
        });
    ReleaseAccounts(&docklet);
    ReleaseModuleResources();
    printf(
        "  OnCreate's steps: module resources %.0f us, LoadSettings %.0f us, images and menu bitmap %.0f us"
        " (the host's image load %.0f us), icon refresh %.0f us; the records and module resources released"
        " %.0f us\n",
        acquire, load, images, hostLoad, refresh, release);
    devhost::ResetStates();
    devhost::ClearCalls();
    DestroyWindow(window);
}

void Measure(unsigned count) {
    test::TempFolder folder;
    auto onCreate = test::Exports().OnCreate;
    auto onSave = test::Exports().OnSave;
    auto onDestroy = test::Exports().OnDestroy;
    HWND window = test::MakeDockletWindow();
    const int runs = count > 2000 ? 1 : count > 200 ? 3 : 15;
    wchar_t section[32];
    AnsiToWide(section, kSection);

    test::SampleDocklet docklet;
    Fill(docklet, count, 0);
    // What did not do its work; its figure is marked and the failure printed.
    std::string failures;
    auto check = [&](bool ok, const char* what) {
        if (!ok)
            failures += std::string("  FAILED: ") + what + "\n";
        return ok ? "" : "  FAILED";
    };
    int fileNumber = 0;
    std::string path;
    double saveNew = bench::FastestMicroseconds(runs, [&] {
        path = folder.FileA((L"new" + std::to_wstring(fileNumber++) + L".ini").c_str());
        onSave(&docklet, &path[0], const_cast<char*>(kSection), TRUE);
    });
    const char* saveNewMark = check(HoldsSave(path, docklet), "OnSave into a new file");
    std::wstring saved = test::Wide(path);
    // Two states saved in turn: each save changes every account's name.
    test::SampleDocklet other;
    Fill(other, count, 1);
    int turn = 0;
    double saveChanged = bench::FastestMicroseconds(
        runs, [&] { onSave(++turn % 2 ? &other : &docklet, &path[0], const_cast<char*>(kSection), TRUE); });
    // The same over a save the dock made earlier, as a change made later in
    // the day finds the file (the profile functions then read it from memory);
    // not for 10000 accounts, where each such write takes minutes.
    const bool overOlder = count <= 2000;
    double saveChangedAged = 0;
    if (overOlder) {
        AgeFile(test::Wide(path));
        saveChangedAged = bench::FastestMicroseconds(
            runs,
            [&] { onSave(++turn % 2 ? &other : &docklet, &path[0], const_cast<char*>(kSection), TRUE); },
            [&] { AgeFile(test::Wide(path)); });
    }
    _DOCKLET_DATA* last = turn % 2 ? &other : &docklet;
    const char* saveChangedMark = check(HoldsSave(path, *last), "OnSave with every account changed");
    onSave(last, &path[0], const_cast<char*>(kSection), TRUE);
    AgeFile(test::Wide(path)); // as the dock's next save finds it
    double saveSame =
        bench::FastestMicroseconds(runs, [&] { onSave(last, &path[0], const_cast<char*>(kSection), TRUE); });
    const char* saveSameMark = check(HoldsSave(path, *last), "OnSave with nothing changed");

    // The plain way, one profile write per key, for reference: its cost grows
    // with the square of the accounts (about 80 s for 200 here), so only for 20.
    double keyByKey = 0;
    if (count <= 20) {
        wchar_t file[MAX_PATH];
        keyByKey = bench::FastestMicroseconds(3, [&] {
            std::wstring name = folder.File((L"keyed" + std::to_wstring(fileNumber++) + L".ini").c_str());
            CopyText(file, name.c_str());
            SaveSettingsKeyByKey(&docklet, file, section);
        });
    }
    std::vector<wchar_t> text = SectionText(saved, section);
    double writeFloor = bench::FastestMicroseconds(runs, [&] {
        std::wstring file = folder.File((L"floor" + std::to_wstring(fileNumber++) + L".ini").c_str());
        WritePrivateProfileSectionW(section, text.data(), file.c_str());
    });
    // A changed save writes over a file just written, which the profile
    // functions read again first: the same two texts written in turn over
    // one file are that floor.
    std::wstring over = folder.File(L"over.ini");
    WritePrivateProfileSectionW(section, text.data(), over.c_str());
    std::vector<wchar_t> otherText;
    {
        std::string otherPath = folder.FileA(L"other.ini");
        onSave(&other, &otherPath[0], const_cast<char*>(kSection), TRUE);
        otherText = SectionText(test::Wide(otherPath), section);
    }
    int overTurn = 0;
    double writeOverFloor = bench::FastestMicroseconds(runs, [&] {
        WritePrivateProfileSectionW(section, ++overTurn % 2 ? otherText.data() : text.data(), over.c_str());
    });
    double writeOverAgedFloor = 0;
    if (overOlder) {
        AgeFile(over);
        writeOverAgedFloor = bench::FastestMicroseconds(
            runs,
            [&] {
                WritePrivateProfileSectionW(section, ++overTurn % 2 ? otherText.data() : text.data(),
                                            over.c_str());
            },
            [&] { AgeFile(over); });
    }

    AgeFile(saved);
    std::vector<wchar_t> buffer(text.size() + 16);
    double readFloor = bench::FastestMicroseconds(runs, [&] {
        GetPrivateProfileSectionW(section, buffer.data(), static_cast<DWORD>(buffer.size()), saved.c_str());
    });
    double readNew = bench::FastestMicroseconds(runs, [&] {
        std::vector<wchar_t> fresh(text.size() + 16);
        GetPrivateProfileSectionW(section, fresh.data(), static_cast<DWORD>(fresh.size()), saved.c_str());
    });
    test::SampleDocklet loaded;
    bool loadedAll = true;
    double load = bench::FastestMicroseconds(
        runs, [&] { LoadSettings(&loaded, path.c_str(), kSection); },
        [&] {
            loadedAll = loadedAll && loaded.AccountCount == count;
            ReleaseAccounts(&loaded);
        });
    const char* loadMark = check(loadedAll, "LoadSettings loaded fewer accounts");
    void* instance = nullptr;
    // The first OnCreate of this size makes its records in memory the
    // process never used for them; the library keeps it for the next ones.
    double createFirst = bench::FastestMicroseconds(
        1, [&] { instance = onCreate(window, test::PelorinDll(), &path[0], const_cast<char*>(kSection)); },
        [&] { onDestroy(instance, window); });
    bool created = true;
    double create = bench::FastestMicroseconds(
        runs, [&] { instance = onCreate(window, test::PelorinDll(), &path[0], const_cast<char*>(kSection)); },
        [&] {
            created = created && instance;
            onDestroy(instance, window);
        });
    const char* createMark = check(created, "OnCreate gave no instance");
    // What OnCreate does besides loading: the same with a section of no keys.
    std::string empty = folder.FileA(L"empty.ini");
    test::WriteBytes(test::Wide(empty), std::string("[") + kSection + "]\r\n");
    AgeFile(test::Wide(empty));
    double createEmpty = bench::FastestMicroseconds(
        runs,
        [&] { instance = onCreate(window, test::PelorinDll(), &empty[0], const_cast<char*>(kSection)); },
        [&] { onDestroy(instance, window); });
    devhost::ResetStates();
    devhost::ClearCalls();

    size_t keys = 13 + 25 * static_cast<size_t>(count);
    printf("%u accounts (%u keys, %u KB section; %d runs each):\n", count, static_cast<unsigned>(keys),
           static_cast<unsigned>(text.size() * sizeof(wchar_t) / 1024), runs);
    printf("  floors per key: write %8.2f us   read %8.3f us   (the read into new memory: %.0f us)\n",
           writeFloor / keys, readFloor / keys, readNew);
    printf("  OnSave into a new file      %10.0f us   whole-section write %8.0f us   ratio %6.1f%s\n",
           saveNew, writeFloor, saveNew / writeFloor, saveNewMark);
    if (keyByKey > 0)
        printf("  key by key into a new file  %10.0f us   ratio %6.1f\n", keyByKey, keyByKey / writeFloor);
    printf("  OnSave, every account changed %8.0f us   ratio %6.1f   section write over the file %8.0f us   "
           "ratio %6.1f%s\n",
           saveChanged, saveChanged / writeFloor, writeOverFloor, saveChanged / writeOverFloor,
           saveChangedMark);
    if (overOlder)
        printf(
            "  the same over an older save %10.0f us   ratio %6.1f   section write over that file %8.0f us   "
            "ratio %6.1f\n",
            saveChangedAged, saveChangedAged / writeFloor, writeOverAgedFloor,
            saveChangedAged / writeOverAgedFloor);
    printf("  OnSave, nothing changed     %10.0f us   ratio %6.1f   to the read %6.1f%s\n", saveSame,
           saveSame / writeFloor, saveSame / readFloor, saveSameMark);
    printf("  OnCreate                    %10.0f us   whole-section read  %8.0f us   ratio %6.1f%s\n", create,
           readFloor, create / readFloor, createMark);
    printf(
        "  OnCreate the first time     %10.0f us   ratio %6.1f   (its records in memory never used before)\n",
        createFirst, createFirst / readFloor);
    printf("  LoadSettings alone          %10.0f us   ratio %6.1f%s\n", load, load / readFloor, loadMark);
    printf("  OnCreate less OnCreate of an empty section (%.0f us) %8.0f us   ratio %6.1f\n", createEmpty,
           create - createEmpty, (create - createEmpty) / readFloor);
    printf("%s", failures.c_str());
    if (count == 200)
        MeasureCreationSteps(path, runs);
    DestroyWindow(window);
}

// A file whose "Accounts" says 2147483647 over the three account groups it
// holds, as a damaged or hand-edited file may: OnCreate, then OnSave of what
// it loaded back into the file.
void MeasureDamagedCount() {
    test::TempFolder folder;
    auto onCreate = test::Exports().OnCreate;
    auto onSave = test::Exports().OnSave;
    auto onDestroy = test::Exports().OnDestroy;
    HWND window = test::MakeDockletWindow();
    std::wstring file = folder.File(L"damaged.ini");
    std::string text = std::string("[") + kSection + "]\r\nAccounts=2147483647\r\nCurrentAccount=1\r\n";
    for (int i = 0; i < 3; ++i)
        text += "A" + std::to_string(i) + "-AccountName=Server " + std::to_string(i) + "\r\n";
    test::WriteBytes(file, text);
    AgeFile(file);
    std::string path = test::Narrow(file);
    void* instance = nullptr;
    double create = bench::FastestMicroseconds(
        1, [&] { instance = onCreate(window, test::PelorinDll(), &path[0], const_cast<char*>(kSection)); });
    double save =
        bench::FastestMicroseconds(1, [&] { onSave(instance, &path[0], const_cast<char*>(kSection), TRUE); });
    onDestroy(instance, window);
    test::SampleDocklet loaded;
    LoadSettings(&loaded, path.c_str(), kSection);
    printf("\"Accounts\" 2147483647 over 3 account groups: %u accounts loaded%s\n", loaded.AccountCount,
           instance && loaded.AccountCount == 3 ? "" : "  FAILED");
    printf("  OnCreate %10.0f us   OnSave %10.0f us\n", create, save);
    devhost::ResetStates();
    devhost::ClearCalls();
    DestroyWindow(window);
}

} // namespace

void bench::SettingsFile() {
    for (unsigned count : {20u, 200u}) {
        Measure(count);
        fflush(stdout);
    }
    MeasureDamagedCount();
}

void bench::SettingsFileLarge(unsigned count) {
    Measure(count);
}
