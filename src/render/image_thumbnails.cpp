#include "render/image_thumbnails.h"
#include "ground/handles.h"
#include "ground/host_calls.h"
#include "ground/text.h"
#include "render/label_overlay.h"

#include <gdiplus.h>

#include <memory>

namespace {

const INT kMenuBitmapSize = 16;
// Larger images are scaled straight to the preview; smaller ones go through a
// thumbnail of the canvas.
const UINT kDirectScalingThreshold = 256;

GdiplusOwner<Gdiplus::Image> LoadHostImage(const wchar_t* path) {
    char narrow[270 * 2] = "";
    WideToAnsi(narrow, path);
    return GdiplusOwner<Gdiplus::Image>(host::DockletLoadGDIPlusImage(narrow));
}

// The system menu colour, opaque: what transparent parts of an image show.
Gdiplus::ARGB Backdrop() {
    return ColorRefToArgb(GetSysColor(COLOR_MENU), 255);
}

// Fills target (width x height) with the backdrop and draws image stretched over it.
void PaintOnBackdrop(Gdiplus::Bitmap& target, Gdiplus::Image* image, INT width, INT height,
                     Gdiplus::ARGB backdrop) {
    Gdiplus::Graphics graphics(&target);
    Gdiplus::SolidBrush brush{Gdiplus::Color(backdrop)};
    graphics.FillRectangle(&brush, 0, 0, width, height);
    graphics.DrawImage(image, 0, 0, width, height);
}

HBITMAP ToHBitmap(Gdiplus::Bitmap& bitmap, Gdiplus::ARGB backdrop) {
    HBITMAP result = nullptr;
    if (bitmap.GetHBITMAP(Gdiplus::Color(backdrop), &result) != Gdiplus::Ok)
        return nullptr;
    return result;
}

// A thumbnail of the canvas at width x height, as a GDI bitmap.
HBITMAP ThumbnailBitmap(Gdiplus::Bitmap& canvas, UINT width, UINT height, Gdiplus::ARGB backdrop) {
    GdiplusOwner<Gdiplus::Image> thumbnail(canvas.GetThumbnailImage(width, height, nullptr, nullptr));
    if (!thumbnail)
        return nullptr;
    // The wrappers see the thumbnail as a plain image; an unscaled copy into a
    // bitmap of its size gives the object the conversion takes.
    INT copyWidth = static_cast<INT>(thumbnail->GetWidth());
    INT copyHeight = static_cast<INT>(thumbnail->GetHeight());
    Gdiplus::Bitmap copy(copyWidth, copyHeight, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&copy);
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        graphics.DrawImage(thumbnail.get(), 0, 0, copyWidth, copyHeight);
    }
    return ToHBitmap(copy, backdrop);
}

} // namespace

HBITMAP CreateMenuBitmap(const wchar_t* path) {
    GdiplusOwner<Gdiplus::Image> image = LoadHostImage(path);
    if (!image)
        return nullptr;
    INT width = static_cast<INT>(image->GetWidth());
    INT height = static_cast<INT>(image->GetHeight());
    Gdiplus::ARGB backdrop = Backdrop();
    Gdiplus::Bitmap canvas(width, height, PixelFormat32bppARGB);
    PaintOnBackdrop(canvas, image.get(), width, height, backdrop);
    return ThumbnailBitmap(canvas, kMenuBitmapSize, kMenuBitmapSize, backdrop);
}

bool CreatePreviewBitmap(const wchar_t* path, int size, UniqueBitmap& bitmap) {
    bitmap.reset();
    GdiplusOwner<Gdiplus::Image> image = LoadHostImage(path);
    if (!image)
        return false;
    UINT width = image->GetWidth();
    UINT height = image->GetHeight();
    Gdiplus::ARGB backdrop = Backdrop();

    double scaleHeight = static_cast<double>(height) / size;
    double scaleWidth = static_cast<double>(width) / size;
    double scale = scaleHeight > scaleWidth ? scaleHeight : scaleWidth;
    INT previewWidth = 0;
    INT previewHeight = 0;
    if (scale > 0) {
        previewWidth = static_cast<INT>(width / scale);
        previewHeight = static_cast<INT>(height / scale);
    }
    if (previewWidth <= 0 || previewHeight <= 0)
        return true;
    if (height > kDirectScalingThreshold || width > kDirectScalingThreshold) {
        Gdiplus::Bitmap preview(previewWidth, previewHeight, PixelFormat32bppARGB);
        PaintOnBackdrop(preview, image.get(), previewWidth, previewHeight, backdrop);
        bitmap.reset(ToHBitmap(preview, backdrop));
    } else {
        Gdiplus::Bitmap canvas(static_cast<INT>(width), static_cast<INT>(height), PixelFormat32bppARGB);
        PaintOnBackdrop(canvas, image.get(), static_cast<INT>(width), static_cast<INT>(height), backdrop);
        bitmap.reset(ThumbnailBitmap(canvas, previewWidth, previewHeight, backdrop));
    }
    return true;
}
