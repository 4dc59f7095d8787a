// The docklet's exports as the dock calls them: their signatures, declared
// here alone, and their addresses in the real Pelorin.dll that the test
// program loads (test::PelorinDll), looked up once.
#pragma once
#include <windows.h>

namespace test {

using OnGetInformationProc = void(__stdcall*)(char* name, char* author, int* version, char* notes);
using OnCreateProc = void*(__stdcall*)(HWND docklet, HINSTANCE instance, char* path, char* section);
using OnSaveProc = void(__stdcall*)(void* data, char* path, char* section, BOOL flag);
using OnDestroyProc = void(__stdcall*)(void* data, HWND docklet);
using OnExportFilesProc = BOOL(__stdcall*)(void* data, char* buffer, int index);
using OnProcessMessageProc = UINT(__stdcall*)(void* data, HWND docklet, UINT message, WPARAM wParam,
                                              LPARAM lParam);
using OnDialogProc = INT_PTR(__stdcall*)(void* data); // OnConfigure, OnAbout
using ClickProc = BOOL(__stdcall*)(void* data, POINT* cursor, SIZE* size);

struct DockletExports {
    OnGetInformationProc OnGetInformation;
    OnCreateProc OnCreate;
    OnSaveProc OnSave;
    OnDestroyProc OnDestroy;
    OnExportFilesProc OnExportFiles;
    OnProcessMessageProc OnProcessMessage;
    OnDialogProc OnConfigure;
    OnDialogProc OnAbout;
    ClickProc OnLeftButtonClick;
    ClickProc OnRightButtonClick;
    ClickProc OnDoubleClick;
    ClickProc OnLeftButtonHeld;
};

const DockletExports& Exports();

} // namespace test
