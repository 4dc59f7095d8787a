// The label overlay: a square ARGB picture of kOverlaySize pixels
// (label_overlay.cpp), transparent but for a rounded, translucent box near the
// bottom in which the selected account's name is written in bold. The Font
// page's sample draws its box with DrawLabelBox too.
#pragma once
#include <windows.h>
#include <gdiplus.h>

struct _DOCKLET_DATA;

// The label box in the overlay (and the layout rectangle of its text): it
// covers the pixels x 10 to 244 and y 170 to 244.
extern const Gdiplus::Rect LabelRect;

// A stored colour (COLORREF 0x00BBGGRR) and its separate alpha (low 8 bits
// used) as the ARGB value GDI+ draws with.
Gdiplus::ARGB ColorRefToArgb(COLORREF color, int alpha);

// A new overlay for the docklet's current state, allocated through
// GDI+ so the host can take it over; null when it cannot be made.
Gdiplus::Bitmap* CreateLabelOverlay(_DOCKLET_DATA* docklet);

// Draws one label box: the rounded box filled in the background colour with a
// one-pixel border in the font colour, and text as a filled bold path centred
// in layoutRect (wrapped at word boundaries). emSize is in world units.
void DrawLabelBox(Gdiplus::Graphics* graphics, const wchar_t* text, const wchar_t* fontName,
                  COLORREF fontColor, int fontAlpha, COLORREF backgroundColor, int backgroundAlpha,
                  float emSize, const Gdiplus::Rect& layoutRect);

// Fills the rounded rectangle with fillBrush and outlines it with a 1-pixel pen
// of borderColor, in pixel units; the graphics' page unit is restored.
void DrawRoundedBox(Gdiplus::Graphics* graphics, const Gdiplus::Brush* fillBrush, const Gdiplus::Rect& rect,
                    Gdiplus::ARGB borderColor, int radius);

// Empties path and adds one closed rounded rectangle whose outline stays on
// rect's own pixels (right edge x + w - 1, bottom edge y + h - 1). The corner
// diameter is cut to the rectangle's width and height.
void AddRoundedRectangle(Gdiplus::GraphicsPath* path, const Gdiplus::Rect& rect, int diameter);
