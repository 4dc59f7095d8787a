// The Connection Files page of the settings sheet: whether connection files
// are signed and with which certificate of the user's personal store, a
// certificate made for this computer, what the Remote Desktop client will
// show for the files, and the steps that make it show less.
//
// The list holds the personal store's certificates that have a private key;
// choosing one first signs a probe with it, and a certificate that cannot
// sign is refused with the reason. The chosen thumbprint lives in the page
// until the page is left, when it goes into the working copy (empty when
// "Do not sign" is set). Every activation reads the store, the trust and the
// policy values again, and shows why the last launch could not sign, if so.
//
// "Set up quiet connections..." takes the three steps in order
// (ui/quiet_setup.h) and leaves signing on with the certificate they came to.
//
// "Open without a warning..." asks first, naming its purposes, for a
// certificate broader than the ones Pelorin makes. Its consent prompt and
// the registry tool's run wait on a worker of the page, while the page says
// it waits and offers the step no second time; the outcome comes back as a
// posted message. A page closed meanwhile cancels its worker, which stops
// waiting, closes its handle of the tool and tells nobody: the tool runs on,
// and its change shows the next time the page reads the policy values.
#include "certs/publisher_trust.h"
#include "certs/signing_certificate.h"
#include "ground/docklet.h"
#include "ground/handles.h"
#include "ground/text.h"
#include "res/resource.h"
#include "ui/controls.h"
#include "ui/machine_listing_job.h"
#include "ui/property_page.h"
#include "ui/quiet_setup.h"
#include "ui/settings_sheet.h"

#include <iterator>
#include <string>

namespace {

const wchar_t kCaption[] = L"Connection Files";

// Posted by the machine listing's worker when it has ended; wParam its outcome.
constexpr UINT kMachineListingDone = WM_APP + 1;

// The values double as list-view column indexes. kSubject is 0, which is the item's own text, and
// the others are subitems, so FillList has to add the columns in this order.
enum Column { kSubject, kIssuer, kExpires, kThumbprint };

// Flags picks whose name is read: 0 gives the subject, CERT_NAME_ISSUER_FLAG the issuer. A name
// too long for the buffer is cut to 255 characters, which matters little because names are only
// shown; certificates are told apart by thumbprint.
std::wstring NameOf(PCCERT_CONTEXT certificate, DWORD flags) {
    wchar_t name[256] = L"";
    CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr, name,
                       static_cast<DWORD>(std::size(name)));
    return name;
}

// NotAfter is in UTC, so it is turned into local time before the day is taken from it: an expiry
// at 23:30 UTC on 31 December reads as 1 January one hour further east. If a conversion fails the
// text stays empty and the row or label simply shows no date.
std::wstring ExpiryOf(PCCERT_CONTEXT certificate) {
    FILETIME local;
    SYSTEMTIME time;
    wchar_t date[64] = L"";
    if (FileTimeToLocalFileTime(&certificate->pCertInfo->NotAfter, &local) &&
        FileTimeToSystemTime(&local, &time))
        GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date,
                       static_cast<int>(std::size(date)));
    return date;
}

// Asks only for the size of the key provider property, which succeeds when the property is there.
// The key itself is not opened, so a true answer does not prove that it can sign; ChooseSelected
// tests that with CanSign.
bool HasPrivateKey(PCCERT_CONTEXT certificate) {
    DWORD size = 0;
    return CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size) != 0;
}

std::wstring ItemText(HWND list, int item, int column) {
    // Sized for a thumbprint, the one column this page reads back. A longer text from another
    // column would be cut.
    wchar_t text[kThumbprintChars + 8] = L"";
    ListView_GetItemText(list, item, column, text, static_cast<int>(std::size(text)));
    return text;
}

// A certificate of Pelorin's own (IsOwnCertificate) with more purposes than
// signing connection files.
bool IsBroadOwnCertificate(PCCERT_CONTEXT certificate) {
    // Null is allowed and gives false: Create passes the result of a lookup that may have failed,
    // and ShowState passes an empty certificate when signing is off.
    return certificate && IsOwnCertificate(certificate) && !IsNarrowCertificate(certificate);
}

