// TLS peers are verified: a server whose certificate no trusted authority signed is refused, and the
// same server is accepted once its certificate is trusted; a secure address is never followed to http.
#include <atomic>

#include "OnlineTestSupport.h"
#include "app_core/online/GameHttpHelper.h"
#include "support/SelfSignedCertificate.h"

// Three requests go to one TLS server in a fixed order: /secure before the certificate is trusted,
// /secure after, then /downgrade. The order matters because trust is set on the shared client
// instance. The ASSERTs stand before the thread starts: an early return later would destroy a
// joinable std::thread, which terminates the process.
TEST_F(OnlineTest, UntrustedCertificateIsRefusedAndTrustedOneAccepted) {
    const std::string certPath = (m_dir / "cert.pem").string();
    const std::string keyPath = (m_dir / "key.pem").string();
    ASSERT_TRUE(writeSelfSignedCertificate(certPath, keyPath));
    httplib::SSLServer server(certPath.c_str(), keyPath.c_str());
    ASSERT_TRUE(server.is_valid());
    // One request per connection, so each of the three sends has to connect, and shake hands,
    // anew.
    server.set_keep_alive_max_count(1);
    server.Get("/downgrade", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", m_backend.baseUrl() + "/plain");
    });
    server.Get("/secure",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    // Binding apart from listening makes the port known here, before send builds its URLs from it.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // ok counts finished requests whatever their outcome; status tells how they ended. Both are
    // captured by reference, so each send gets its own pair, which has to outlive the request.
    auto send = [&](std::atomic<int>& ok, std::atomic<long>& status, const char* path = "/secure") {
        auto* request = new WzNetHttpRequest(REST_JSON, false, URLParams(), HTTPHeader());
        request->setUrl("https://127.0.0.1:" + std::to_string(port) + path);
        request->setRequestType(eng::HttpRequest::Type::GET);
        request->onSuccess = [&](rapidjson::Document&, eng::HttpResponse* r) {
            status = r->getResponseCode();
            ++ok;
        };
        // A failure counts as finished too, so the refused request ends the wait instead of
        // running into its time limit.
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
    // The handshake fails before any HTTP response exists, so the code is -1 and not a server
    // status.
    EXPECT_EQ(status, -1);

    // A self-signed certificate is its own issuer, so naming the server's own file as the
    // authority is enough to accept it.
    eng::HttpClient::getInstance()->setSSLVerification(certPath);
    std::atomic<int> done2{0};
    std::atomic<long> status2{0};
    send(done2, status2);
    const bool acceptedDone = pumpUntil([&] { return done2 == 1; });
    // A secure address is not followed to a plain one.
    std::atomic<int> done3{0};
    std::atomic<long> status3{0};
    send(done3, status3, "/downgrade");
    const bool downgradeDone = pumpUntil([&] { return done3 == 1; });
    // The client instance outlives this test, so the certificate path is taken out again. The
    // results wait in locals and are checked after the cleanup.
    eng::HttpClient::getInstance()->setSSLVerification("");
    // Stopping the server makes listen_after_bind return; without that the join would block.
    server.stop();
    thread.join();
    EXPECT_TRUE(acceptedDone);
    EXPECT_EQ(status2, 200);
    EXPECT_TRUE(downgradeDone);
    EXPECT_NE(status3, 200);
    // The status alone does not show whether the plain address was contacted; the backend's record
    // of requests does.
    EXPECT_TRUE(m_backend.requestsTo("/plain").empty());
}

// A download (a request without headers of its own) follows redirects, but from a secure address only
// to another secure one: a redirect to plain http is refused before anything is sent there.
TEST_F(OnlineTest, ASecureDownloadFollowsSecureRedirectsButNeverOneToPlainHttp) {
    const std::string certPath = (m_dir / "cert.pem").string();
    const std::string keyPath = (m_dir / "key.pem").string();
    ASSERT_TRUE(writeSelfSignedCertificate(certPath, keyPath));
    httplib::SSLServer server(certPath.c_str(), keyPath.c_str());
    ASSERT_TRUE(server.is_valid());
    // The port is bound before the routes are added because secureBase, used by /to-secure, is
    // made from it.
    const int port = server.bind_to_any_port("127.0.0.1");
    const std::string secureBase = "https://127.0.0.1:" + std::to_string(port);
    server.Get("/to-plain", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", m_backend.baseUrl() + "/plain.png");
    });
    server.Get("/to-secure", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", secureBase + "/picture.png");
    });
    server.Get("/picture.png",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("picture", "image/png"); });
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    eng::HttpClient::getInstance()->setSSLVerification(certPath);

    // Sends one request and pumps until its callback has run. The callback writes to locals of
    // this lambda, which is why the wait comes before the return.
    auto download = [&](const std::string& path) {
        std::atomic<bool> done{false};
        std::atomic<long> status{0};
        auto* request = new eng::HttpRequest();
        request->setRequestType(eng::HttpRequest::Type::GET);
        request->setUrl(secureBase + path);
        request->setResponseCallback([&](eng::HttpClient*, eng::HttpResponse* response) {
            status = response->getResponseCode();
            done = true;
        });
        eng::HttpClient::getInstance()->send(request);
        request->release();
        // ASSERT_TRUE would not compile here, as it returns void from a lambda that returns long.
        EXPECT_TRUE(pumpUntil([&] { return done.load(); })) << path;
        return status.load();
    };
    const long followed = download("/to-secure");
    const long refused = download("/to-plain");
    eng::HttpClient::getInstance()->setSSLVerification("");
    server.stop();
    thread.join();
    // /to-secure itself answers 302, so a 200 can come only from /picture.png, after the redirect
    // was followed.
    EXPECT_EQ(followed, 200);
    EXPECT_NE(refused, 200);
    EXPECT_NE(refused, 302);  // not handed back as a redirect to follow by hand either
    EXPECT_TRUE(m_backend.requestsTo("/plain.png").empty());
}
