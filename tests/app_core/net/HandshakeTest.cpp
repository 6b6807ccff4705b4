/*
 * Runs the connection handshake over real loopback sockets and checks how each end finishes. The
 * server side runs on its own thread while the test thread plays the client, either through
 * shakeHandsWithServer or by writing the bytes itself; two tests turn this round and script the
 * server instead. With a 1.2 client the order is the server's 12-byte banner, the client's banner,
 * message 37 from the client, the server's 37, a second 37 from the client and then the five
 * challenge bytes.
 */
#include <flatbuffers/flatbuffers.h>
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>

#include "NetTestUtil.h"
#include "app_core/net/HandShake.h"
#include "app_core/net/NetMessages_generated.h"

namespace {

// The server side as the accepting thread runs it: a failure or an exception drops the connection.
std::future<bool> runServer(std::shared_ptr<EncryptedSocket> socket, bool encryption) {
    // The lambda holds its own shared_ptr, so the socket lives as long as the thread needs it. A
    // deferred task would start only at get(), after the client had already begun waiting for the
    // banner, hence launch::async.
    return std::async(std::launch::async, [socket, encryption] {
        FlatBufferMessageValidator validator;
        bool ok = false;
        try {
            ok = ServerHandShaker(socket, encryption, &validator).shakeHands();
        } catch (const SocketException&) {
            ok = false;
        }
        // The close wakes a peer that is still reading; without it the client could wait on a
        // server that has given up.
        if (!ok) {
            socket->Close();
        }
        return ok;
    });
}

ClientHandshakeSettings client(int minor) {
    ClientHandshakeSettings s;
    s.majorVersion = 1;
    s.minorVersion = minor;
    s.appVersion = 1234;
    s.failurePauseMillis = 10;
    return s;
}

void sendRaw(Socket& socket, const void* data, int length) {
    // The qualified name bypasses any override in EncryptedSocket, so these bytes leave as they
    // are even if encryption is on. A failed ASSERT leaves only this helper, not the test that
    // called it.
    ASSERT_EQ(socket.Socket::sendExact(static_cast<char*>(const_cast<void*>(data)), length), length);
}

// Sends one message 37, a four-byte header followed by the FlatBuffer. A claimedLength of 0 means
// the real size; any other value goes into the header and the payload is padded with zeros, or
// cut, to match. With 250, 254 bytes go out, so a refusal cannot come from a missing tail.
void sendHandshake(Socket& socket, uint64_t publicValue, uint16_t claimedLength = 0) {
    flatbuffers::FlatBufferBuilder builder(1024);
    auto msg = HandShakeMsg::create(publicValue);
    msg->serializeToFlatBuffer(builder);
    unsigned char header[4];
    uint16_t length = claimedLength != 0 ? claimedLength : static_cast<uint16_t>(builder.GetSize());
    nettest::writeHeader(header, 37, length);
    sendRaw(socket, header, 4);
    std::string payload(reinterpret_cast<const char*>(builder.GetBufferPointer()), builder.GetSize());
    payload.resize(length, '\0');
    sendRaw(socket, payload.data(), length);
}

}  // namespace

struct MatrixCase {
    int clientMinor;
    bool serverEncryption;
    bool serverResult;
    int clientResult;
    bool encrypted;
    // Last and with a default, so that rows for major version 1 can leave it out.
    int clientMajor = 1;
};