bool CopyToClipboard(HWND owner, const wchar_t* text) {
    size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return false;
    void* data = GlobalLock(memory);
    if (data) {
        memcpy(data, text, bytes);
        GlobalUnlock(memory);
    }
    if (!data || !OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr; // the clipboard owns it once placed
    if (!placed)
        GlobalFree(memory);
    CloseClipboard();
    return placed;
}

class ConnectionFilesPage : public PropertyPage<_SETTINGS_EDIT_DATA> {
  public:
    void Load(HWND page, _SETTINGS_EDIT_DATA& context) override {
        // The order counts: FillList selects the row that equals chosen_, and ShowState reads both
        // chosen_ and the radio buttons.
        CopyText(chosen_, context.Docklet->SigningCertificate);
        CheckRadioButton(page, IDC_SIGNING_OFF, IDC_SIGNING_ON,
                         chosen_[0] ? IDC_SIGNING_ON : IDC_SIGNING_OFF);
        FillList(page);
        ShowState(page);
    }

    void Store(HWND page, _SETTINGS_EDIT_DATA& context) override {
        bool on = IsChecked(page, IDC_SIGNING_ON);
        CopyText(context.Docklet->SigningCertificate, on ? chosen_ : L"");
    }

    bool Command(HWND page, _SETTINGS_EDIT_DATA&, WORD id, WORD) override {
        switch (id) {
        case IDC_SIGNING_OFF:
            ShowState(page);
            return true;
        case IDC_SIGNING_ON:
            if (!chosen_[0])
                ChooseSelected(page);
            ShowState(page);
            return true;
        case IDC_SIGNING_CREATE:
            Create(page);
            return true;
        case IDC_SIGNING_COPY:
            CopyThumbprints(page);
            return true;
        case IDC_SIGNING_TRUST:
            Trust(page);
            return true;
        case IDC_SIGNING_QUIET:
            Quiet(page);
            return true;
        case IDC_SIGNING_GUIDED:
            Guided(page);
            return true;
        default:
            return false;
        }
    }

    bool Message(HWND page, _SETTINGS_EDIT_DATA&, UINT message, WPARAM wParam, LPARAM lParam,
                 INT_PTR&) override {
        if (message == kMachineListingDone) {
            ListingEnded(page, static_cast<DWORD>(wParam));
            return true;
        }
        if (message != WM_NOTIFY || filling_)
            return false;
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (change->hdr.idFrom != IDC_SIGNING_LIST || change->hdr.code != LVN_ITEMCHANGED ||
            !(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) ||
            (change->uOldState & LVIS_SELECTED))
            return false;
        if (ItemText(GetDlgItem(page, IDC_SIGNING_LIST), change->iItem, kThumbprint) != chosen_)
            ChooseSelected(page);
        ShowState(page);
        return true;
    }

    void Closing(HWND) override { workers_.Cancel(); }

  private:
    HWND List(HWND page) const { return GetDlgItem(page, IDC_SIGNING_LIST); }

    // The personal store's certificates with a private key; the chosen one selected.
    void FillList(HWND page) {
        HWND list = List(page);
        filling_ = true;
        if (!columns_) {
            ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
            AddListColumn(list, kSubject, L"Subject", 120);
            AddListColumn(list, kIssuer, L"Issuer", 100);
            AddListColumn(list, kExpires, L"Expires", 70);
            AddListColumn(list, kThumbprint, L"Thumbprint", 260);
            columns_ = true;
        }
        ListView_DeleteAllItems(list);
        UniqueCertStore store(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                            CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_OPEN_EXISTING_FLAG |
                                                CERT_STORE_READONLY_FLAG,
                                            L"MY"));
        PCCERT_CONTEXT certificate = nullptr;
        int row = 0;
        while (store && (certificate = CertEnumCertificatesInStore(store.get(), certificate)) != nullptr) {
            if (!HasPrivateKey(certificate))
                continue;
            wchar_t thumbprint[kThumbprintChars];
            ThumbprintOf(certificate, thumbprint);
            std::wstring subject = NameOf(certificate, 0),
                         issuer = NameOf(certificate, CERT_NAME_ISSUER_FLAG), expires = ExpiryOf(certificate);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.pszText = const_cast<wchar_t*>(subject.c_str());
            int at = ListView_InsertItem(list, &item);
            if (at < 0)
                continue;
            ListView_SetItemText(list, at, kIssuer, const_cast<wchar_t*>(issuer.c_str()));
            ListView_SetItemText(list, at, kExpires, const_cast<wchar_t*>(expires.c_str()));
            ListView_SetItemText(list, at, kThumbprint, thumbprint);
            if (wcscmp(thumbprint, chosen_) == 0)
                ListView_SetItemState(list, at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ++row;
        }
        filling_ = false;
    }

    // The list's selected certificate becomes the chosen one when it can
    // sign; otherwise the user is told why and the choice stays.
    void ChooseSelected(HWND page) {
        HWND list = List(page);
        // With no row selected there is nothing to try, and the present choice stays without a
        // message.
        int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
        if (selected < 0)
            return;
        std::wstring thumbprint = ItemText(list, selected, kThumbprint);
        wchar_t problem[kSigningMessageChars] = L"";
        // Looked up again by thumbprint, since the certificate may have been removed after the
        // list was filled.
        UniqueCertificate certificate = FindSigningCertificate(thumbprint.c_str());
        // CanSign runs only when the certificate was found. If it was not, problem is still empty,
        // and that is how the message below tells a missing certificate from one that cannot sign.
        if (!certificate || !CanSign(certificate.get(), problem)) {
            std::wstring text = L"This certificate cannot sign connection files.\r\n\r\n";
            text += problem[0] ? problem : L"It is no longer in your personal store.";
            MessageBoxW(page, text.c_str(), kCaption, MB_OK | MB_ICONWARNING);
            // The highlight has already moved to the refused row, so it is put back on the choice
            // that still holds.
            SelectChosen(page);
            return;
        }
        // Reached only after the probe succeeded, so a refused thumbprint never replaces the
        // choice. Picking a usable row also switches signing on.
        CopyText(chosen_, thumbprint.c_str());
        CheckRadioButton(page, IDC_SIGNING_OFF, IDC_SIGNING_ON, IDC_SIGNING_ON);
    }

    void SelectChosen(HWND page) {
        HWND list = List(page);
        filling_ = true;
        // Index -1 addresses all rows. Clearing first matters when chosen_ is empty or no longer
        // listed: no row matches then, and the refused one would otherwise stay highlighted.
        ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
        for (int i = 0, n = ListView_GetItemCount(list); i < n; ++i)
            if (ItemText(list, i, kThumbprint) == chosen_)
                ListView_SetItemState(list, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        filling_ = false;
    }

    // A certificate made here, chosen; one of Pelorin's own broader than it
    // needs, when chosen, goes: out of the personal store, and out of
    // the trusted roots when the user agrees.
    void Create(HWND page) {
        // Must be fetched before chosen_ is overwritten with the new thumbprint below. It is kept
        // only if it is a broad certificate of our own; any other earlier choice stays in the
        // store untouched.
        UniqueCertificate replaced = FindSigningCertificate(chosen_);
        if (!IsBroadOwnCertificate(replaced.get()))
            replaced.reset();
        HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        wchar_t problem[kSigningMessageChars] = L"";
        UniqueCertificate made = CreateSigningCertificate(problem);
        SetCursor(previous);
        // On failure the old choice and the old certificate are both still in place, as nothing
        // has been replaced yet.
        if (!made) {
            MessageBoxW(page, problem, kCaption, MB_OK | MB_ICONWARNING);
            return;
        }
        ThumbprintOf(made.get(), chosen_);
        if (replaced) {
            // The chain stops at the first false: no question unless the old certificate is a
            // trusted root, no removal from the roots without a Yes, and the warning only when
            // that removal fails.
            if (IsTrustedRootForUser(replaced.get()) &&
                MessageBoxW(
                    page,
                    L"The certificate it replaces, made by an earlier Pelorin, is among your trusted root "
                    L"certificates. Take it out of them too?",
                    kCaption, MB_YESNO | MB_ICONQUESTION) == IDYES &&
                !DistrustCertificateForUser(replaced.get()))
                MessageBoxW(page, L"The replaced certificate is still among your trusted root certificates.",
                            kCaption, MB_OK | MB_ICONWARNING);
            // Done whatever the answer about the trusted roots was; that question concerns only
            // the root store.
            RemoveOwnCertificate(replaced.get());
        }
        CheckRadioButton(page, IDC_SIGNING_OFF, IDC_SIGNING_ON, IDC_SIGNING_ON);
        // Runs after the removal, so that the old row disappears and the new certificate, now in
        // chosen_, is listed and selected.
        FillList(page);
        ShowState(page);
    }

    void Trust(HWND page) {
        UniqueCertificate certificate = FindSigningCertificate(chosen_);
        if (!certificate)
            return;
        DWORD error = TrustCertificateForUser(certificate.get());
        // Declining the addition is the user's own decision and brings no error message.
        if (error != ERROR_SUCCESS && error != ERROR_CANCELLED) {
            wchar_t text[200];
            FormatText(text, std::size(text),
                       L"The certificate could not be added to your trusted roots (error 0x%08lX).",
                       static_cast<unsigned long>(error));
            MessageBoxW(page, text, kCaption, MB_OK | MB_ICONWARNING);
        }
        ShowState(page);
    }

    // Both forms of the certificate's entry, as the comma-separated pair a
    // policy value holds (one paste lists both); the SHA-1 form alone when
    // the certificate is gone.
    void CopyThumbprints(HWND page) {
        if (!chosen_[0])
            return;
        PublisherThumbprints thumbprints;
        UniqueCertificate certificate = FindSigningCertificate(chosen_);
        // The certificate is needed for the SHA-256 form, which cannot be derived from the stored
        // SHA-1 text.
        if (certificate && ThumbprintsOf(certificate.get(), thumbprints))
            CopyToClipboard(page, (std::wstring(thumbprints.sha1) + L"," + thumbprints.sha256).c_str());
        else
            CopyToClipboard(page, chosen_);
    }

    // Whether the user wants certificate, broader than the ones Pelorin
    // makes, listed all the same: a question naming its purposes.
    static bool BroadListingWanted(HWND page, PCCERT_CONTEXT certificate) {
        std::wstring text =
            L"This certificate is broader than the ones Pelorin makes, which serve for signing "
            L"connection files alone.\r\n\r\nIts intended purposes: " +
            IntendedPurposes(certificate) + L".";
        if (MayIssueCertificates(certificate))
            text += L"\r\nIt does not rule out acting as a certificate authority, which vouches for other "
                    L"certificates.";
        text += L"\r\n\r\nOnce it is listed, the Remote Desktop client opens without any warning every "
                L"connection file signed with this certificate, by any program or person that holds its key, "
                L"with every local resource the file asks for.\r\n\r\nList it all the same?";
        return MessageBoxW(page, text.c_str(), kCaption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    }

    void Quiet(HWND page) {
        if (listing_)
            return;
        UniqueCertificate certificate = FindSigningCertificate(chosen_);
        PublisherThumbprints thumbprints;
        if (!certificate || !ThumbprintsOf(certificate.get(), thumbprints))
            return;
        if (!IsNarrowCertificate(certificate.get()) && !BroadListingWanted(page, certificate.get()))
            return;
        MachineListing listing = PlanMachineListing(thumbprints);
        if (listing.outcome == MachineListing::Refused) {
            std::wstring text =
                listing.refusal +
                L"\r\n\r\nPelorin adds to that value only when it is absent or a plain list of "
                L"thumbprints, so nothing was written. An administrator can list the certificate "
                L"by hand: Copy thumbprint gives both forms of its entry.";
            MessageBoxW(page, text.c_str(), kCaption, MB_OK | MB_ICONWARNING);
        } else if (listing.outcome == MachineListing::Write) {
            if (StartMachineListing(workers_, page, kMachineListingDone, listing, thumbprints))
                listing_ = true;
            else
                MessageBoxW(page,
                            L"The administrator prompt could not be started; the policy was not changed.",
                            kCaption, MB_OK | MB_ICONWARNING);
        }
        ShowState(page);
    }

    // The steps' dialog over the chosen certificate; signing on with the
    // certificate they came to.
    void Guided(HWND page) {
        if (listing_ || !description)
            return;
        if (RunQuietSetup(description->hInstance, page, chosen_))
            CheckRadioButton(page, IDC_SIGNING_OFF, IDC_SIGNING_ON, IDC_SIGNING_ON);
        FillList(page);
        ShowState(page);
    }

    // The worker's outcome of "Open without a warning...".
    void ListingEnded(HWND page, DWORD error) {
        listing_ = false;
        ShowState(page);
        if (error == ERROR_CANCELLED) {
            MessageBoxW(page, L"The administrator prompt was refused; the policy was not changed.", kCaption,
                        MB_OK | MB_ICONINFORMATION);
        } else if (error != ERROR_SUCCESS) {
            wchar_t text[240];
            FormatText(text, std::size(text),
                       L"The certificate could not be listed in this computer's policy of trusted publishers "
                       L"(error 0x%08lX).",
                       static_cast<unsigned long>(error));
            MessageBoxW(page, text, kCaption, MB_OK | MB_ICONWARNING);
        }
    }

    // The chosen certificate, what the client will show, what went wrong,
    // and which steps apply.
    void ShowState(HWND page) {
        bool on = IsChecked(page, IDC_SIGNING_ON) && chosen_[0];
        UniqueCertificate certificate = on ? FindSigningCertificate(chosen_) : UniqueCertificate();
        std::wstring chosen, form, problem;
        PublisherForm shown = PublisherForm::Unknown;
        if (!on) {
            chosen = L"Connection files are not signed.";
            form = L"Windows shows the red \"Caution: Unknown remote connection\" warning, with every local "
                   L"resource switched off.";
        } else if (!certificate) {
            chosen = std::wstring(L"Thumbprint: ") + chosen_;
            form = L"Windows shows the red warning: files go unsigned.";
            problem = L"This certificate is no longer in your personal store.";
        } else {
            chosen = L"Subject: " + NameOf(certificate.get(), 0) + L"\r\nThumbprint: " + chosen_ +
                     L"\r\nExpires: " + ExpiryOf(certificate.get());
            shown = FormFor(certificate.get());
            switch (shown) {
            case PublisherForm::Unknown:
                form = L"Windows shows the red warning: this computer does not trust the certificate.";
                break;
            case PublisherForm::Named:
                form = L"Windows shows the warning that names the publisher: the certificate is trusted.";
                break;
            case PublisherForm::Quiet:
                form = L"Windows opens the files without a warning: the thumbprint is listed as a trusted "
                       L"publisher.";
                break;
            }
        }
        // A file that was not written is shown whether signing is on or not.
        wchar_t failure[kSigningMessageChars];
        LaunchProblem last = LastLaunchProblem(failure);
        if (problem.empty() && last == LaunchProblem::NotWritten)
            problem = failure;
        else if (on && problem.empty() && last == LaunchProblem::Unsigned)
            problem = std::wstring(L"The last connection went unsigned: ") + failure;
        // The line holds one message: the step under way, then a failure,
        // as more pressing.
        if (listing_)
            problem = L"Waiting for the administrator's approval...";
        if (problem.empty() && IsBroadOwnCertificate(certificate.get()))
            problem =
                L"Made by an earlier Pelorin, this certificate may also sign programs: Create a certificate "
                L"for this computer replaces it.";
        SetDlgItemTextW(page, IDC_SIGNING_CHOSEN, chosen.c_str());
        SetDlgItemTextW(page, IDC_SIGNING_FORM, form.c_str());
        SetDlgItemTextW(page, IDC_SIGNING_PROBLEM, problem.c_str());
        bool found = certificate.get() != nullptr;
        EnableWindow(GetDlgItem(page, IDC_SIGNING_COPY), on);
        EnableWindow(GetDlgItem(page, IDC_SIGNING_TRUST),
                     found && shown == PublisherForm::Unknown && IsOwnCertificate(certificate.get()));
        EnableWindow(GetDlgItem(page, IDC_SIGNING_QUIET),
                     found && shown != PublisherForm::Quiet && !listing_);
        EnableWindow(GetDlgItem(page, IDC_SIGNING_GUIDED), shown != PublisherForm::Quiet && !listing_);
    }

    wchar_t chosen_[kThumbprintChars] = L"";
    bool columns_ = false;
    bool filling_ = false; // selection changes made by the page itself
    bool listing_ = false; // the machine listing's worker runs
    WorkerGroup workers_;
};

} // namespace

INT_PTR CALLBACK ConnectionFilesPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageProcedure<ConnectionFilesPage>(window, message, wParam, lParam);
}
