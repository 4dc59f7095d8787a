// What the library keeps once for all instances: the GDI+ start-up, which the
// first instance acquires and the last releases. Only the host's thread
// touches it.
#pragma once
#include <windows.h>

// The token of the library's GDI+ session while it runs, else 0.
extern ULONG_PTR GdiplusToken;

// Returns the GdiplusStartup status (0 when GDI+ runs).
int AcquireModuleResources();
// True when the last user let go and everything was released, so that the
// caller can let go of its own library-wide memory too.
bool ReleaseModuleResources();
