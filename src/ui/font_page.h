// The Font page's helpers: the list of installed faces and the live sample of
// the label box.
#pragma once
#include <windows.h>

struct _DOCKLET_DATA;

// Empties combo and fills it with the installed TrueType faces, enumerated in
// every character set on the docklet window's device context.
void FillFontList(const _DOCKLET_DATA* docklet, HWND combo);
// The enumeration callback of FillFontList (application value: the combo
// box): adds a TrueType face unless the list already holds that name, in any
// letter case. Always continues the enumeration.
int CALLBACK AddFontFamilyToList(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType,
                                 LPARAM combo);
// Draws "Sample Text" in a label box sample of kSampleWidth x kSampleHeight
// (font_page.cpp; the overlay's own drawing, at emSize fontSize) and hands it
// to the picture control controlId of dialog, which deletes the sample it showed before.
void ShowFontSample(HWND dialog, int controlId, const wchar_t* fontName, int fontSize, COLORREF fontColor,
                    COLORREF backgroundColor, int fontAlpha, int backgroundAlpha);
