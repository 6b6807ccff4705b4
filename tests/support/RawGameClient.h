/*
 * Drives a game server over a real loopback socket, so a test can check what the server answers
 * and when it hangs up. A test connects first, since the send and read calls use the socket that
 * connecting creates. Outgoing messages are framed as a four-byte header with type and length,
 * followed by the payload, and incoming bytes are cut into frames by the same header. Waiting
 * calls share one pattern: a fixed deadline, with the remaining time handed to the next lower
 * call. A socket exception while reading is remembered in a flag, which tells a lost connection
 * from a mere time-out.
 */
#pragma once
// A raw game-protocol client over loopback for the server tests: it speaks the handshake and frames
// and sends what a test tells it to, honest or not.

#include <poll.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "app_core/net/ChatMessages.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/HandShake.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/RfbMessages.h"

namespace gametest {

// One received message with its header already taken off. The payload stays empty when the header
// gives a length of zero.
struct Frame {
    uint16_t type = 0;
    std::vector<char> payload;
};

// A raw game-protocol client over loopback.
class RawClient {
public:
    // Connects and shakes hands with protocol version 1.minorVersion.
    bool connect(int port, int appVersion = 400, int minorVersion = 2) {
        socket = std::make_shared<EncryptedSocket>();
        if (!socket->Create() || !socket->Connect("127.0.0.1", port)) return false;
        ClientHandshakeSettings settings;
        settings.majorVersion = 1;
        settings.minorVersion = minorVersion;
        settings.appVersion = appVersion;
        settings.failurePauseMillis = 0;
        return shakeHandsWithServer(socket, settings) == HANDSHAKE_SUCCESS;
    }
    ~RawClient() {
        // The socket is still null when connect was not called, hence the test before use.
        if (socket) socket->markToClose(false);
    }

    // Header and payload are joined and handed over in one sendExact call, and the result is true
    // only if the whole frame was taken. The length field has 16 bits, so len must not exceed
    // 65535. With len 0 the payload pointer is not touched and just the four header bytes go out.
    bool send(uint16_t type, const void* payload, int len) {
        char header[4];
        rfbClientToServerMsg::make(type, static_cast<uint16_t>(len)).toBytes(header);
        std::vector<char> frame(header, header + 4);
        if (len > 0)
            frame.insert(frame.end(), static_cast<const char*>(payload), static_cast<const char*>(payload) + len);
        return socket->sendExact(frame.data(), static_cast<int>(frame.size())) == static_cast<int>(frame.size());
    }
    bool send(uint16_t type, flatbuffers::FlatBufferBuilder& fbb) {
        return send(type, fbb.GetBufferPointer(), static_cast<int>(fbb.GetSize()));
    }

    bool sendIdentity(int64_t userId, int64_t money, const std::string& name, bool reconnecting = false,
                      int appVersion = 400) {
        ClientInfo info;
        info.userId = userId;
        info.money = money;
        info.name = name;
        info.reconnecting = reconnecting;
        info.appVersion = appVersion;
        return sendIdentity(info);
    }
    // The record as message 12 carries it (the full form).
    bool sendIdentity(ClientInfo& info) {
        // The same flag, true, must go to the sizing and to the writing call, so that the buffer
        // fits the form being written. The length sent is the one the writing call returns.
        std::vector<char> buf(static_cast<size_t>(info.serializedSize(true)));
        const int len = info.serializeToBuffer(buf.data(), true);
        return send(RfbMsg::kClientIdentity, buf.data(), len);
    }
    bool sendChat(int64_t sender, const std::string& text) {
        flatbuffers::FlatBufferBuilder fbb(1024);
        ChatMessage::create(text, sender, -1)->serializeToFlatBuffer(fbb);
        return send(RfbMsg::kChat, fbb);
    }

    // The next frame within timeoutMs, skipping pings; nothing on time-out or close.
    std::optional<Frame> read(int timeoutMs = 5000) {
        // The deadline is fixed once, so skipped pings don't prolong the wait: with 5000 ms and a
        // ping arriving after 3000 ms, the next poll waits at most 2000 ms.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{socket->getDescriptor(), POLLIN, 0};
            // Poll gives 0 on time-out and a negative value on error. Both return nothing and
            // leave closedSeen as it was.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            try {
                char header[4];
                socket->readExact(header, 4);
                Frame f;
                const auto h = rfbClientToServerMsg::fromBytes(header);
                f.type = h.type;
                f.payload.resize(h.length);
                if (h.length) socket->readExact(f.payload.data(), h.length);
                // Pings are dropped only after their payload has been read, so the stream stands
                // at the next header. A test that wants to see pings sets skipPings to false.
                if (f.type == RfbMsg::kPing && skipPings) continue;
                return f;
            } catch (const SocketException&) {
                // Stays set from here on, so waitClosed can report an end that an earlier read ran
                // into.
                closedSeen = true;
                return std::nullopt;
            }
        }
    }
    // The next frame of a type, skipping others.
    std::optional<Frame> readType(uint16_t type, int timeoutMs = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            auto f = read(static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                            .count()));
            if (!f) return std::nullopt;
            // Frames of other types met on the way are discarded, so a test must ask for types in
            // the order in which they arrive.
            if (f->type == type) return f;
        }
        return std::nullopt;
    }
    // True when the server ends the connection within timeoutMs.
    bool waitClosed(int timeoutMs = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!closedSeen && std::chrono::steady_clock::now() < deadline) {
            // Frames that arrive before the end are read and thrown away, because the end of the
            // connection shows up only once the data ahead of it is consumed.
            read(static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                            .count()));
        }
        return closedSeen;
    }

    // The session id the server echoed in message 12.
    int64_t identitySid(const Frame& f) const { return flatbuffers::GetRoot<FBSClientInfo>(f.payload.data())->sid(); }

    std::shared_ptr<EncryptedSocket> socket;
    bool closedSeen = false;
    bool skipPings = true;
};

// Polls cond every few milliseconds until it holds or timeoutMs passes.
template <typename Cond>
bool eventually(Cond cond, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last check after the deadline, so the condition is tested at least once even with a
    // timeout of 0.
    return cond();
}

}  // namespace gametest
