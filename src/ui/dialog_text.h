// Numbers and texts typed into dialog boxes.
#pragma once
#include <windows.h>

// Reads control id of dialog as an unsigned decimal number the way Windows'
// GetDlgItemInt does without sign: spaces around the digits are allowed, any
// other character (a sign included) or a value beyond 32 bits is refused.
// Wine's GetDlgItemInt takes "-1" as 4294967295, so the rule is kept here.
bool ReadUnsigned(HWND dialog, int id, UINT* value);

// The same with sign, as GetDlgItemInt reads a signed number: one minus sign
// may stand right before the digits, and the value must fit an INT.
bool ReadSigned(HWND dialog, int id, INT* value);

// A text box whose value goes into a line of a connection file, and the
// field's name as a message names it ("The user name").
struct OneLineBox {
    int id;
    const wchar_t* name;
};

// True when each box of dialog holds one line: no character for which
// BreaksLine (ground/text.h) is true. Otherwise the first box that holds one
// is named in a message box owned by the dialog's window (the sheet of a
// page), gets the focus, and the answer is false.
bool CheckOneLine(HWND dialog, const OneLineBox* boxes, size_t count);
template <size_t N> bool CheckOneLine(HWND dialog, const OneLineBox (&boxes)[N]) {
    return CheckOneLine(dialog, boxes, N);
}
