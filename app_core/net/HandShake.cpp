/*
 * Runs both ends of the connection handshake: a banner swap, an exchange of message 37 that agrees
 * a key, and a closing challenge. The server's rules are a state machine fed with exactly the
 * bytes it asks for, and ServerHandShaker drives it in a blocking loop; the client runs the mirror
 * sequence straight through. Both ends share the frame builder, and each keeps its key state in
 * its socket's EncryptionContext. Order matters: ciphering starts only after the client's second
 * message 37, so the challenge is the first data it covers.
 */
#include "app_core/net/HandShake.h"

#include <flatbuffers/flatbuffers.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "app_core/foundation/Log.h"
#include "app_core/net/FlatBufferMessageValidatorImpl.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/RfbMessages.h"
#include "app_core/net/ServerLog.h"

namespace {

// Versions must stay within 0 to 999: 1 and 2 give "PRO 001.002" and a newline, 4 + 3 + 1 + 3 + 1
// = 12 bytes. Callers compare and send kBannerSize bytes without looking at the string's length.
std::string banner(int major, int minor) {
    char text[32];
    std::snprintf(text, sizeof(text), "PRO %03d.%03d\n", major, minor);
    return std::string(text);
}

// Client lines go to the device log.
void clientLog(const char* text) { Log::device(text); }

// One message 37: its header and its finished payload.
struct HandshakeFrame {
    // The message has to be finished before the header is made, because GetSize() supplies the
    // length field. 1024 is only the starting capacity; the builder grows when needed.
    explicit HandshakeFrame(HandShakeMsg& msg) : builder(1024) {
        msg.serializeToFlatBuffer(builder);
        rfbClientToServerMsg::make(RfbMsg::kHandshake, static_cast<uint16_t>(builder.GetSize())).toBytes(header);
    }
    // Points into the builder's own buffer, so it is valid only while the frame lives.
    char* payload() { return reinterpret_cast<char*>(builder.GetBufferPointer()); }
    int size() const { return static_cast<int>(builder.GetSize()); }

    flatbuffers::FlatBufferBuilder builder;
    char header[rfbClientToServerMsg::kSize];
};

// Sends header and payload of one message 37; headerFailure/payloadFailure name the failing step.
bool sendHandshake(EncryptedSocket& socket, HandShakeMsg& msg, const char* headerFailure, const char* payloadFailure) {
    HandshakeFrame frame(msg);
    // Any count other than the full size is a failure, and the payload is then not attempted.
    if (socket.sendExact(frame.header, rfbClientToServerMsg::kSize) != rfbClientToServerMsg::kSize) {
        if (headerFailure != nullptr) {
            clientLog(headerFailure);
        }
        return false;
    }
    if (socket.sendExact(frame.payload(), frame.size()) != frame.size()) {
        if (payloadFailure != nullptr) {
            clientLog(payloadFailure);
        }
        return false;
    }
    return true;
}

}  // namespace

// ---- HandShakeMsg -------------------------------------------------------------------------------

std::shared_ptr<HandShakeMsg> HandShakeMsg::create(uint64_t publicValue) {
    // Sets the key value alone; the other fields stay zero or false until a setter is called.
    auto msg = std::make_shared<HandShakeMsg>();
    msg->m_publicValue = publicValue;
    return msg;
}

// Every field is a scalar, so nothing has to be built before the table is opened.
void HandShakeMsg::serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& builder) {
    FBSHandshakeMsgBuilder table(builder);
    table.add_public_value(m_publicValue);
    table.add_app_version(m_appVersion);
    table.add_server_id(m_serverId);
    table.add_platform_type(m_platformType);
    table.add_encryption_enabled(m_encryptionEnabled);
    builder.Finish(table.Finish());
}

