#include "render/module_resources.h"
#include "ground/handles.h"

ULONG_PTR GdiplusToken = 0;

namespace {
int g_users = 0;

// The library's GDI+ session, in storage the runtime never tears down: GDI+
// must not be shut down while the loader unloads the library (the shutdown
// waits for GDI+'s own thread), so only the last ReleaseModuleResources ends
// it.
union LibraryGdiplus {
    GdiplusSession session;
    LibraryGdiplus() : session() {}
    ~LibraryGdiplus() {}
} g_gdiplus;
} // namespace

int AcquireModuleResources() {
    ++g_users;
    if (g_gdiplus.session)
        return Gdiplus::Ok;
    Gdiplus::Status status = StartGdiplus(g_gdiplus.session);
    GdiplusToken = g_gdiplus.session.get();
    return status;
}

bool ReleaseModuleResources() {
    if (g_users == 0 || --g_users > 0)
        return false;
    g_gdiplus.session.reset();
    GdiplusToken = 0;
    return true;
}
