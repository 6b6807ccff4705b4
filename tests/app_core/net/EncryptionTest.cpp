#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "NetTestUtil.h"
#include "app_core/net/EncryptionUtils.h"

TEST(EncryptionUtils, PowModExamples) {
    constexpr uint64_t P = EncryptionUtils::P;
    EXPECT_EQ(P, 18446744073709551557ULL);
    EXPECT_EQ(EncryptionUtils::powmodp(5, 1), 5U);
    EXPECT_EQ(EncryptionUtils::powmodp(P + 1, 3), 1U);
    EXPECT_EQ(EncryptionUtils::powmodp(12345, 0), 1U);
    EXPECT_EQ(EncryptionUtils::powmodp(0, 0), 1U);
    EXPECT_EQ(EncryptionUtils::powmodp(2, 64), 59U);  // 2^64 = P + 59
    EXPECT_EQ(EncryptionUtils::powmodp(P - 1, 2), 1U);
    // Fermat: a^(P-1) = 1 for a prime modulus.
    EXPECT_EQ(EncryptionUtils::powmodp(5, P - 1), 1U);
}

TEST(EncryptionUtils, BothSidesComputeOneSecret) {
    for (int i = 0; i < 50; ++i) {
        EncryptionContext a;
        EncryptionContext b;
        a.init();
        b.init();
        a.setB(b.getA());
        b.setB(a.getA());
        a.calculateSecret();
        b.calculateSecret();
        ASSERT_EQ(a.getSecret(), b.getSecret());
        EXPECT_EQ(a.getKeyText(), std::to_string(a.getSecret()));
        EXPECT_FALSE(a.getKeyText().empty());
    }
}

TEST(EncryptionUtils, PrivateValuesDoNotFollowTheSeededGenerator) {
    // Two contexts made after the same seed must still differ.
    std::srand(7);
    EncryptionContext a;
    a.init();
    std::srand(7);
    EncryptionContext b;
    b.init();
    EXPECT_NE(a.getA(), b.getA());
}

TEST(EncryptionUtils, XorStreamRunsOnModuloTheKey) {
    const char key[] = "abc";
    char data[10];
    std::memset(data, 0, sizeof(data));
    char out[10];
    int next = EncryptionUtils::XOREncryptWithMalloc(data, sizeof(data), key, 3, out, 2);
    EXPECT_EQ(next, 0);
    const char expected[] = {'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'};
    EXPECT_EQ(0, std::memcmp(out, expected, sizeof(expected)));

    // In place, twice from the same position, gives the bytes back.
    std::string text = "hello stream";
    std::vector<char> buf(text.begin(), text.end());
    int p1 = EncryptionUtils::XOREncryptInPlace(buf.data(), buf.size(), "98765", 5, 4);
    EXPECT_NE(std::string(buf.begin(), buf.end()), text);
    int p2 = EncryptionUtils::XOREncryptInPlace(buf.data(), buf.size(), "98765", 5, 4);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(p1, (4 + 12) % 5);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), text);

    // An empty key passes bytes unchanged instead of dividing by zero.
    char same[3] = {1, 2, 3};
    EXPECT_EQ(EncryptionUtils::XOREncryptInPlace(same, 3, "", 0, 5), 5);
    EXPECT_EQ(same[2], 3);
}

