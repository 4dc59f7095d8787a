// What the library keeps once for all instances: the GDI+ start-up and the
// five colour-depth bitmaps. The first instance acquires them, the last one
// releases them; only the host's thread touches them.
#pragma once
#include <windows.h>

extern ULONG_PTR GdiplusToken;
extern HBITMAP ColorDepthBitmaps[5];

// Returns the GdiplusStartup status (0 when GDI+ runs).
int AcquireModuleResources(HINSTANCE module);
void ReleaseModuleResources();
