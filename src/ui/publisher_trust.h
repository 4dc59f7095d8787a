// What the Remote Desktop client shows for files signed by a certificate,
// and the steps that change it.
//
// The client shows the red "unknown publisher" form for a file whose
// signature does not chain to a root the user trusts, the form that names the
// publisher for one that does, and no dialog at all for one whose signing
// certificate's SHA-1 thumbprint is listed in the policy value
// TrustedCertThumbprints (REG_SZ, thumbprints separated by commas) under
// SOFTWARE\Policies\Microsoft\Windows NT\Terminal Services of the machine or
// of the user; both lists count.
//
// Listing a thumbprint for the machine needs an administrator: it runs
// rundll32 on this library's AllowPublisherThumbprint through the "runas"
// verb, so Windows asks for consent, and never without it.
#pragma once
#include <windows.h>
#include <wincrypt.h>

#include <string>

extern const wchar_t kPublisherPolicyKey[];
extern const wchar_t kPublisherPolicyValue[];

// Whether listed (a policy value; null when there is none) names thumbprint,
// comparing without regard to case or spaces.
bool ListsThumbprint(const wchar_t* listed, const wchar_t* thumbprint);
// listed with thumbprint added at its end, every entry already there kept as
// it was; listed unchanged when it names thumbprint already. Thumbprints
// added are written as given (40 upper-case digits).
std::wstring MergeThumbprint(const wchar_t* listed, const wchar_t* thumbprint);

// The policy value under root (HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER);
// false when it is missing or no text.
bool ReadPolicyThumbprints(HKEY root, std::wstring& listed);
// Adds thumbprint to the policy value under root, keeping what it lists.
// ERROR_SUCCESS or the registry's error.
LONG AllowThumbprintInPolicy(HKEY root, const wchar_t* thumbprint);

enum class PublisherForm {
    Unknown, // the red form: the chain is not trusted
    Named,   // the form that names the publisher
    Quiet,   // no dialog: the thumbprint is listed
};
PublisherForm FormFor(PCCERT_CONTEXT certificate);

// A certificate this docklet made: self-signed, its subject naming Pelorin.
bool IsOwnCertificate(PCCERT_CONTEXT certificate);
// Adds certificate to the user's trusted root store; Windows asks the user
// first. ERROR_SUCCESS or the error (ERROR_CANCELLED when declined).
DWORD TrustCertificateForUser(PCCERT_CONTEXT certificate);
// Asks for administrator rights and lists thumbprint for the machine; waits
// until that has ended. ERROR_SUCCESS when the machine's value now lists it,
// ERROR_CANCELLED when the prompt was refused, else the reason.
DWORD AllowThumbprintForMachine(HWND owner, const wchar_t* thumbprint);
