// Small GDI bitmaps of image files for the Windows user interface: the popup
// menu's 16 x 16 account bitmap and the dialogs' scaled previews. Images are
// loaded through the host; transparent parts show the system menu colour.
#pragma once
#include <windows.h>

// A new size x size bitmap of the image (stretched to the square), owned by
// the caller; null when the host cannot load the image. The menu's entries
// take 16 pixels at 96 dpi, more at a larger scale.
HBITMAP CreateMenuBitmap(const wchar_t* path, int size = 16);

// Shows the image in the picture control controlId of dialog, scaled to fit
// size x size (pixels at 96 dpi, in proportion at the dialog's scale) with
// its proportions kept. The bitmap the control held before is
// deleted. An image the host cannot load leaves the control as it was; one
// whose scaled size has a zero side leaves the control without a picture.
void ShowImagePreview(HWND dialog, int controlId, const wchar_t* path, int size);

// Hands bitmap (which it takes over; null shows none) to the picture control
// controlId of dialog and deletes the bitmap the control held before.
void ShowPictureBitmap(HWND dialog, int controlId, HBITMAP bitmap);

// Takes the picture out of the control and deletes it; dialogs call this for
// each preview control when they close (WM_DESTROY).
void ClearImagePreview(HWND dialog, int controlId);
