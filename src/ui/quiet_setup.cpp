#include "ui/quiet_setup.h"
#include "certs/publisher_trust.h"
#include "ground/handles.h"
#include "ground/text.h"
#include "ground/worker_group.h"
#include "res/resource.h"
#include "ui/machine_listing_job.h"
#include "ui/modal_dialog.h"

#include <iterator>

namespace {

// Posted by the machine listing's worker when it has ended; wParam its outcome.
constexpr UINT kListingDone = WM_APP + 1;

std::wstring SubjectOf(PCCERT_CONTEXT certificate) {
    wchar_t name[256] = L"";
    CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name,
                       static_cast<DWORD>(std::size(name)));
    return name;
}

std::wstring WithError(const wchar_t* format, DWORD error) {
    wchar_t text[300];
    FormatText(text, std::size(text), format, static_cast<unsigned long>(error));
    return text;
}

// The dialog's parameter: the chosen certificate in, the one to sign with out.
struct QuietSetup {
    wchar_t thumbprint[kThumbprintChars];
    bool signing = false; // thumbprint names the certificate to sign with
};

class QuietSetupDialog : public ModalDialog {
  public:
    explicit QuietSetupDialog(LPARAM parameter) : setup_(*reinterpret_cast<QuietSetup*>(parameter)) {}

    INT_PTR Init(HWND dialog) override {
        wchar_t problem[kSigningMessageChars] = L"";
        UniqueCertificate chosen =
            setup_.thumbprint[0] ? FindSigningCertificate(setup_.thumbprint) : UniqueCertificate();
        std::wstring first;
        if (chosen && IsOwnCertificate(chosen.get()) && IsNarrowCertificate(chosen.get()) &&
            CanSign(chosen.get(), problem)) {
            certificate_ = std::move(chosen);
            first = L"1. Sign connection files with the chosen certificate, " +
                    SubjectOf(certificate_.get()) + L".";
        } else {
            first = L"1. Make a certificate for this computer that serves for signing connection files "
                    L"alone, and sign with it.";
            if (chosen && !IsOwnCertificate(chosen.get()))
                first += L" It takes the place of the chosen certificate, " + SubjectOf(chosen.get()) +
                         L", which is not one of Pelorin's own; that one stays in your personal store as it "
                         L"is.";
            else if (chosen && !IsNarrowCertificate(chosen.get()))
                first += L" It takes the place of the chosen certificate, made by an earlier Pelorin for "
                         L"more purposes than signing connection files; that one stays in your personal "
                         L"store as it is.";
            else if (chosen)
                first += std::wstring(L" The chosen certificate cannot sign: ") + problem;
            else if (setup_.thumbprint[0])
                first += L" The chosen certificate is no longer in your personal store.";
        }
        std::wstring text =
            L"Pelorin sets up this computer so that Windows opens its connections without a "
            L"warning:\r\n\r\n" +
            first +
            L"\r\n\r\n2. Trust it for you: Windows asks whether to add it to your trusted root "
            L"certificates.\r\n\r\n3. List it as a trusted publisher for this computer: Windows asks for an "
            L"administrator's approval before the registry tool writes its thumbprints into the "
            L"computer's policy.\r\n\r\nA step already done is passed over. Each step you refuse stops "
            L"the others, and Pelorin says what is left.";
        SetDlgItemTextW(dialog, IDC_QUIET_TEXT, text.c_str());
        return TRUE;
    }

    bool Message(HWND dialog, UINT message, WPARAM wParam, LPARAM, INT_PTR& result) override {
        if (message != kListingDone)
            return false;
        ListingEnded(dialog, static_cast<DWORD>(wParam));
        result = 0;
        return true;
    }

    void Closing(HWND) override { workers_.Cancel(); }

