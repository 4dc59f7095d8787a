// What the Remote Desktop client shows for a certificate is read from this
// computer's stores and caches alone: the chain is built without fetching
// the addresses a certificate names (its issuer's certificate, its
// revocation lists), which a listener on the loopback address watches.
#include "certs/publisher_trust.h"
#include "ground/handles.h"
#include "loopback.h"
#include "signing_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(PublisherChain, IsBuiltWithoutReachingTheAddressesACertificateNames) {
    test::LoopbackListener listener(test::LoopbackListener::kListening);
    ASSERT_TRUE(listener.Ready());
    const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(listener.Port());
    signing_test::CertificateShape shape;
    shape.subject = L"CN=Pelorin chain test";
    shape.issuer = L"CN=Pelorin chain test issuer nobody holds";
    shape.purposes = {szOID_PKIX_KP_SERVER_AUTH};
    shape.issuerUrl = base + L"/issuer.cer";
    shape.crlUrl = base + L"/revoked.crl";
    signing_test::ShapedCertificate certificate(shape);
    ASSERT_TRUE(certificate.get());

    std::atomic<bool> done{false};
    PublisherForm form = PublisherForm::Quiet;
    std::thread reader([&] {
        form = FormFor(certificate.get());
        done = true;
    });
    // A connection that comes is closed at once, so a fetch ends soon.
    size_t connections = 0;
    for (DWORD start = GetTickCount(); !done && GetTickCount() - start < 30000;)
        connections = listener.CloseWaiting(), Sleep(10);
    reader.join();
    connections = listener.CloseWaiting();
    EXPECT_EQ(connections, 0u) << "the chain's building reached an address the certificate names";
    EXPECT_EQ(form, PublisherForm::Unknown) << "no issuer: not trusted";
}

} // namespace
