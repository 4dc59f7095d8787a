// The entry points the dock host calls. Every one runs on the host's window
// thread, and none lets an exception reach the host.
#pragma once
#include <windows.h>

#include "ground/contained.h"

// Declares the functions through which the host drives a docklet instance, passed as a pointer.
// OnConfigure and OnAbout each run a modal dialog whose procedure is declared here too, and the
// account menu calls both directly.
struct _DOCKLET_DATA;

// Exported by name through Pelorin.def.
#define DOCKLET_EXPORT extern "C"

DOCKLET_EXPORT void __stdcall OnGetInformation(char* name, char* author, int* version, char* notes);
DOCKLET_EXPORT _DOCKLET_DATA* __stdcall OnCreate(HWND hwndDocklet, HINSTANCE hInstance, char* path,
                                                 char* section);
DOCKLET_EXPORT void __stdcall OnSave(_DOCKLET_DATA* docklet, char* path, char* section, BOOL flag);
DOCKLET_EXPORT void __stdcall OnDestroy(_DOCKLET_DATA* docklet, HWND hwnd);
DOCKLET_EXPORT BOOL __stdcall OnExportFiles(_DOCKLET_DATA* docklet, char* buffer, int index);
DOCKLET_EXPORT UINT __stdcall OnProcessMessage(_DOCKLET_DATA* docklet, HWND hwnd, UINT message, WPARAM wParam,
                                               LPARAM lParam);
// Returns once the settings sheet has closed; edited settings reach the live instance only if the
// sheet was accepted.
DOCKLET_EXPORT INT_PTR __stdcall OnConfigure(_DOCKLET_DATA* docklet);
DOCKLET_EXPORT INT_PTR __stdcall OnAbout(_DOCKLET_DATA* docklet);
// Returns TRUE even when nothing connects; with no accounts it sets CurrentAccount to -1.
DOCKLET_EXPORT BOOL __stdcall OnLeftButtonClick(_DOCKLET_DATA* docklet, POINT* cursor, SIZE* size);
// Places the menu by GetCursorPos and ignores the cursor argument.
DOCKLET_EXPORT BOOL __stdcall OnRightButtonClick(_DOCKLET_DATA* docklet, POINT* cursor, SIZE* size);
DOCKLET_EXPORT BOOL __stdcall OnDoubleClick(_DOCKLET_DATA* docklet, POINT* cursor, SIZE* size);
// The dialog's creation parameter must be the live _DOCKLET_DATA pointer, as OnConfigure passes
// it.
DOCKLET_EXPORT INT_PTR __stdcall ConfigureDocklet(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
DOCKLET_EXPORT INT_PTR __stdcall AboutDocklet(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
