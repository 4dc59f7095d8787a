// The dialog that asks for the password a list's passwords are kept under.
#pragma once
#include <windows.h>

#include <string>

// Asks for the password of file (its name as the report names it); again
// says that the one given before was wrong. True with password filled when
// the user gave one; false after Cancel. The edit box and the dialog's own
// copy are wiped before it returns; the caller wipes password after use.
bool AskListPassword(HINSTANCE module, HWND owner, const wchar_t* file, bool again, std::wstring& password);
