// A command that shows as a link: an owner-drawn push button (BS_OWNERDRAW in
// the template) whose text is drawn in the system's link colour (grey while
// disabled; the selection's colour where the scheme's link colour hardly
// stands out from the window's background), underlined, on the parent's own
// background, with a focus rectangle round the text while the button has
// the keyboard's focus and the hand pointer over it. It works as any push
// button does: a click, or Space while it has the focus, sends BN_CLICKED to
// its parent.
//
// The underlined face is made from the button's font at the first draw and
// again when that font changes; the LinkButton owns it and deletes it as it
// goes. The button itself never holds it: it is selected only while drawing.
#pragma once
#include <windows.h>

#include "ground/handles.h"

class LinkButton {
  public:
    // Draws the button item describes (the parent's WM_DRAWITEM).
    void Draw(const DRAWITEMSTRUCT& item);

    // The parent's WM_SETCURSOR: shows the hand when the pointer is over
    // button (wParam names the window under it) and says so; false otherwise.
    static bool ShowHand(HWND button, WPARAM wParam);

  private:
    HFONT UnderlinedFace(HWND button);

    UniqueFont underlined_;
    HFONT madeFrom_ = nullptr;
};
