// Pictures in dialogs' picture controls: previews of image files and other
// bitmaps the control takes over.
#pragma once
#include <windows.h>

// Shows the image in the picture control controlId of dialog, scaled to fit
// size x size with its proportions kept. The bitmap the control held before is
// deleted. An image the host cannot load leaves the control as it was; one
// whose scaled size has a zero side leaves the control without a picture.
void ShowImagePreview(HWND dialog, int controlId, const wchar_t* path, int size);

// Hands bitmap (which it takes over; null shows none) to the picture control
// controlId of dialog and deletes the bitmap the control held before.
void ShowPictureBitmap(HWND dialog, int controlId, HBITMAP bitmap);

// Takes the picture out of the control and deletes it; dialogs call this for
// each preview control when they close (WM_DESTROY).
void ClearImagePreview(HWND dialog, int controlId);
