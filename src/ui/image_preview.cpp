#include "ui/image_preview.h"
#include "ground/handles.h"
#include "render/image_thumbnails.h"

void ShowImagePreview(HWND dialog, int controlId, const wchar_t* path, int size) {
    UniqueBitmap bitmap;
    if (CreatePreviewBitmap(path, size, bitmap))
        ShowPictureBitmap(dialog, controlId, bitmap.release());
}

void ShowPictureBitmap(HWND dialog, int controlId, HBITMAP shown) {
    UniqueBitmap bitmap(shown);
    HBITMAP old = reinterpret_cast<HBITMAP>(
        SendDlgItemMessageW(dialog, controlId, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown)));
    if (old && old != shown)
        DeleteObject(old);
    // The control owns what it shows. One that keeps a copy of its own (version
    // 6 of the common controls does so for bitmaps with alpha), or a missing
    // control, leaves this bitmap to be deleted here.
    HBITMAP held =
        reinterpret_cast<HBITMAP>(SendDlgItemMessageW(dialog, controlId, STM_GETIMAGE, IMAGE_BITMAP, 0));
    if (shown && held == shown)
        bitmap.release();
}

void ClearImagePreview(HWND dialog, int controlId) {
    HBITMAP old =
        reinterpret_cast<HBITMAP>(SendDlgItemMessageW(dialog, controlId, STM_SETIMAGE, IMAGE_BITMAP, 0));
    if (old)
        DeleteObject(old);
}