// A null table leaves the current values as they are. The accessors do no bounds checks, so the
// buffer must have been verified first.
void HandShakeMsg::deserializeFromFlatBuffer(const FBSHandshakeMsg* table) {
    if (table == nullptr) {
        return;
    }
    m_publicValue = table->public_value();
    m_appVersion = table->app_version();
    m_serverId = table->server_id();
    m_platformType = table->platform_type();
    m_encryptionEnabled = table->encryption_enabled();
}

// ---- Server side --------------------------------------------------------------------------------

ServerHandshakeSteps::ServerHandshakeSteps(EncryptedSocket& socket, bool encryptionEnabled,
                                           FlatBufferMessageValidator* validator)
    : m_socket(socket), m_encryptionEnabled(encryptionEnabled), m_validator(validator), m_wanted(kBannerSize) {}

std::string ServerHandshakeSteps::opening() { return banner(1, 1); }

// Copies the payload, checks it and only then reads it; publicValue is written on success alone.
// The copy fits because take() has already refused any header whose length exceeds
// kMaxHandshakePayload.
bool ServerHandshakeSteps::acceptPayload(const char* bytes, uint64_t* publicValue) {
    // 8-byte aligned: the table's 64-bit public value is read in place.
    alignas(8) char payload[RfbMsg::kMaxHandshakePayload + 1];
    std::memcpy(payload, bytes, m_header.length);
    // The validator keeps no state, so a local instance serves when the caller supplied none.
    FlatBufferMessageValidator fallback;
    FlatBufferMessageValidator* validator = m_validator != nullptr ? m_validator : &fallback;
    // The room is null because no seat exists yet; the common checks accept message 37 without
    // one.
    if (!validator->checkMessageValidityForRoom(nullptr, m_header, payload)) {
        return false;
    }
    HandShakeMsg msg;
    msg.deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSHandshakeMsg>(payload));
    *publicValue = msg.getPublicValue();
    return true;
}

// Handles one stage per call and sets m_stage and m_wanted together, since the caller's next read
// depends on both agreeing. A full run goes banner, header, payload, header, payload, challenge,
// asking for 12 bytes first and 5 last. Accepted and Refused end the run, so the caller must not
// call again after them.
ServerHandshakeSteps::Result ServerHandshakeSteps::take(const char* bytes, std::string& reply) {
    EncryptionContext& context = m_socket.getEncryptionContext();
    switch (m_stage) {
        case Stage::Banner:
            // A 1.1 client is finished after the banner: no message 37, key or challenge follows.
            if (std::memcmp(bytes, banner(1, 1).data(), kBannerSize) == 0) {
                return Result::Accepted;
            }
            if (std::memcmp(bytes, banner(1, 2).data(), kBannerSize) != 0) {
                ServerLog::log(LOGLEVEL_DETAIL, "*******Protocol versions are different*********");
                return Result::Refused;
            }
            // Creates the key pair whose public half the answer to the first message carries, so
            // it has to happen before that stage.
            if (m_encryptionEnabled) {
                context.init();
            }
            m_stage = Stage::FirstHeader;
            m_wanted = rfbClientToServerMsg::kSize;
            return Result::More;

        case Stage::FirstHeader:
        case Stage::SecondHeader:
            m_header = rfbClientToServerMsg::fromBytes(bytes);
            // The length is checked before it becomes m_wanted, as it sizes both the caller's next
            // read and the copy in acceptPayload(). Zero passes here; the next call then gets no
            // bytes, and the common checks refuse a table shorter than 4 bytes.
            if (m_header.type != RfbMsg::kHandshake || m_header.length > RfbMsg::kMaxHandshakePayload) {
                return Result::Refused;
            }
            m_stage = m_stage == Stage::FirstHeader ? Stage::FirstPayload : Stage::SecondPayload;
            m_wanted = m_header.length;
            return Result::More;

        case Stage::FirstPayload: {
            uint64_t ignored = 0;  // the client's first message is read and its content not used
            if (!acceptPayload(bytes, &ignored)) {
                return Result::Refused;
            }
            auto answer = HandShakeMsg::create(context.getA());
            // This flag tells the client whether to derive a secret and cipher what follows.
            answer->setEncryptionEnabled(m_encryptionEnabled);
            HandshakeFrame frame(*answer);
            reply.append(frame.header, rfbClientToServerMsg::kSize);
            reply.append(frame.payload(), static_cast<size_t>(frame.size()));
            m_stage = Stage::SecondHeader;
            m_wanted = rfbClientToServerMsg::kSize;
            return Result::More;
        }

        case Stage::SecondPayload: {
            uint64_t peerValue = 0;
            if (!acceptPayload(bytes, &peerValue)) {
                return Result::Refused;
            }
            // setB() supplies the value that calculateSecret() raises to the private power, and
            // the key must exist before ciphering is turned on. The switch belongs here because
            // the next bytes, the challenge, already arrive ciphered.
            if (m_encryptionEnabled) {
                context.setB(peerValue);
                context.calculateSecret();
                m_socket.setEncryptionOn(true);
            }
            m_stage = Stage::Challenge;
            m_wanted = sizeof(kHandshakeChallenge);
            return Result::More;
        }

        case Stage::Challenge:
            // With encryption on, this also tests the key agreement: differing key text would
            // normally decipher to other bytes.
            return std::memcmp(bytes, kHandshakeChallenge, sizeof(kHandshakeChallenge)) == 0 ? Result::Accepted
                                                                                             : Result::Refused;
    }
    // Every case above returns, so this serves only a stage value outside the enum.
    return Result::Refused;
}

