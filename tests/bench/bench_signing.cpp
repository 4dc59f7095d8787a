// What signing adds to a launch on the worker: the connection file written
// with and without the chosen certificate (the worker's writing step, as it
// runs it), next to one RSA signature of the same message made directly
// with the system's API (a SHA-256 hash signed by the certificate's key).
// The launch keeps the key it found and checked, so a signed write should
// cost about one signature; the first launch after a change of certificate,
// which finds and checks it again, is shown apart. Every "signed" file is
// checked to be signed, its signature verified; a round whose file is not is
// left out of the figure and counted as failed.
#include "bench.h"
#include "certs/signing_certificate.h"
#include "ground/account.h"
#include "ground/text.h"
#include "rdp/connection_file.h"
#include "signing_support.h"
#include "store/account_defaults.h"
#include "test_support.h"

#include <cstdio>
#include <memory>

namespace bench {

namespace {

// The fastest of runs signed writes whose file verifies, in microseconds, or
// -1 when none did; failed counts the others. before() runs untimed ahead of
// each write.
template <typename F>
double FastestSignedWrite(int runs, const _ACCOUNT_DATA& account, const std::wstring& thumbprint, F before,
                          int& failed) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    double best = -1;
    failed = 0;
    std::unique_ptr<wchar_t[]> path;
    for (int i = 0; i < runs; ++i) {
        before();
        if (path)
            DeleteFileW(path.get()); // each launch writes a new file
        QueryPerformanceCounter(&start);
        WriteConnectionFile(account, path, thumbprint.c_str());
        QueryPerformanceCounter(&end);
        if (!path || !signing_test::SignedFileProblem(test::ReadBytes(path.get())).empty()) {
            ++failed;
            continue;
        }
        double time = (end.QuadPart - start.QuadPart) * 1e6 / frequency.QuadPart;
        if (best < 0 || time < best)
            best = time;
    }
    if (path)
        DeleteFileW(path.get());
    return best;
}

} // namespace

void Signing() {
    signing_test::MadeCertificate made;
    if (!made.get()) {
        printf("signing: FAILED, no certificate could be made: %ls\n", made.message.c_str());
        return;
    }
    std::wstring thumbprint = made.Thumbprint();
    _ACCOUNT_DATA* account = CreateAccount();
    SetNewAccountDefaults(account);
    CopyText(account->AccountName, L"bench signing");
    CopyText(account->ComputerName, L"host.example.test");
    account->RedirectDevices = 63;
    const int runs = 30;
    std::unique_ptr<wchar_t[]> path;
    double plain = FastestMicroseconds(runs, [&] {
        if (path)
            DeleteFileW(path.get()); // each launch writes a new file; the delete is timed with it
        WriteConnectionFile(*account, path);
    });
    if (path)
        DeleteFileW(path.get());
    int failedKept = 0, failedFirst = 0;
    double first = FastestSignedWrite(
        10, *account, thumbprint, [] { ForgetSigningKey(); }, failedFirst);
    double signedWrite = FastestSignedWrite(
        runs, *account, thumbprint, [] {}, failedKept);

    // The very message the launch signs, from a file it wrote, signed once directly.
    WriteConnectionFile(*account, path, thumbprint.c_str());
    signing_test::Lines lines =
        path ? signing_test::FileLines(test::ReadBytes(path.get())) : signing_test::Lines();
    if (path)
        DeleteFileW(path.get());
    std::wstring message;
    if (lines.size() >= 3) {
        std::wstring scope = lines[lines.size() - 2];
        lines.resize(lines.size() - 2);
        message = signing_test::MessageFromScope(lines, scope);
    }
    HCRYPTPROV_OR_NCRYPT_KEY_HANDLE provider = 0;
    DWORD keySpec = 0;
    BOOL release = FALSE;
    double direct = -1;
    if (!message.empty() &&
        CryptAcquireCertificatePrivateKey(made.get(), 0, nullptr, &provider, &keySpec, &release)) {
        direct = FastestMicroseconds(runs, [&] {
            HCRYPTHASH hash = 0;
            if (!CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash))
                return;
            CryptHashData(hash, reinterpret_cast<const BYTE*>(message.data()),
                          static_cast<DWORD>(message.size() * sizeof(wchar_t)), 0);
            BYTE signature[512];
            DWORD size = sizeof signature;
            CryptSignHashW(hash, keySpec, nullptr, 0, signature, &size);
            CryptDestroyHash(hash);
        });
        if (release)
            CryptReleaseContext(provider, 0);
    }
    ForgetSigningKey();
    AccountRelease(account);
    printf("signing (RSA 2048, SHA-256), fastest of %d:\n", runs);
    printf("  launch's file written unsigned     %10.0f us\n", plain);
    printf("  launch's file written signed       %10.0f us  (signing adds %.0f us)", signedWrite,
           signedWrite - plain);
    if (failedKept)
        printf("  FAILED: %d of %d not signed", failedKept, runs);
    printf("\n");
    printf("  first launch with the certificate  %10.0f us  (finds and checks it; fastest of 10)", first);
    if (failedFirst)
        printf("  FAILED: %d of 10 not signed", failedFirst);
    printf("\n");
    printf("  one RSA signature, system API      %10.0f us%s\n", direct, direct < 0 ? "  FAILED" : "");
    if (signedWrite > 0 && direct > 0)
        printf("  signed write / one signature       %10.2f   (at most 1.5)%s\n", signedWrite / direct,
               signedWrite / direct > 1.5 ? "  ABOVE" : "");
}

} // namespace bench
