// "Set up quiet connections": the steps that bring the Remote Desktop client
// to open Pelorin's connection files without a dialog, taken in order in one
// dialog (IDD_QUIET_SETUP) that first says what will happen, before any
// system prompt:
//  1. the certificate: the chosen one when it is one of Pelorin's own, no
//     broader than the ones Pelorin makes, and able to sign; otherwise one
//     made for this computer (CreateSigningCertificate). A chosen
//     certificate of another kind stays in the personal store as it is, and
//     the made one signs in its place; the explanation names it;
//  2. trust for the user: Windows' own question before the certificate joins
//     the user's trusted roots (TrustCertificateForUser);
//  3. the machine's policy: the registry tool started with administrator
//     rights lists the certificate's thumbprints (PlanMachineListing,
//     ListForMachine), its prompt and run waiting on a worker of the dialog,
//     which answers meanwhile;
//  4. the form the client now shows (FormFor).
// A step already done (the certificate trusted, or listed) is passed over
// without a prompt. A step the user refuses, or that fails, stops the steps,
// and the dialog says what is done and what is left. Nothing else is
// written: no other policy value, and no answer to the client's dialog.
#pragma once
#include <windows.h>

#include "certs/signing_certificate.h"

#include <string>

// Runs the steps' dialog owned by owner, from module's resources. thumbprint
// is the chosen certificate (empty: none). True when the steps came as far as
// a certificate to sign with, whose thumbprint is then in thumbprint: signing
// is to be on with it, whether or not the later steps were done. False, with
// thumbprint as it was, when the user cancelled before the first step or no
// certificate could be had.
bool RunQuietSetup(HINSTANCE module, HWND owner, wchar_t (&thumbprint)[kThumbprintChars]);

// The line that says which form Windows shows for connection files signed
// with thumbprint (empty: unsigned; a certificate not in the personal store
// leaves them unsigned): the unknown-publisher warning, the warning for a
// publisher that is not trusted, or the question before connecting to a
// trusted publisher. Empty when they open quietly.
std::wstring NotQuietLine(const wchar_t* thumbprint);
