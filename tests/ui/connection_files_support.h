// What the tests of the Connection Files page share: a certificate with
// known thumbprints, the policy values put back as they were, the seam that
// stands in for the start with administrator rights, and the page of the
// docklet's code linked into the test program (the copy whose seam the tests
// set).
#pragma once
#include <windows.h>
#include <wincrypt.h>

#include "certs/publisher_trust.h"
#include "ground/docklet.h"
#include "seams_scope.h"

#include <functional>
#include <string>

namespace connection_files_test {

const int kConnectionFilesPage = 3;

// A certificate with known thumbprints, made outside Wine with OpenSSL
// (CN=Pelorin policy test, P-256, server authentication, basic constraints
// naming it a certificate authority):
//   openssl x509 -noout -fingerprint -sha1 -sha256
extern const wchar_t kKnownSha1[];
extern const wchar_t kKnownSha256[];
PublisherThumbprints KnownThumbprints();

// The known certificate in the user's personal store (no private key: the
// page's policy steps need none), taken out again when the object goes.
class KnownCertificate {
  public:
    KnownCertificate();
    ~KnownCertificate();
    KnownCertificate(const KnownCertificate&) = delete;
    KnownCertificate& operator=(const KnownCertificate&) = delete;
    PCCERT_CONTEXT get() const { return stored_; }

  private:
    PCCERT_CONTEXT stored_ = nullptr;
};

// A policy value (HKLM or HKCU, 64-bit view) as it was, type and bytes,
// put back when the object goes.
class PolicyValue {
  public:
    struct Raw {
        bool present = false;
        DWORD type = REG_NONE;
        std::string bytes;
    };
    explicit PolicyValue(HKEY root) : root_(root), was_(Now()) {}
    ~PolicyValue() { Put(was_); }
    PolicyValue(const PolicyValue&) = delete;
    PolicyValue& operator=(const PolicyValue&) = delete;

    void Put(const Raw& raw);
    // A string value, with its terminator.
    void Set(const std::wstring& value) { Put({true, REG_SZ, Bytes(value + L'\0')}); }
    // The value as the registry holds it at the call.
    Raw Now() const;
    static std::string Bytes(const std::wstring& text);

  private:
    HKEY root_;
    Raw was_;
};

// What the page asked to run with administrator rights. The start is made
// as the consent prompt would once accepted, but without elevation: Wine's
// prefix lets any of its processes write the machine's policy key, so the
// system's registry tool really parses the command line and writes.
struct StartRecord {
    int starts = 0;
    std::wstring program, parameters;
};

// The seam set for the object's life, and the record emptied. A held start
// makes the tool's process suspended, as a prompt and a tool that take a
// while: it runs once Release is called (or the object goes). A start given
// an answer other than ERROR_SUCCESS is recorded and answered so, as a
// refused prompt (ERROR_CANCELLED) or a failed start, and runs nothing.
class RecordedStarts {
  public:
    explicit RecordedStarts(bool held = false, DWORD answer = ERROR_SUCCESS);
    ~RecordedStarts();
    RecordedStarts(const RecordedStarts&) = delete;
    RecordedStarts& operator=(const RecordedStarts&) = delete;

    // What was started so far (the seam runs on whichever thread starts).
    StartRecord Record() const;
    void Clear();
    // Lets a held tool run; false when none is held.
    bool Release();

  private:
    test::SeamsScope seams_;
};

bool SameText(const std::wstring& a, const std::wstring& b);
extern const wchar_t kRegistryTool[];
// The registry tool's command line that writes value to the machine's policy.
std::wstring RegistryToolArguments(const std::wstring& value);

std::wstring ClipboardText();

// The settings sheet of the docklet's code linked into the test program,
// over docklet, on its Connection Files page (or the page at index): the
// copy whose elevated start the test's seam replaces.
void OnLinkedPage(_DOCKLET_DATA* docklet, const std::function<void(HWND sheet, HWND page)>& driver,
                  int index = kConnectionFilesPage);

} // namespace connection_files_test
