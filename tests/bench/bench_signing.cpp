// What signing adds to a launch on the worker: the connection file written
// with and without the chosen certificate (the worker's writing step, as it
// runs it), next to one RSA signature of the same message made directly
// with the system's API (a SHA-256 hash signed by the certificate's key).
#include "bench.h"
#include "ground/account.h"
#include "ground/text.h"
#include "launch/connection_file.h"
#include "launch/connection_signature.h"
#include "signing_support.h"
#include "store/account_defaults.h"

#include <cstdio>
#include <memory>

namespace bench {

void Signing() {
    signing_test::MadeCertificate made;
    if (!made.get()) {
        printf("signing: no certificate could be made: %ls\n", made.message.c_str());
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
    double plain = FastestMicroseconds(runs, [&] { WriteConnectionFile(*account, path); });
    double signedWrite =
        FastestMicroseconds(runs, [&] { WriteConnectionFile(*account, path, thumbprint.c_str()); });
    if (path)
        DeleteFileW(path.get());

    // The same message, signed once directly.
    ConnectionLines composed;
    ComposeConnectionLines(*account, composed);
    std::vector<std::wstring> lines;
    for (const ConnectionLine& line : composed.lines)
        lines.push_back(ConnectionLineText(line));
    std::wstring scope;
    std::wstring message = SignedMessageOf(lines, scope);
    HCRYPTPROV_OR_NCRYPT_KEY_HANDLE provider = 0;
    DWORD keySpec = 0;
    BOOL release = FALSE;
    double direct = -1;
    if (CryptAcquireCertificatePrivateKey(made.get(), 0, nullptr, &provider, &keySpec, &release)) {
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
    AccountRelease(account);
    printf("signing (RSA 2048, SHA-256), fastest of %d:\n", runs);
    printf("  launch's file written unsigned     %10.0f us\n", plain);
    printf("  launch's file written signed       %10.0f us  (signing adds %.0f us)\n", signedWrite,
           signedWrite - plain);
    printf("  one RSA signature, system API      %10.0f us\n", direct);
}

} // namespace bench
