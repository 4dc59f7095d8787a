// Helpers shared by the test programs: temporary folders and files, the
// files launches write, the real Pelorin.dll, a stand-in icon window, GDI+
// for the program, and the check that a test's traffic stays on loopback.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "ground/handles.h"
#include "host_services.h"

namespace test {

// A fresh, empty folder under the system's temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::wstring& Path() const { return path_; }
    std::wstring File(const wchar_t* name) const { return path_ + L"\\" + name; }
    std::string FileA(const wchar_t* name) const;

  private:
    std::wstring path_;
};

std::string Narrow(const std::wstring& text);
std::wstring Wide(const std::string& text);
// text in UTF-8, without a terminator.
std::string Utf8(const std::wstring& text);
std::vector<unsigned char> ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);

// The handle an owner holds that a worker may store or reset meanwhile (a
// record's launch handles), read atomically from the test's thread. An owner
// holds nothing but its handle.
HANDLE PeekHandle(UniqueHandle& owner);
bool FileExists(const std::wstring& path);
// The password that a stored or "password 51:b:" value (hexadecimal text)
// protects for this user, by CryptUnprotectData itself: the text up to its
// first terminator; empty when it does not decrypt.
std::wstring UnprotectedPassword(const std::wstring& hex);
// The name of the first file that pattern (a path with wildcards) finds, or
// empty text.
std::wstring FirstFileName(const std::wstring& pattern);
// "<local application data>\Pelorin", where launches write their files.
std::wstring ConnectionFolderPath();
// The full paths of the files that launches of the account named name have
// there at the call ("<name> (Pelorin <number>).rdp"), and the first of
// them (empty text when there is none).
std::vector<std::wstring> LaunchFilesOf(const std::wstring& name);
std::wstring LaunchFileOf(const std::wstring& name);
// Deletes every file LaunchFilesOf finds.
void DeleteLaunchFilesOf(const std::wstring& name);

// Every test keeps its traffic on the loopback address: the host of the test
// program (host_services.h) lets the docklet, in Pelorin.dll or linked in,
// resolve and reach only "localhost" and loopback addresses. This adds one
// failure for each other destination asked for since the last look; each
// program looks after every test (test_main.cpp).
void ExpectTrafficOnLoopbackOnly();

// The real Pelorin.dll of this build, loaded once into the test program.
HMODULE PelorinDll();

// A plain top-level window that stands for the docklet's icon window.
HWND MakeDockletWindow();

// The test program's own share of GDI+, which main holds around the tests.
void StartProgramGdiplus();
void StopProgramGdiplus();

// Lends the program's share back for its lifetime, so that GDI+ runs only
// as long as the code under test keeps it running.
class ProgramGdiplusPause {
  public:
    ProgramGdiplusPause() { StopProgramGdiplus(); }
    ~ProgramGdiplusPause() { StartProgramGdiplus(); }
    ProgramGdiplusPause(const ProgramGdiplusPause&) = delete;
    ProgramGdiplusPause& operator=(const ProgramGdiplusPause&) = delete;
};

// Pumps messages for about ms milliseconds, returning early when done() holds.
template <typename Done> bool PumpUntil(DWORD ms, Done done) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done())
            return true;
        if (GetTickCount() - start >= ms)
            return false;
        Sleep(10);
    }
}

} // namespace test