ServerHandShaker::ServerHandShaker(std::shared_ptr<EncryptedSocket> socket, bool encryptionEnabled,
                                   FlatBufferMessageValidator* validator)
    : m_socket(std::move(socket)), m_encryptionEnabled(encryptionEnabled), m_validator(validator) {}

bool ServerHandShaker::shakeHands() {
    if (!m_socket) {
        return false;
    }
    const auto sendAll = [this](std::string& bytes) {
        const int size = static_cast<int>(bytes.size());
        return m_socket->sendExact(bytes.data(), size) == size;
    };
    ServerHandshakeSteps steps(*m_socket, m_encryptionEnabled, m_validator);
    std::string out = ServerHandshakeSteps::opening();
    if (!sendAll(out)) {
        return false;
    }
    char bytes[ServerHandshakeSteps::kMaxWanted];
    while (true) {
        m_socket->readExact(bytes, steps.wanted());
        // take() appends to its reply, so an answer already sent must be cleared or it would go
        // out again.
        out.clear();
        const ServerHandshakeSteps::Result result = steps.take(bytes, out);
        if (!out.empty() && !sendAll(out)) {
            return false;
        }
        if (result != ServerHandshakeSteps::Result::More) {
            return result == ServerHandshakeSteps::Result::Accepted;
        }
    }
}

// ---- Client side --------------------------------------------------------------------------------

int shakeHandsWithServer(std::shared_ptr<EncryptedSocket> socket) {
    return shakeHandsWithServer(std::move(socket), ClientHandshakeSettings::fromAppConfig());
}

