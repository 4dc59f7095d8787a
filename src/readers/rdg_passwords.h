// The passwords of a Remote Desktop Connection Manager file: base64 of the
// data protection API's output for the user who saved them (no entropy), or,
// where the file says so, of a PKCS #7 enveloped message to a certificate of
// that user's personal store; the plain text is the password in UTF-16LE.
// A password that decrypts here is protected again as Pelorin keeps
// passwords (store/password.h); every buffer that held it in plain is wiped.
#pragma once
#include <windows.h>

#include <string>

enum class RdgPasswordOutcome {
    None,    // the file keeps no password there
    Kept,    // hashText holds it, protected for this user
    NotRead, // it does not decrypt for this user, or is longer than Pelorin keeps
};

// Decrypts text (base64) and writes the stored form into hashText, a buffer
// of kPasswordHashChars; hashText is empty unless the outcome is Kept.
RdgPasswordOutcome ReadRdgPassword(const std::wstring& text, bool certificate, wchar_t* hashText);
