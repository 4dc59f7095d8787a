// The certificate that signs connection files: found by its SHA-1 thumbprint
// in the user's personal store ("MY"), checked before use, or made for this
// computer (CreateSigningCertificate), whose private key never leaves its
// key container and is never written to a file.
//
// A launch signs with a key found, checked and acquired once and kept for the
// whole module under a lock (SigningKeyFor), until another thumbprint is
// asked for, a signature fails or the launches stop (EndKeyEra); no kept key
// outlives a stop. The launch worker acquires its key silently: a key that
// would ask for a PIN or a confirmation gives an unsigned file instead.
// A launch that cannot sign still connects, unsigned; what went wrong last is
// kept in one record for the whole module (LaunchProblem), which the
// Connection Files page shows.
#pragma once
#include <windows.h>
#include <wincrypt.h>

#include "certs/cms_signature.h"
#include "ground/handles.h"

#include <memory>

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
// period, and its private key able to sign (checked with one signature; the
// key may prompt). None, with a sentence for the user in message, when it is
// not. For the Connection Files page, which checks a certificate it is given.
UniqueCertificate SigningCertificateFor(const wchar_t* thumbprint, wchar_t (&message)[kSigningMessageChars]);
// The same checks for a certificate at hand; true when it can sign.
bool CanSign(PCCERT_CONTEXT certificate, wchar_t (&message)[kSigningMessageChars]);

// Whether acquiring a key may show the key's own prompt (a PIN, a smart
// card, a confirmation): never on the launch worker; for Export, allowed.
enum class KeyPrompt { Never, Allowed };

// The private key of certificate into provider, checked to match the
// certificate's public key; with KeyPrompt::Never acquired silently, so that
// neither the acquisition nor a signature with it ever shows a window (a key
// that would has the call fail, NTE_SILENT_CONTEXT or the smart card's
// error). ERROR_SUCCESS or the system's error code.
DWORD AcquireSigningKey(PCCERT_CONTEXT certificate, KeyPrompt prompt, UniqueCryptProvider& provider,
                        DWORD& keySpec);

// A certificate found by its thumbprint, checked and with its key acquired.
struct ReadySigningKey {
    wchar_t thumbprint[kThumbprintChars] = L"";
    UniqueCertificate certificate;
    UniqueCryptProvider provider;
    DWORD keySpec = 0;
    SigningKey Key() const { return {certificate.get(), provider.get(), keySpec}; }
};

// The key era a launch takes at its start (on the host's thread), and the
// value that stands for whichever era is current when the key is acquired.
using KeyEra = unsigned long;
constexpr KeyEra kCurrentKeyEra = ~0ul;
KeyEra CurrentKeyEra();

// The key to sign with for thumbprint. The kept record when it is for that
// thumbprint (either case) and the certificate is still within its validity
// period; otherwise the certificate is found in the personal store, checked
// (validity, a private key named) and its key acquired as prompt says. A key
// acquired with KeyPrompt::Never becomes the kept record when era is still
// the current one (checked under the lock that guards the record); one that
// may prompt is never kept. Null, with a sentence for the user in message,
// when it cannot sign.
std::shared_ptr<const ReadySigningKey> SigningKeyFor(const wchar_t* thumbprint, KeyPrompt prompt,
                                                     wchar_t (&message)[kSigningMessageChars],
                                                     KeyEra era = kCurrentKeyEra);
// Drops the kept record: always with no argument, or only when it is only
// (a signature with it failed). A signer still holding it finishes with it.
void ForgetSigningKey(const ReadySigningKey* only = nullptr);
// At a stop of the launches: drops the kept record and begins a new era, so
// that a key acquired afterwards for a launch begun before the stop signs
// that launch's file and is not kept.
void EndKeyEra();
// The sentence for a key that could not be acquired or could not sign.
void SayKeyCannotSign(wchar_t (&message)[kSigningMessageChars], DWORD error);

// Makes a certificate for this computer and adds it to the user's personal
// store: self-signed, RSA of kKeyBits with SHA-256 (signing_certificate.cpp),
// its subject naming Pelorin, the user and the computer; basic constraints
// (critical) that say it is no certificate authority; key usage digital
// signature (critical); extended key usage server authentication alone;
// valid for kValidYears. Its key is made, not exportable, in a key container
// of the user's own (the enhanced RSA and AES provider). The stored
// certificate, or none with the reason in message.
UniqueCertificate CreateSigningCertificate(wchar_t (&message)[kSigningMessageChars]);

// The record of the last launch's problem, for the whole module: any thread
// may write it, under its lock. Unsigned: the file went unsigned
// (NoteSigningFailure, with why). NotWritten: no file was written and no
// client started (NoteFileNotWritten, with why). A launch that signs clears
// either (NoteSigningSuccess); one that writes its file clears NotWritten
// (NoteFileWritten). The sentences name no secret value.
enum class LaunchProblem { None, Unsigned, NotWritten };
void NoteSigningFailure(const wchar_t* message);
void NoteFileNotWritten(const wchar_t* message);
void NoteSigningSuccess();
void NoteFileWritten();
// The problem and its sentence (empty with None).
LaunchProblem LastLaunchProblem(wchar_t (&message)[kSigningMessageChars]);
// true, with the sentence, only when the last problem is Unsigned.
bool LastSigningFailure(wchar_t (&message)[kSigningMessageChars]);