// A SocketException inside the try ends in the outer handler, which pauses first; a short send or
// a refused reply returns at once.
int shakeHandsWithServer(std::shared_ptr<EncryptedSocket> socket, const ClientHandshakeSettings& settings) {
    if (!socket) {
        return HANDSHAKE_FAILED;
    }
    const std::string ours = banner(settings.majorVersion, settings.minorVersion);
    try {
        char theirs[kBannerSize];
        // Version 1.1 stops at the banners. The client's own goes out before the comparison, so
        // the server receives it even when the versions differ.
        if (settings.minorVersion == 1) {
            try {
                socket->readExact(theirs, kBannerSize);
            } catch (const SocketException&) {
                clientLog("ServerConnection::shakeHandsWithServer() : error while handshake 1");
                // Rethrown so that the outer handler does the pause and returns HANDSHAKE_FAILED.
                throw;
            }
            if (socket->sendExact(const_cast<char*>(ours.data()), kBannerSize) != kBannerSize) {
                clientLog("ServerConnection::shakeHandsWithServer() : error while handshake 2");
                return HANDSHAKE_FAILED;
            }
            if (std::memcmp(theirs, ours.data(), kBannerSize) != 0) {
                clientLog("ServerConnection::shakeHandsWithServer() : error while handshake 2");
                return HANDSHAKE_BANNER_FAILED;
            }
            return HANDSHAKE_SUCCESS;
        }

        socket->readExact(theirs, kBannerSize);
        if (socket->sendExact(const_cast<char*>(ours.data()), kBannerSize) != kBannerSize) {
            clientLog("ServerConnection::shakeHandsWithServer() : error while handshake 2");
            return HANDSHAKE_BANNER_FAILED;
        }
        EncryptionContext& context = socket->getEncryptionContext();
        // Runs before the server's choice on encryption is known, because the first message
        // already carries the public value.
        context.init();
        auto first = HandShakeMsg::create(context.getA());
        first->setServerId(0);
        first->setAppVersion(settings.appVersion);
        first->setPlatformType(0);
        if (!sendHandshake(*socket, *first, "send error while handshake1", "send error while handshake2")) {
            return HANDSHAKE_FAILED;
        }

        char headerBytes[rfbClientToServerMsg::kSize];
        socket->readExact(headerBytes, rfbClientToServerMsg::kSize);
        rfbClientToServerMsg header = rfbClientToServerMsg::fromBytes(headerBytes);
        // Bounds the next read to what the fixed payload array holds.
        if (header.type != RfbMsg::kHandshake || header.length > RfbMsg::kMaxHandshakePayload) {
            return HANDSHAKE_FAILED;
        }
        // 8-byte aligned: the table's 64-bit public value is read in place.
        alignas(8) char payload[RfbMsg::kMaxHandshakePayload + 1];
        socket->readExact(payload, header.length);
        // The server's reply is outside input like any other: read it only once it verifies.
        if (!FlatBufferMessageValidator::checkTable<FBSHandshakeMsg>(payload, header.length)) {
            return HANDSHAKE_FAILED;
        }
        HandShakeMsg reply;
        reply.deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSHandshakeMsg>(payload));
        if (reply.isEncryptionEnabled()) {
            context.setB(reply.getPublicValue());
            context.calculateSecret();
        }

        // Repeats the public value of the first message, as init() is not run again; this is the
        // copy the server computes with.
        auto second = HandShakeMsg::create(context.getA());
        if (!sendHandshake(*socket, *second, "send error while sending handshakemsg3",
                           "send error while sending handshakemsg4")) {
            return HANDSHAKE_FAILED;
        }
        // Must follow the second message: the server starts deciphering only after reading it, so
        // switching earlier would garble that message.
        if (reply.isEncryptionEnabled()) {
            socket->setEncryptionOn(true);
        }
        char challenge[sizeof(kHandshakeChallenge)];
        // sendExact() takes a writable pointer, so the constant is sent from a local copy.
        std::memcpy(challenge, kHandshakeChallenge, sizeof(challenge));
        if (socket->sendExact(challenge, sizeof(challenge)) != static_cast<int>(sizeof(challenge))) {
            clientLog("send error while sending challenge string");
            return HANDSHAKE_FAILED;
        }
        return HANDSHAKE_SUCCESS;
    } catch (const SocketException&) {
        Log::out("ServerConnection:: Got Exception while socket initialization");
        // Blocks the calling thread, for one second by default.
        std::this_thread::sleep_for(std::chrono::milliseconds(settings.failurePauseMillis));
        return HANDSHAKE_FAILED;
    }
}
