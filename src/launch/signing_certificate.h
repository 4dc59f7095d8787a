// The certificate that signs connection files: found by its SHA-1 thumbprint
// in the user's personal store ("MY"), checked before use, or made for this
// computer.
//
// A certificate made here is self-signed, RSA 2048 with SHA-256, its subject
// naming Pelorin, the user and the computer; basic constraints (critical)
// that say it is no certificate authority; key usage digital signature
// (critical); extended key usage server authentication alone; valid for five
// years. Its key is made in a key container of the user's own (the enhanced
// RSA and AES provider) as a key that cannot be exported: it never leaves the
// container and is never written to a file.
//
// A launch that cannot sign still connects, unsigned. What went wrong is kept
// in one record for the whole module (any thread may write it; a lock guards
// it) until a later launch signs; the Connection Files page shows it.
#pragma once
#include <windows.h>
#include <wincrypt.h>

#include "ground/handles.h"

constexpr size_t kThumbprintChars = 41; // 40 hexadecimal digits and the terminator
constexpr size_t kSigningMessageChars = 300;

// The certificate's SHA-1 thumbprint as 40 upper-case hexadecimal digits
// (empty when it cannot be had).
void ThumbprintOf(PCCERT_CONTEXT certificate, wchar_t (&thumbprint)[kThumbprintChars]);
// True for exactly 40 hexadecimal digits, either case.
bool IsThumbprint(const wchar_t* text);

// The certificate with that thumbprint from the user's personal store, or
// none. Does not check that it can sign.
UniqueCertificate FindSigningCertificate(const wchar_t* thumbprint);

// The certificate to sign with, ready to sign: found, within its validity
// period, and its private key able to sign (checked with one signature).
// None, with a sentence for the user in message, when it is not.
UniqueCertificate SigningCertificateFor(const wchar_t* thumbprint, wchar_t (&message)[kSigningMessageChars]);
// The same checks for a certificate at hand; true when it can sign.
bool CanSign(PCCERT_CONTEXT certificate, wchar_t (&message)[kSigningMessageChars]);

// Makes a new certificate for this computer (see above) and adds it to the
// user's personal store. The stored certificate, or none with the reason in
// message.
UniqueCertificate CreateSigningCertificate(wchar_t (&message)[kSigningMessageChars]);

// The record of the last failure to sign: noted by a launch that could not
// sign, cleared by one that did. LastSigningFailure gives false when there is
// none.
void NoteSigningFailure(const wchar_t* message);
void NoteSigningSuccess();
bool LastSigningFailure(wchar_t (&message)[kSigningMessageChars]);
