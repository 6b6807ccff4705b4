#pragma once

// A small game layer over the server core for the tests: one room (id 1) that every identified
// client joins, broadcasts to the room's clients and removal of closed records.

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "app_core/net/ChatMessages.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/FlatBufferMessageValidator.h"
#include "app_core/net/HandShake.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/RfbMessages.h"
#include "app_core/server/BaseGameServer2.h"
#include "app_core/server/ServerConfig.h"
#include "support/RawGameClient.h"

namespace servertest {

// The settings every core test starts from; tests append lines to change them.
inline std::string baseConfigText() {
    return "main_loop_fps=50\nmax_wait_time_for_opponent=1\nserver_log_level=0\ngame_server_port=0\n"
           "http_listen_port=0\nmax_players_in_room=4\nstarting_room_bots=0\nping_enabled=0\n"
           "enable_http_server=0\nkick_real_players=0\nprotocol_major_version=1\nprotocol_minor_version=2\n"
           "bet_timout=1\nmax_timeouts_to_kick=3\nbots_enabled=true\nmin_players_to_add_bot=1\n"
           "ping_timeout=1000\nping_interval=1000\nstats_server_base_url=http://127.0.0.1:1\n"
           "max_timeout_after_bankrupt=1\n";
}

class TestRoom : public IGameRoom {
public:
    std::vector<std::shared_ptr<ClientInfo>> clients;
    std::vector<std::pair<long, std::string>> chats;
    int gameStateBroadcasts = 0;

    void remove(long sid) {
        std::erase_if(clients, [sid](const auto& c) { return c->sid == sid; });
    }

    std::shared_ptr<ClientInfo> getClientOfId(long sid) const override {
        for (const auto& c : clients)
            if (c->sid == sid) return c;
        return nullptr;
    }
    long getId() const override { return 1; }
    void chatFromClient(long sid, const std::string& text) override { chats.emplace_back(sid, text); }
    void onBuyInFromUser(long, long) override {}
    void setGSBroadCastPending(bool pending) override { gameStateBroadcasts += pending ? 1 : 0; }
    void addClient(std::shared_ptr<ClientInfo> client) { clients.push_back(std::move(client)); }
};

class TestRoomManager : public IRoomManager {
public:
    TestRoom room;
    IGameRoom* getRoomWithId(long roomId) override { return roomId == 1 ? &room : nullptr; }
};

class TestGameServer : public BaseGameServer2 {
public:
    explicit TestGameServer(ServerConfig* config) : BaseGameServer2(config) {
        rooms = std::make_shared<TestRoomManager>();
        m_roomManager = rooms;
    }
    ~TestGameServer() override { shutdown(); }

    std::shared_ptr<TestRoomManager> rooms;
    std::atomic<int> ticks{0};
    // (tick, type) of each message the game layer saw, in order.
    std::vector<std::pair<int, int>> seen;

    std::unique_ptr<FlatBufferMessageValidator> createFlatbufferValidator() override {
        return std::make_unique<FlatBufferMessageValidator>();
    }
    std::string getServerStatus() override {
        std::lock_guard<std::mutex> lock(m_serverLock);
        return "size of roomIdRoomMap=1\nsize of _SIDClientMap=" + std::to_string(m_clientManager->size()) + "\n\n";
    }
    void broadCastBufferInRoom(IGameRoom* room, const char* data, int len) override {
        for (const auto& c : static_cast<TestRoom*>(room)->clients) sendToClientId(c->sid, data, len);
    }
    void periodicCheck() override { ++ticks; }
    void actionOnSocketClose(std::shared_ptr<ClientInfo> client) override {
        m_clientManager->removeClientInfo(client->sid);
        if (client->roomId > 0) rooms->room.remove(client->sid);
    }
    void broadCastGameStateInRoom(IGameRoom*) override {}
    void broadCastClientListInRoom(IGameRoom*) override {}
    void broadCastBankRutpcyNotice(IGameRoom*) override {}

    void onMessageFromClient(std::shared_ptr<ClientInfo> client, IGameRoom* room,
                             std::shared_ptr<EncryptedSocket> socket, const rfbClientToServerMsg& header,
                             const char* payload) override {
        seen.emplace_back(ticks.load(), header.type);
        BaseGameServer2::onMessageFromClient(client, room, socket, header, payload);
        // Every identified client that was neither refused nor merged into an older seat sits in
        // room 1. (Not judged by the socket's state: the client may already have gone again.)
        if (header.type == RfbMsg::kClientIdentity && client->socket == socket && client->reconnectAllowed &&
            client->roomId == -1) {
            client->roomId = 1;
            rooms->room.addClient(client);
        }
    }

    // The listening descriptor, to make accept fail from outside as a broken network would.
    int listeningDescriptor() {
        auto socket = getListenSocket();
        return socket ? socket->getDescriptor() : -1;
    }

    // How many messages of the type the game layer has handled (each whole: the loop holds the
    // lock for the tick).
    size_t handled(int type) {
        std::lock_guard<std::mutex> lock(m_serverLock);
        return static_cast<size_t>(
                std::count_if(seen.begin(), seen.end(), [&](const auto& s) { return s.second == type; }));
    }

    // Runs fn under the server lock (between ticks).
    template <typename Fn>
    auto locked(Fn fn) {
        std::lock_guard<std::mutex> lock(m_serverLock);
        return fn();
    }
};

// Owns the configuration text for the configuration's lifetime, as the app does.
struct ConfigHolder {
    std::string text;
    std::unique_ptr<ServerConfig> config;
    explicit ConfigHolder(const std::string& extra = "") : text(baseConfigText() + extra) {
        config = std::make_unique<ServerConfig>(reinterpret_cast<unsigned char*>(text.data()),
                                                static_cast<unsigned long>(text.size()));
    }
};

using gametest::eventually;
using gametest::Frame;
using gametest::RawClient;

// Waits (bounded) until the loop has run n whole ticks that began after the call: a tick that began
// before it may have read the clock or the sockets from before.
inline bool waitTicks(TestGameServer& server, int n = 1) {
    const int target = server.ticks.load() + n + 1;
    return eventually([&] { return server.ticks.load() >= target; });
}

}  // namespace servertest
