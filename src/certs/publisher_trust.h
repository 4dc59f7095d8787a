// What the Remote Desktop client shows for files signed by a certificate
// (PublisherForm), and the steps that change it. The client shows no dialog
// at all for a file whose signing certificate is listed in the policy value
// kPublisherPolicyValue under kPublisherPolicyKey of the machine or of the
// user (REG_SZ, entries separated by commas; both lists count), each entry in
// either form of PublisherThumbprints, compared without regard to case or
// spaces.
//
// No code of this library runs elevated: listing a certificate for the
// machine starts the system's registry tool through the "runas" verb, so
// Windows asks for consent, and never without it (PlanMachineListing,
// ListForMachine).
#pragma once
#include <windows.h>
#include <wincrypt.h>

#include <string>

extern const wchar_t kPublisherPolicyKey[];
extern const wchar_t kPublisherPolicyValue[];

// The two forms of a certificate's entry: 40 upper-case hexadecimal digits,
// and "sha256:" with 64 upper-case hexadecimal digits.
struct PublisherThumbprints {
    wchar_t sha1[41];
    wchar_t sha256[72];
};
// Both forms of certificate; false (both empty) when either cannot be had.
bool ThumbprintsOf(PCCERT_CONTEXT certificate, PublisherThumbprints& thumbprints);

// Whether listed (a policy value; null when there is none) holds entry,
// comparing without regard to case or spaces.
bool ListsThumbprint(const wchar_t* listed, const wchar_t* entry);
// Whether listed holds either form.
bool ListsCertificate(const wchar_t* listed, const PublisherThumbprints& thumbprints);
// listed with each form it lacks added at its end (SHA-1 first), every entry
// already there kept as it is; listed unchanged when it holds both.
std::wstring MergeThumbprints(const wchar_t* listed, const PublisherThumbprints& thumbprints);

// Reading a policy value (64-bit view): absent (no key or no value), read
// whole as text, or refused with the reason, naming the value.
enum class PolicyRead { Absent, Text, Refused };
PolicyRead ReadPolicyThumbprints(HKEY root, std::wstring& listed, std::wstring& refusal);

// What listing the certificate for the machine takes: nothing (already
// listed), the registry tool's command, or a refusal with its reason.
struct MachineListing {
    enum { AlreadyListed, Write, Refused } outcome;
    std::wstring merged;     // the value to write
    std::wstring program;    // the system's reg.exe
    std::wstring parameters; // its whole command line after the program
    std::wstring refusal;
};
// Reads the machine's value at the call and plans the change: the machine's
// value with the certificate's two forms merged into it, whole on the command
// line of reg.exe of the system folder. The value is rewritten only when it
// is absent or a REG_SZ value read whole that holds nothing but
// thumbprint-list characters; any other value is refused with the reason.
// Never writes.
MachineListing PlanMachineListing(const PublisherThumbprints& thumbprints);

enum class PublisherForm {
    Unknown, // the red form: the chain is not trusted
    Named,   // the form that names the publisher
    Quiet,   // no dialog: the certificate is listed
};
PublisherForm FormFor(PCCERT_CONTEXT certificate);
// Whether the machine's or the user's policy value lists either form of the
// certificate's thumbprint (what makes FormFor Quiet).
bool IsListedPublisher(PCCERT_CONTEXT certificate);

// A certificate this docklet made: self-signed, its subject naming Pelorin.
bool IsOwnCertificate(PCCERT_CONTEXT certificate);
// A certificate no broader than the ones this docklet makes: extended key
// usage server authentication alone, basic constraints that say it is no
// certificate authority.
bool IsNarrowCertificate(PCCERT_CONTEXT certificate);
// Whether the user's trusted root store holds certificate.
bool IsTrustedRootForUser(PCCERT_CONTEXT certificate);
// Adds certificate to the user's trusted root store; Windows asks the user
// first. ERROR_SUCCESS or the error (ERROR_CANCELLED when declined). Tests
// stand in for the addition and its question (Seams::addUserRoot).
DWORD TrustCertificateForUser(PCCERT_CONTEXT certificate);
// Takes certificate out of the user's trusted root store (Windows asks the
// user first); true when the store holds it no more.
bool DistrustCertificateForUser(PCCERT_CONTEXT certificate);
// Takes a certificate this docklet made out of the user's personal store and
// deletes its key container; true when the store holds it no more.
bool RemoveOwnCertificate(PCCERT_CONTEXT certificate);
// The intended purposes that certificate's extended key usage names, in
// words ("server authentication, code signing"), "any purpose" when it names
// none at all; a purpose without a name here is given by its identifier.
std::wstring IntendedPurposes(PCCERT_CONTEXT certificate);
// Whether certificate says it is a certificate authority, or does not say
// that it is none (no basic constraints).
bool MayIssueCertificates(PCCERT_CONTEXT certificate);
// Lists the certificate for the machine as planned: starts the registry tool
// with administrator rights and waits until it has ended, at most a minute, or
// until cancel (may be null) is set. Both the consent prompt and the wait hold
// the calling thread, so a window's thread runs this on a worker (with COM
// initialised for the shell's start). ERROR_SUCCESS when the machine's value
// lists the certificate at the end, ERROR_CANCELLED when the user refused the
// prompt, ERROR_OPERATION_ABORTED when cancel came first (a tool already
// started runs on; its change is read by whoever reads the value next), else
// the reason.
DWORD ListForMachine(HWND owner, const MachineListing& listing, const PublisherThumbprints& thumbprints,
                     HANDLE cancel);
