#include "render/module_resources.h"
#include "ground/handles.h"
#include "res/resource.h"

ULONG_PTR GdiplusToken = 0;
HBITMAP ColorDepthBitmaps[5] = {};

namespace {
int g_users = 0;
const int kColorDepthResources[5] = {IDB_COLORS_8, IDB_COLORS_15, IDB_COLORS_16, IDB_COLORS_24,
                                     IDB_COLORS_32};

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

int AcquireModuleResources(HINSTANCE module) {
    if (g_users++ == 0) {
        for (int i = 0; i < 5; ++i)
            ColorDepthBitmaps[i] = LoadBitmapW(module, MAKEINTRESOURCEW(kColorDepthResources[i]));
    }
    if (g_gdiplus.session)
        return Gdiplus::Ok;
    Gdiplus::Status status = StartGdiplus(g_gdiplus.session);
    GdiplusToken = g_gdiplus.session.get();
    return status;
}

bool ReleaseModuleResources() {
    if (g_users == 0 || --g_users > 0)
        return false;
    for (HBITMAP& bitmap : ColorDepthBitmaps) {
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = nullptr;
    }
    g_gdiplus.session.reset();
    GdiplusToken = 0;
    return true;
}
