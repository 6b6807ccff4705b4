#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/FlatBufferMessageValidator.h"
#include "app_core/net/RfbMessages.h"

namespace flatbuffers {
class FlatBufferBuilder;
}
struct FBSHandshakeMsg;

// Payload of message 37: one side's key-agreement value and a few facts about the client.
class HandShakeMsg {
public:
    static std::shared_ptr<HandShakeMsg> create(uint64_t publicValue);

    void setAppVersion(int32_t value) { m_appVersion = value; }
    void setServerId(int32_t value) { m_serverId = value; }
    void setPlatformType(int32_t value) { m_platformType = value; }
    void setEncryptionEnabled(bool value) { m_encryptionEnabled = value; }

    uint64_t getPublicValue() const { return m_publicValue; }
    int32_t getAppVersion() const { return m_appVersion; }
    int32_t getServerId() const { return m_serverId; }
    int32_t getPlatformType() const { return m_platformType; }
    bool isEncryptionEnabled() const { return m_encryptionEnabled; }

    // Builds and finishes the table as the buffer's root.
    void serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& builder);
    void deserializeFromFlatBuffer(const FBSHandshakeMsg* table);

private:
    uint64_t m_publicValue = 0;
    int32_t m_appVersion = 0;
    int32_t m_serverId = 0;
    int32_t m_platformType = 0;
    bool m_encryptionEnabled = false;
};

// The five bytes a client sends right after the key agreement; the server compares all of them.
// A protocol constant both ends must speak, not a secret: with encryption off it travels in plain.
inline constexpr char kHandshakeChallenge[5] = {'L', 'U', 'D', 'O', '5'};

// Version banners: "PRO %03d.%03d\n", exactly 12 bytes.
inline constexpr int kBannerSize = 12;

// The server's side of the handshake as steps over bytes: what to send, and how many bytes the next
// step reads. A blocking caller (ServerHandShaker) and an event loop (the game server's I/O threads)
// run the same rules with it.
class ServerHandshakeSteps {
public:
    enum class Result {
        More,
        Accepted,
        Refused
    };

    ServerHandshakeSteps(EncryptedSocket& socket, bool encryptionEnabled, FlatBufferMessageValidator* validator);
    // The banner, sent before anything is read.
    static std::string opening();
    // How many bytes the next step reads (at most kMaxWanted; 0 for an empty payload).
    int wanted() const { return m_wanted; }
    // Takes exactly wanted() bytes as they came in, deciphered when the socket's encryption is on
    // (the steps switch it on before the challenge). Appends what must be sent next to reply.
    Result take(const char* bytes, std::string& reply);

    static constexpr int kMaxWanted = 256;

private:
    enum class Stage {
        Banner,
        FirstHeader,
        FirstPayload,
        SecondHeader,
        SecondPayload,
        Challenge
    };
    bool acceptPayload(const char* bytes, uint64_t* publicValue);

    EncryptedSocket& m_socket;
    bool m_encryptionEnabled;
    FlatBufferMessageValidator* m_validator;
    Stage m_stage = Stage::Banner;
    int m_wanted;
    rfbClientToServerMsg m_header;
};

// Server side of the handshake on a blocking socket.
class ServerHandShaker {
public:
    ServerHandShaker(std::shared_ptr<EncryptedSocket> socket, bool encryptionEnabled,
                     FlatBufferMessageValidator* validator);
    // True when the connection may continue. A receive failure raises SocketException to the caller.
    bool shakeHands();

private:
    std::shared_ptr<EncryptedSocket> m_socket;
    bool m_encryptionEnabled;
    FlatBufferMessageValidator* m_validator;
};

// Results of the client handshake.
enum EHandshakeResult : int {
    HANDSHAKE_BANNER_FAILED = 2,  // banner exchange failed or versions differ
    HANDSHAKE_SUCCESS = 3,
    HANDSHAKE_FAILED = 4,
};

// What the client side says about itself; normally read from the app configuration.
struct ClientHandshakeSettings {
    int majorVersion = 1;
    int minorVersion = 2;
    int appVersion = 0;
    // Pause after a socket failure before reporting it, so a retry does not hammer a sick server.
    int failurePauseMillis = 1000;

    static ClientHandshakeSettings fromAppConfig();
};

// Client side: 3 success, 4 handshake failed, 2 banner exchange failed or version mismatch.
int shakeHandsWithServer(std::shared_ptr<EncryptedSocket> socket);
int shakeHandsWithServer(std::shared_ptr<EncryptedSocket> socket, const ClientHandshakeSettings& settings);