// Both directions keep their own position across headers, payloads and frames.
TEST(EncryptedSocket, StreamPositionsRunOnAcrossFramesInEachDirection) {
    auto pair = nettest::connectedPair();
    ASSERT_TRUE(pair.server);
    EncryptionContext& c = pair.client->getEncryptionContext();
    EncryptionContext& s = pair.server->getEncryptionContext();
    c.init();
    s.init();
    c.setB(s.getA());
    s.setB(c.getA());
    c.calculateSecret();
    s.calculateSecret();
    pair.client->setEncryptionOn(true);
    pair.server->setEncryptionOn(true);

    const size_t keyLength = c.getKeyText().size();
    // Frames of odd sizes so positions wrap at different places.
    std::vector<std::string> payloads = {"a", "bcdefgh", std::string(37, 'x'), "", std::string(101, 'z')};
    size_t total = 0;
    for (const std::string& p : payloads) {
        unsigned char header[4];
        nettest::writeHeader(header, 24, static_cast<uint16_t>(p.size()));
        ASSERT_EQ(pair.client->sendExact(reinterpret_cast<char*>(header), 4), 4);
        if (!p.empty()) {
            ASSERT_EQ(pair.client->sendExact(const_cast<char*>(p.data()), static_cast<int>(p.size())),
                      static_cast<int>(p.size()));
        }
        total += 4 + p.size();
        EXPECT_EQ(c.getSendPosition(), static_cast<int>(total % keyLength));

        char got[4];
        pair.server->readExact(got, 4);
        auto h = rfbClientToServerMsg::fromBytes(got);
        EXPECT_EQ(h.type, 24);
        ASSERT_EQ(h.length, p.size());
        std::string body(h.length, '\0');
        pair.server->readExact(body.data(), h.length);
        EXPECT_EQ(body, p);
        EXPECT_EQ(s.getReceivePosition(), static_cast<int>(total % keyLength));
    }
    // The other direction starts at 0 and is independent.
    EXPECT_EQ(s.getSendPosition(), 0);
    char reply[] = "pong!";
    ASSERT_EQ(pair.server->sendExact(reply, 5), 5);
    char got[6] = {0};
    pair.client->readExact(got, 5);
    EXPECT_STREQ(got, "pong!");
    EXPECT_EQ(s.getSendPosition(), static_cast<int>(5 % keyLength));
    EXPECT_EQ(c.getReceivePosition(), static_cast<int>(5 % keyLength));
}

// Bytes on the wire really are ciphered.
TEST(EncryptedSocket, CiphersOnlyOnceSwitchedOn) {
    auto pair = nettest::connectedPair();
    ASSERT_TRUE(pair.server);
    EncryptionContext& c = pair.client->getEncryptionContext();
    c.init();
    c.setB(EncryptionUtils::powmodp(5, 99));
    c.calculateSecret();
    char plain[] = "0000000000";
    ASSERT_EQ(pair.client->sendExact(plain, 10), 10);
    char got[11] = {0};
    static_cast<Socket*>(pair.server.get())->Socket::readExact(got, 10);
    EXPECT_STREQ(got, "0000000000");
    pair.client->setEncryptionOn(true);
    ASSERT_EQ(pair.client->sendExact(plain, 10), 10);
    static_cast<Socket*>(pair.server.get())->Socket::readExact(got, 10);
    EXPECT_STRNE(got, "0000000000");
}

// A send that does not go out whole leaves the stream position past bytes the peer never got: the
// socket must close rather than carry on out of step.
TEST(EncryptedSocket, PartialSendClosesTheConnection) {
    auto pair = nettest::connectedPair();
    ASSERT_TRUE(pair.server);
    EncryptionContext& c = pair.client->getEncryptionContext();
    c.init();
    c.setB(EncryptionUtils::powmodp(5, 1234));
    c.calculateSecret();
    pair.client->setEncryptionOn(true);
    // The server never reads; once the buffers are full the send blocks until the reset arrives,
    // which the server sends once the first bytes are there.
    std::thread resetter([&] {
        // Ciphering 16 MiB comes first: slow under a sanitizer on a busy machine.
        EXPECT_TRUE(nettest::waitForBytes(pair.server->getDescriptor(), 30000));
        pair.server->markToClose(true);
    });
    std::vector<char> big(16 * 1024 * 1024, 'b');
    int sent = pair.client->sendExact(big.data(), static_cast<int>(big.size()));
    resetter.join();
    EXPECT_LT(sent, static_cast<int>(big.size()));
    EXPECT_TRUE(pair.client->hasError());
    EXPECT_FALSE(pair.client->isConnected());
}
