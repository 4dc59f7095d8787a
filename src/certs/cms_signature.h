// A detached CMS signature made with a key already at hand: what signs a
// connection file, and what proves that a certificate's key can sign.
#pragma once
#include <windows.h>
#include <wincrypt.h>

#include <vector>

// What signs: the certificate and its private key, already acquired (see
// AcquireSigningKey), which signs with no further look-up. Neither is owned
// here. A key acquired silently signs silently: a key that would need a PIN
// or a confirmation fails instead of asking.
struct SigningKey {
    PCCERT_CONTEXT certificate = nullptr;
    HCRYPTPROV provider = 0;
    DWORD keySpec = 0;
};

// A detached SHA-256 CMS signature of message by key, in DER, with the
// certificate included and no signed attributes: one hash and one signature
// with the key at hand. ERROR_SUCCESS or the system's error code.
DWORD SignDetached(const SigningKey& key, const BYTE* message, DWORD bytes, std::vector<BYTE>& der);
