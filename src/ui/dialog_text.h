// Numbers typed into dialog boxes.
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
