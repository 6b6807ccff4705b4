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

std::string banner(int major, int minor) {
    char text[32];
    std::snprintf(text, sizeof(text), "PRO %03d.%03d\n", major, minor);
    return std::string(text);
}

// Client lines go to the device log.
void clientLog(const char* text) { Log::device(text); }

// Sends header and payload of one message 37; headerFailure/payloadFailure name the failing step.
bool sendHandshake(EncryptedSocket& socket, HandShakeMsg& msg, const char* headerFailure, const char* payloadFailure) {
    flatbuffers::FlatBufferBuilder builder(1024);
    msg.serializeToFlatBuffer(builder);
    unsigned char header[rfbClientToServerMsg::kSize];
    rfbClientToServerMsg::make(RfbMsg::kHandshake, static_cast<uint16_t>(builder.GetSize())).toBytes(header);
    if (socket.sendExact(reinterpret_cast<char*>(header), rfbClientToServerMsg::kSize) != rfbClientToServerMsg::kSize) {
        if (headerFailure != nullptr) {
            clientLog(headerFailure);
        }
        return false;
    }
    int size = static_cast<int>(builder.GetSize());
    if (socket.sendExact(reinterpret_cast<char*>(builder.GetBufferPointer()), size) != size) {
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
    auto msg = std::make_shared<HandShakeMsg>();
    msg->m_publicValue = publicValue;
    return msg;
}

void HandShakeMsg::serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& builder) {
    FBSHandshakeMsgBuilder table(builder);
    table.add_public_value(m_publicValue);
    table.add_app_version(m_appVersion);
    table.add_server_id(m_serverId);
    table.add_platform_type(m_platformType);
    table.add_encryption_enabled(m_encryptionEnabled);
    builder.Finish(table.Finish());
}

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

ServerHandShaker::ServerHandShaker(std::shared_ptr<EncryptedSocket> socket, bool encryptionEnabled,
                                   FlatBufferMessageValidator* validator)
    : m_socket(std::move(socket)), m_encryptionEnabled(encryptionEnabled), m_validator(validator) {}

bool ServerHandShaker::readHandshakeMessage(uint64_t* publicValue) {
    char headerBytes[rfbClientToServerMsg::kSize];
    m_socket->readExact(headerBytes, rfbClientToServerMsg::kSize);
    rfbClientToServerMsg header = rfbClientToServerMsg::fromBytes(headerBytes);
    if (header.type != RfbMsg::kHandshake || header.length > RfbMsg::kMaxHandshakePayload) {
        return false;
    }
    // 8-byte aligned: the table's 64-bit public value is read in place.
    alignas(8) char payload[RfbMsg::kMaxHandshakePayload + 1];
    m_socket->readExact(payload, header.length);
    FlatBufferMessageValidator fallback;
    FlatBufferMessageValidator* validator = m_validator != nullptr ? m_validator : &fallback;
    if (!validator->checkMessageValidityForRoom(nullptr, header, payload)) {
        return false;
    }
    HandShakeMsg msg;
    msg.deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSHandshakeMsg>(payload));
    *publicValue = msg.getPublicValue();
    return true;
}

bool ServerHandShaker::shakeHands() {
    if (!m_socket) {
        return false;
    }
    const std::string ours = banner(1, 1);
    if (m_socket->sendExact(const_cast<char*>(ours.data()), kBannerSize) != kBannerSize) {
        return false;
    }
    char theirs[kBannerSize];
    m_socket->readExact(theirs, kBannerSize);
    if (std::memcmp(theirs, ours.data(), kBannerSize) == 0) {
        return true;
    }
    if (std::memcmp(theirs, banner(1, 2).data(), kBannerSize) != 0) {
        ServerLog::log(LOGLEVEL_DETAIL, "*******Protocol versions are different*********");
        return false;
    }
    EncryptionContext& context = m_socket->getEncryptionContext();
    if (m_encryptionEnabled) {
        context.init();
    }
    uint64_t ignored = 0;
    if (!readHandshakeMessage(&ignored)) {
        return false;
    }
    auto reply = HandShakeMsg::create(context.getA());
    reply->setEncryptionEnabled(m_encryptionEnabled);
    if (!sendHandshake(*m_socket, *reply, nullptr, nullptr)) {
        return false;
    }
    uint64_t peerValue = 0;
    if (!readHandshakeMessage(&peerValue)) {
        return false;
    }
    if (m_encryptionEnabled) {
        context.setB(peerValue);
        context.calculateSecret();
        m_socket->setEncryptionOn(true);
    }
    char challenge[sizeof(kHandshakeChallenge)];
    m_socket->readExact(challenge, sizeof(challenge));
    return std::memcmp(challenge, kHandshakeChallenge, sizeof(challenge)) == 0;
}

// ---- Client side --------------------------------------------------------------------------------

int shakeHandsWithServer(std::shared_ptr<EncryptedSocket> socket) {
    return shakeHandsWithServer(std::move(socket), ClientHandshakeSettings::fromAppConfig());
}

int shakeHandsWithServer(std::shared_ptr<EncryptedSocket> socket, const ClientHandshakeSettings& settings) {
    if (!socket) {
        return HANDSHAKE_FAILED;
    }
    const std::string ours = banner(settings.majorVersion, settings.minorVersion);
    try {
        char theirs[kBannerSize];
        if (settings.minorVersion == 1) {
            try {
                socket->readExact(theirs, kBannerSize);
            } catch (const SocketException&) {
                clientLog("ServerConnection::shakeHandsWithServer() : error while handshake 1");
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

        auto second = HandShakeMsg::create(context.getA());
        if (!sendHandshake(*socket, *second, "send error while sending handshakemsg3",
                           "send error while sending handshakemsg4")) {
            return HANDSHAKE_FAILED;
        }
        if (reply.isEncryptionEnabled()) {
            socket->setEncryptionOn(true);
        }
        char challenge[sizeof(kHandshakeChallenge)];
        std::memcpy(challenge, kHandshakeChallenge, sizeof(challenge));
        if (socket->sendExact(challenge, sizeof(challenge)) != static_cast<int>(sizeof(challenge))) {
            clientLog("send error while sending challenge string");
            return HANDSHAKE_FAILED;
        }
        return HANDSHAKE_SUCCESS;
    } catch (const SocketException&) {
        Log::out("ServerConnection:: Got Exception while socket initialization");
        std::this_thread::sleep_for(std::chrono::milliseconds(settings.failurePauseMillis));
        return HANDSHAKE_FAILED;
    }
}
