// Small GDI bitmaps of image files for the Windows user interface: the popup
// menu's 16 x 16 account bitmap and the dialogs' scaled previews. Images are
// loaded through the host; transparent parts show the system menu colour.
#pragma once
#include <windows.h>

#include "ground/handles.h"

// A new 16 x 16 bitmap of the image (stretched to the square), owned by the
// caller; null when the host cannot load the image.
HBITMAP CreateMenuBitmap(const wchar_t* path);

// The image scaled to fit size x size with its proportions kept, in bitmap;
// bitmap stays empty when the scaled size has a zero side. False (bitmap
// empty) when the host cannot load the image.
bool CreatePreviewBitmap(const wchar_t* path, int size, UniqueBitmap& bitmap);