class HandshakeMatrix : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(HandshakeMatrix, EndsWithTheExpectedResult) {
    const MatrixCase c = GetParam();
    auto pair = nettest::connectedPair();
    ASSERT_TRUE(pair.server);
    auto server = runServer(pair.server, c.serverEncryption);
    ClientHandshakeSettings settings = client(c.clientMinor);
    settings.majorVersion = c.clientMajor;
    int result = shakeHandsWithServer(pair.client, settings);
    // get() waits for the server thread to end, so the checks below read pair.server only after
    // that thread has stopped using it.
    bool serverOk = server.get();
    EXPECT_EQ(serverOk, c.serverResult);
    EXPECT_EQ(result, c.clientResult);
    EXPECT_EQ(pair.client->isEncryptionOn(), c.encrypted);
    EXPECT_EQ(pair.server->isEncryptionOn(), c.encrypted);
    if (c.serverResult && c.clientResult == HANDSHAKE_SUCCESS) {
        if (c.encrypted) {
            EXPECT_EQ(pair.client->getEncryptionContext().getSecret(), pair.server->getEncryptionContext().getSecret());
        }
        // A game frame goes through after the handshake, ciphered or not.
        char msg[] = "after-handshake";
        ASSERT_EQ(pair.client->sendExact(msg, 15), 15);
        char got[16] = {0};
        pair.server->readExact(got, 15);
        EXPECT_STREQ(got, "after-handshake");
    }
}

INSTANTIATE_TEST_SUITE_P(
        Versions, HandshakeMatrix,
        ::testing::Values(MatrixCase{1, true, true, HANDSHAKE_SUCCESS, false},  // 1.1: plain, no message 37
                          MatrixCase{1, false, true, HANDSHAKE_SUCCESS, false},
                          MatrixCase{2, true, true, HANDSHAKE_SUCCESS, true},    // 1.2: key agreement, XOR stream
                          MatrixCase{2, false, true, HANDSHAKE_SUCCESS, false},  // 1.2 with the switch off: plain
                          MatrixCase{3, true, false, HANDSHAKE_FAILED, false},   // unknown version: server drops it
                          // A plain client whose banner differs from the server's: both ends refuse it.
                          MatrixCase{1, true, false, HANDSHAKE_BANNER_FAILED, false, 2}),
        [](const ::testing::TestParamInfo<MatrixCase>& p) {
            // Names must be unique within the suite, and the major version is needed for that:
            // minor 1 with the switch on occurs twice, as major1minor1_on and major2minor1_on.
            return "major" + std::to_string(p.param.clientMajor) + "minor" + std::to_string(p.param.clientMinor) +
                   (p.param.serverEncryption ? "_on" : "_off");
        });

// With the switch off the server still answers a 1.2 client with message 37, but with value 0 and
// the flag unset. It then expects the repeated message and a challenge in plain.
TEST(Handshake, ServerReplyWithEncryptionOffCarriesNoPublicValue) {
    auto pair = nettest::connectedPair();
    auto server = runServer(pair.server, false);
    char banner[12];
    pair.client->readExact(banner, 12);
    EXPECT_EQ(std::string(banner, 12), "PRO 001.001\n");
    sendRaw(*pair.client, "PRO 001.002\n", 12);
    sendHandshake(*pair.client, 77);
    char header[4];
    pair.client->readExact(header, 4);
    auto h = rfbClientToServerMsg::fromBytes(header);
    ASSERT_EQ(h.type, 37);
    std::string payload(h.length, '\0');
    pair.client->readExact(payload.data(), h.length);
    auto* reply = flatbuffers::GetRoot<FBSHandshakeMsg>(payload.data());
    EXPECT_EQ(reply->public_value(), 0U);
    EXPECT_FALSE(reply->encryption_enabled());
    sendHandshake(*pair.client, 77);
    sendRaw(*pair.client, kHandshakeChallenge, 5);
    EXPECT_TRUE(server.get());
}

TEST(Handshake, OversizedMessage37FromTheClientFailsTheServer) {
    auto pair = nettest::connectedPair();
    auto server = runServer(pair.server, true);
    char banner[12];
    pair.client->readExact(banner, 12);
    sendRaw(*pair.client, "PRO 001.002\n", 12);
    // 250 is one more than the 249 bytes that the last test in this file allows a message to take.
    sendHandshake(*pair.client, 5, 250);
    EXPECT_FALSE(server.get());
}

