// What the library keeps once for all instances: the GDI+ start-up and the
// five colour-depth bitmaps, which the first instance acquires, and the
// settings file's read buffer. The last instance releases them all; only the
// host's thread touches them.
#pragma once
#include <windows.h>

extern ULONG_PTR GdiplusToken;
extern HBITMAP ColorDepthBitmaps[5];

// Returns the GdiplusStartup status (0 when GDI+ runs).
int AcquireModuleResources(HINSTANCE module);
void ReleaseModuleResources();
