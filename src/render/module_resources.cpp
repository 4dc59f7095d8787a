#include "render/module_resources.h"
#include "res/resource.h"

#include <gdiplus.h>

ULONG_PTR GdiplusToken = 0;
HBITMAP ColorDepthBitmaps[5] = {};

namespace {
int g_users = 0;
bool g_gdiplusStarted = false;
const int kColorDepthResources[5] = {IDB_COLORS_8, IDB_COLORS_15, IDB_COLORS_16, IDB_COLORS_24,
                                     IDB_COLORS_32};
} // namespace

int AcquireModuleResources(HINSTANCE module) {
    if (g_users++ == 0) {
        for (int i = 0; i < 5; ++i)
            ColorDepthBitmaps[i] = LoadBitmapW(module, MAKEINTRESOURCEW(kColorDepthResources[i]));
    }
    if (g_gdiplusStarted)
        return Gdiplus::Ok;
    Gdiplus::GdiplusStartupInput input(nullptr, FALSE, FALSE);
    Gdiplus::Status status = Gdiplus::GdiplusStartup(&GdiplusToken, &input, nullptr);
    g_gdiplusStarted = status == Gdiplus::Ok;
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
    if (g_gdiplusStarted)
        Gdiplus::GdiplusShutdown(GdiplusToken);
    g_gdiplusStarted = false;
    GdiplusToken = 0;
    return true;
}
