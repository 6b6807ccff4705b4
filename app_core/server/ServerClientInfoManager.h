#pragma once

#include <cstdint>
#include <map>
#include <memory>

class ClientInfo;

// The game server's registry of connected players: one record per connection whose handshake
// succeeded, by session id, until the game layer removes it after the connection closed for good.
// Iteration is in ascending session id order (the loop, the pings and the duplicate search rely on
// it). No lock of its own: every use happens under the server lock.
class ServerClientInfoManager {
public:
    using Map = std::map<int64_t, std::shared_ptr<ClientInfo>>;

    // Stores the record under its session id, replacing one stored under the same id.
    void addNewClient(std::shared_ptr<ClientInfo> client);
    void removeClientInfo(long sid);
    std::shared_ptr<ClientInfo> getClientOfId(long sid) const;
    // The first record (lowest session id) whose user id is at least 1 and equals userId.
    std::shared_ptr<ClientInfo> getClientOfUserId(long userId) const;

    Map& getClients() { return m_clients; }
    const Map& getClients() const { return m_clients; }
    size_t size() const { return m_clients.size(); }

    Map::iterator begin() { return m_clients.begin(); }
    Map::iterator end() { return m_clients.end(); }

private:
    Map m_clients;
};
