// TLS peers are verified: a server whose certificate no trusted authority signed is refused, and the
// same server is accepted once its certificate is trusted.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>

#include "OnlineTestSupport.h"
#include "app_core/online/GameHttpHelper.h"

namespace {

// Writes a self-signed certificate for 127.0.0.1 and its key as PEM files.
bool writeSelfSignedCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    if (!key || !cert) return false;
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] :
         {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    bool ok = X509_sign(cert, key, EVP_sha256()) > 0;
    FILE* c = std::fopen(certPath.c_str(), "w");
    FILE* k = std::fopen(keyPath.c_str(), "w");
    ok = ok && c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace

TEST_F(OnlineTest, UntrustedCertificateIsRefusedAndTrustedOneAccepted) {
    const std::string certPath = (m_dir / "cert.pem").string();
    const std::string keyPath = (m_dir / "key.pem").string();
    ASSERT_TRUE(writeSelfSignedCertificate(certPath, keyPath));
    httplib::SSLServer server(certPath.c_str(), keyPath.c_str());
    ASSERT_TRUE(server.is_valid());
    server.set_keep_alive_max_count(1);
    server.Get("/secure",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto send = [&](std::atomic<int>& ok, std::atomic<long>& status) {
        auto* request = new WzNetHttpRequest(REST_JSON, false, URLParams(), HTTPHeader());
        request->setUrl("https://127.0.0.1:" + std::to_string(port) + "/secure");
        request->setRequestType(eng::HttpRequest::Type::GET);
        request->onSuccess = [&](rapidjson::Document&, eng::HttpResponse* r) {
            status = r->getResponseCode();
            ++ok;
        };
        request->onFailure = [&](rapidjson::Document&, eng::HttpResponse* r) {
            status = r->getResponseCode();
            ++ok;
        };
        GameHttpHelper::inst()->submitRequest(request, false);
        request->release();
    };

    std::atomic<int> done{0};
    std::atomic<long> status{0};
    send(done, status);
    const bool refusedDone = pumpUntil([&] { return done == 1; });
    EXPECT_TRUE(refusedDone);
    EXPECT_EQ(status, -1);

    eng::HttpClient::getInstance()->setSSLVerification(certPath);
    std::atomic<int> done2{0};
    std::atomic<long> status2{0};
    send(done2, status2);
    const bool acceptedDone = pumpUntil([&] { return done2 == 1; });
    eng::HttpClient::getInstance()->setSSLVerification("");
    server.stop();
    thread.join();
    EXPECT_TRUE(acceptedDone);
    EXPECT_EQ(status2, 200);
}