  protected:
    // Continue: the steps, up to the machine listing's worker or the end.
    void Accept(HWND dialog) override {
        if (started_)
            return;
        started_ = true;
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        if (!certificate_) {
            HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            wchar_t problem[kSigningMessageChars] = L"";
            certificate_ = CreateSigningCertificate(problem);
            SetCursor(previous);
            if (!certificate_) {
                Stop(dialog, std::wstring(L"The certificate could not be made: ") + problem,
                     L"Nothing was changed.");
                return;
            }
            made_ = true;
        }
        ThumbprintOf(certificate_.get(), setup_.thumbprint);
        setup_.signing = true;

        if (!IsTrustedRootForUser(certificate_.get())) {
            DWORD error = TrustCertificateForUser(certificate_.get());
            if (error != ERROR_SUCCESS || !IsTrustedRootForUser(certificate_.get())) {
                Stop(dialog,
                     error == ERROR_CANCELLED
                         ? std::wstring(L"Windows' question to trust the certificate was answered No.")
                         : WithError(L"The certificate could not be added to your trusted roots (error "
                                     L"0x%08lX).",
                                     error == ERROR_SUCCESS ? ERROR_NOT_FOUND : error),
                     Done(L"; it is not yet trusted, nor listed for this computer, so Windows still warns "
                          L"before each connection that the publisher is not trusted."));
                return;
            }
        }

        if (IsListedPublisher(certificate_.get())) {
            Finish(dialog);
            return;
        }
        PublisherThumbprints thumbprints;
        if (!ThumbprintsOf(certificate_.get(), thumbprints)) {
            Stop(dialog, L"The certificate's thumbprints could not be computed.", NotListed());
            return;
        }
        MachineListing listing = PlanMachineListing(thumbprints);
        if (listing.outcome == MachineListing::AlreadyListed) {
            Finish(dialog);
        } else if (listing.outcome == MachineListing::Refused) {
            Stop(dialog,
                 listing.refusal + L" Pelorin adds to that value only when it is absent or a plain list of "
                                   L"thumbprints, so nothing was written.",
                 NotListed() + L" An administrator can list it by hand: Copy thumbprint gives both forms "
                               L"of its entry.");
        } else if (StartMachineListing(workers_, dialog, kListingDone, listing, thumbprints)) {
            SetDlgItemTextW(
                dialog, IDC_QUIET_TEXT,
                (Done(L" and trusted.") + L"\r\n\r\nWaiting for the administrator's approval...").c_str());
        } else {
            Stop(dialog, L"The administrator prompt could not be started.", NotListed());
        }
    }

  private:
    // What step 1 did, followed by rest.
    std::wstring Done(const wchar_t* rest) const {
        return std::wstring(made_ ? L"The certificate is made" : L"The chosen certificate signs") + rest;
    }
    std::wstring NotListed() const {
        return Done(L" and trusted; it is not yet listed for this computer, so Windows still asks before "
                    L"each connection.");
    }

    void ListingEnded(HWND dialog, DWORD error) {
        if (error == ERROR_SUCCESS)
            Finish(dialog);
        else if (error == ERROR_CANCELLED)
            Stop(dialog, L"The administrator prompt was refused.", NotListed());
        else
            Stop(dialog,
                 WithError(L"The certificate could not be listed in this computer's policy of trusted "
                           L"publishers (error 0x%08lX).",
                           error),
                 NotListed());
    }

    void Finish(HWND dialog) {
        std::wstring form;
        switch (FormFor(certificate_.get())) {
        case PublisherForm::Quiet:
            form = L"Windows now opens Pelorin's connection files without a warning: the certificate is "
                   L"trusted and listed for this computer.";
            break;
        case PublisherForm::Named:
            form = L"The steps are done, but Windows still names the publisher and asks before each "
                   L"connection.";
            break;
        case PublisherForm::Unknown:
            form = L"The steps are done, but Windows still warns that the publisher is not trusted.";
            break;
        }
        Ended(dialog, form);
    }

    // The step's reason, then what is done and what is left.
    void Stop(HWND dialog, const std::wstring& reason, const std::wstring& left) {
        Ended(dialog, reason + L"\r\n\r\n" + left);
    }

    void Ended(HWND dialog, const std::wstring& text) {
        SetDlgItemTextW(dialog, IDC_QUIET_TEXT, text.c_str());
        ShowWindow(GetDlgItem(dialog, IDOK), SW_HIDE);
        SetDlgItemTextW(dialog, IDCANCEL, L"Close");
        SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
        SetFocus(GetDlgItem(dialog, IDCANCEL));
    }

    QuietSetup& setup_;
    UniqueCertificate certificate_; // the one to sign with, once known
    bool made_ = false;             // made by step 1
    bool started_ = false;
    WorkerGroup workers_;
};

INT_PTR CALLBACK QuietSetupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DialogProcedure<QuietSetupDialog>(window, message, wParam, lParam);
}

} // namespace

bool RunQuietSetup(HINSTANCE module, HWND owner, wchar_t (&thumbprint)[kThumbprintChars]) {
    QuietSetup setup;
    CopyText(setup.thumbprint, thumbprint);
    DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_QUIET_SETUP), owner, QuietSetupProc,
                    reinterpret_cast<LPARAM>(&setup));
    if (!setup.signing)
        return false;
    CopyText(thumbprint, setup.thumbprint);
    return true;
}

std::wstring NotQuietLine(const wchar_t* thumbprint) {
    UniqueCertificate certificate =
        thumbprint && thumbprint[0] ? FindSigningCertificate(thumbprint) : UniqueCertificate();
    if (!certificate)
        return L"Windows warns of an unknown publisher at each connection.";
    switch (FormFor(certificate.get())) {
    case PublisherForm::Unknown:
        return L"Windows warns at each connection that the publisher is not trusted.";
    case PublisherForm::Named:
        return L"Windows names the trusted publisher and asks at each connection.";
    case PublisherForm::Quiet:
        break;
    }
    return L"";
}
