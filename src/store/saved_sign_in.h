// Windows' own saved sign-in for a computer: the credential that the
// system's Remote Desktop client keeps in the user's credential set under
// "TERMSRV/<host>". The host is the computer's name or address without its
// port (the client keeps one sign-in per computer, whatever port it uses) and
// without the brackets of an IPv6 address; the credential set matches names
// without regard to case. The client saves a domain password credential; one
// saved with "cmdkey /generic" is a generic credential of the same name.
//
// Only those two credentials of that one name are ever read or deleted: no
// other credential is listed, read or changed. The secret a read hands out
// is never copied and is wiped before its memory is freed; a SavedSignIn
// holds the credential's name, type and user alone.
#pragma once
#include <windows.h>

#include <string>

struct SavedSignIn {
    std::wstring target; // "TERMSRV/<host>"
    DWORD type = 0;      // CRED_TYPE_DOMAIN_PASSWORD or CRED_TYPE_GENERIC
    std::wstring user;   // as the credential names it; may be empty
};

// The name under which the client keeps the saved sign-in of computer, the
// text of an account's computer box: "TERMSRV/" and the host as written
// ("server:3390" gives "TERMSRV/server", "[fe80::1%4]:3390" gives
// "TERMSRV/fe80::1%4"). Empty for null, an empty text, or a text that is no
// computer address (ground/host_port.h, taken exactly: spaces around it
// make it none).
std::wstring SavedSignInTarget(const wchar_t* computer);

// The saved sign-in of computer: its domain password credential, else its
// generic one. False (found untouched) when computer names none, or neither
// credential is there.
bool FindSavedSignIn(const wchar_t* computer, SavedSignIn& found);

// Deletes exactly the credential found names (its name and its type).
// ERROR_SUCCESS, ERROR_NOT_FOUND when it is gone already,
// ERROR_INVALID_PARAMETER for a name or type no saved sign-in has, or the
// error the credential set gave.
DWORD ForgetSavedSignIn(const SavedSignIn& found);