TEST(Handshake, OversizedMessage37FromTheServerGivesFour) {
    auto pair = nettest::connectedPair();
    // A scripted server takes the real one's place. It reads the client's banner and message 37 to
    // the end, using the length in the header, before the bad reply goes out.
    auto server = std::async(std::launch::async, [&] {
        sendRaw(*pair.server, "PRO 001.001\n", 12);
        char buf[256];
        pair.server->readExact(buf, 12);
        char header[4];
        pair.server->readExact(header, 4);
        auto h = rfbClientToServerMsg::fromBytes(header);
        pair.server->readExact(buf, h.length);
        sendHandshake(*pair.server, 5, 250);
    });
    EXPECT_EQ(shakeHandsWithServer(pair.client, client(2)), HANDSHAKE_FAILED);
    server.get();
}

TEST(Handshake, ServerReplyThatIsNotATableGivesFour) {
    auto pair = nettest::connectedPair();
    auto server = std::async(std::launch::async, [&] {
        sendRaw(*pair.server, "PRO 001.001\n", 12);
        char buf[256];
        pair.server->readExact(buf, 12);
        char header[4];
        pair.server->readExact(header, 4);
        auto h = rfbClientToServerMsg::fromBytes(header);
        pair.server->readExact(buf, h.length);
        unsigned char bad[4 + 8];
        // The header is truthful here, eight bytes announced and eight sent, so the refusal has to
        // come from checking the content.
        nettest::writeHeader(bad, 37, 8);
        std::memset(bad + 4, 0xFF, 8);  // root offset far outside the payload
        sendRaw(*pair.server, bad, sizeof(bad));
    });
    EXPECT_EQ(shakeHandsWithServer(pair.client, client(2)), HANDSHAKE_FAILED);
    server.get();
}

// The key exchange is carried out in full and only the last step is wrong: once encryption is
// agreed, the server must not accept a plain challenge.
TEST(Handshake, ChallengeSentInPlainWhileEncryptionIsOnFails) {
    auto pair = nettest::connectedPair();
    auto server = runServer(pair.server, true);
    char banner[12];
    pair.client->readExact(banner, 12);
    sendRaw(*pair.client, "PRO 001.002\n", 12);
    EncryptionContext& context = pair.client->getEncryptionContext();
    context.init();
    sendHandshake(*pair.client, context.getA());
    char header[4];
    pair.client->readExact(header, 4);
    auto h = rfbClientToServerMsg::fromBytes(header);
    std::string payload(h.length, '\0');
    pair.client->readExact(payload.data(), h.length);
    sendHandshake(*pair.client, context.getA());
    sendRaw(*pair.client, kHandshakeChallenge, 5);  // not ciphered
    EXPECT_FALSE(server.get());
}

TEST(HandShakeMsg, FieldsAtTheirDefaultsAreLeftOut) {
    flatbuffers::FlatBufferBuilder builder(1024);
    HandShakeMsg::create(0)->serializeToFlatBuffer(builder);
    auto* table = flatbuffers::GetRoot<FBSHandshakeMsg>(builder.GetBufferPointer());
    // The generated class inherits Table privately, so the cast is what makes CheckField
    // reachable. It tells an omitted field from a stored 0, while public_value() would return 0
    // for both.
    EXPECT_FALSE(reinterpret_cast<const flatbuffers::Table*>(table)->CheckField(FBSHandshakeMsg::VT_PUBLIC_VALUE));
    auto msg = HandShakeMsg::create(42);
    msg->setAppVersion(9);
    msg->setEncryptionEnabled(true);
    flatbuffers::FlatBufferBuilder b2(1024);
    msg->serializeToFlatBuffer(b2);
    HandShakeMsg back;
    back.deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSHandshakeMsg>(b2.GetBufferPointer()));
    EXPECT_EQ(back.getPublicValue(), 42U);
    EXPECT_EQ(back.getAppVersion(), 9);
    EXPECT_TRUE(back.isEncryptionEnabled());
    EXPECT_LE(b2.GetSize(), 249U);
}
