// Signing a connection file the way the system's Remote Desktop client checks
// it, so that the client can name the file's publisher. The secure settings
// (kSecureSettings, in signing order) are the lines whose changes the
// signature covers: every setting the client counts as secure, the web
// sign-in lines (redirectwebauthn, enablerdsaadauth) last. A secure line
// outside the scope makes the client call the signature invalid.
//
// Lines here are setting lines without their CR LF. Signing adds
// "alternate full address:s:" with the full address's value to a file that
// has a full address and no alternate one, so no second address can be put
// in beside the signed one.
#pragma once
#include <windows.h>
#include "certs/cms_signature.h"

#include <string>
#include <vector>

struct SecureSetting {
    const wchar_t* prefix; // the line's start: key, type letter and both colons
    const wchar_t* name;   // its name in the scope
};
extern const SecureSetting kSecureSettings[];
extern const size_t kSecureSettingCount;

// The secure setting that line is, or null.
const SecureSetting* SecureSettingOf(const std::wstring& line);

// The message the signature covers, for lines that already hold the
// alternate address where one is due: each secure line the file has, in
// signing order, each followed by CR LF; then "signscope:s:" with the names
// of those lines joined by commas, and CR LF; then one NUL character; all in
// UTF-16LE.
std::wstring SignedMessageOf(const std::vector<std::wstring>& lines, std::wstring& scopeLine);

// The message SignConnectionLines signs for lines: the alternate address
// added where due, then as SignedMessageOf.
std::wstring SigningMessageOf(std::vector<std::wstring> lines);

// Signs lines with key: adds the alternate address where due, and gives the
// scope line and the signature line to write after the settings. The
// signature is a detached CMS SignedData over the message in DER: SHA-256,
// the signer's certificate included, no signed attributes; the line holds it
// behind a 12-byte header (the little-endian numbers 0x00010001, 1 and the
// length of the DER), base64-encoded without breaks. ERROR_SUCCESS, or the
// system's error code with the lines left unchanged.
DWORD SignConnectionLines(std::vector<std::wstring>& lines, const SigningKey& key, std::wstring& scopeLine,
                          std::wstring& signatureLine);
