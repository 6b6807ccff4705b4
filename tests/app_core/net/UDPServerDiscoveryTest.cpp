/*
 * Sends discovery probes and plain datagrams to the shared discovery server over loopback UDP, and
 * checks the bytes received as well as the log lines. The fixture binds the server to a port
 * chosen by the system, and tests hand that port to the client. initSharedInstance replaces the
 * object that inst returns, so a pointer fetched earlier must not be used after it. Receives take
 * a time limit in milliseconds, so a missing datagram fails a test instead of hanging it.
 */
#include "app_core/net/UDPServerDiscovery.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/LogCapture.h"

namespace {

// Loopback only: the probe is sent to 127.0.0.1, never broadcast.
class UDPServerDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        UDPServerDiscoveryServer::initSharedInstance(0);
        m_server = UDPServerDiscoveryServer::inst();
        ASSERT_NE(m_server, nullptr);
        ASSERT_TRUE(m_server->bindSocket("127.0.0.1", 0));
        // Port 0 lets the system choose, so the real number is known only after the bind.
        m_port = m_server->getBoundPort();
        ASSERT_GT(m_port, 0);
    }
    // Closes whatever m_server points to at that moment, so a test that replaces the shared server
    // has to update the pointer.
    void TearDown() override { m_server->closeSocket(); }

    UDPServerDiscoveryServer* m_server = nullptr;
    int m_port = 0;
};

TEST_F(UDPServerDiscoveryTest, ProbeIsNineBytesEndingInZero) {
    UDPServerDiscoveryClient::initSharedInstance(m_port);
    ASSERT_NE(UDPServerDiscoveryClient::inst(), nullptr);
    EXPECT_EQ(UDPServerDiscoveryClient::inst()->getPort(), m_port);
    LogCapture capture;
    EXPECT_TRUE(UDPServerDiscoveryClient::inst()->sendProbe("127.0.0.1", "127.0.0.1"));
    std::string received;
    ASSERT_TRUE(m_server->receiveOnce(&received, 5000));
    std::string out = capture.out();
    // The length is given so that the final zero counts: 8 letters and the zero make 9 bytes.
    EXPECT_EQ(received, std::string("TESTDATA\0", 9));
    EXPECT_NE(out.find("UDPServerDiscoveryClient: sending data to '127.0.0.1' (IP : 127.0.0.1) \n"), std::string::npos)
            << out;
    EXPECT_NE(out.find("UDPServerDiscoveryServer: from 127.0.0.1:UDP"), std::string::npos) << out;
    EXPECT_NE(out.find(" : TESTDATA \n"), std::string::npos) << out;
}

TEST_F(UDPServerDiscoveryTest, LongDatagramArrivesAsItsFirstHundredBytes) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(m_port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    std::string payload(120, 'x');
    for (size_t i = 0; i < payload.size(); ++i) {
        // A running alphabet rather than one repeated letter, so that a piece taken from the wrong
        // position would not match.
        payload[i] = static_cast<char>('a' + i % 26);
    }
    ASSERT_EQ(sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 120);
    // The datagram already waits in the server's receive buffer, so closing the sender does not
    // lose it.
    close(fd);
    std::string received;
    LogCapture capture;
    ASSERT_TRUE(m_server->receiveOnce(&received, 5000));
    std::string out = capture.out();
    EXPECT_EQ(received, payload.substr(0, 100));
    EXPECT_NE(out.find(payload.substr(0, 100) + " \n"), std::string::npos) << out;
}

TEST_F(UDPServerDiscoveryTest, FailuresReportAndReturn) {
    LogCapture capture;
    // Comes first, while m_server is still the shared instance. It also shows that the caller may
    // pass null when it does not want the text.
    EXPECT_FALSE(m_server->receiveOnce(nullptr, 10));  // nothing arrives: time-out
    UDPServerDiscoveryServer::initSharedInstance(0);
    UDPServerDiscoveryServer* other = UDPServerDiscoveryServer::inst();
    EXPECT_FALSE(other->bindSocket("not-an-address", 0));
    UDPServerDiscoveryClient::initSharedInstance(m_port);
    EXPECT_FALSE(UDPServerDiscoveryClient::inst()->sendProbe("127.0.0.1", "not-an-address"));
    std::string out = capture.out();
    EXPECT_NE(out.find("UDPServerDiscoveryServer: cannot bind port number 0 \n"), std::string::npos) << out;
    EXPECT_NE(out.find("cannot bind port\n"), std::string::npos) << out;
    m_server = other;  // the first instance went with the second initSharedInstance
}

}  // namespace
