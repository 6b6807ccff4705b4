#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

class ClientInfo;

// The game server's registry of connected players: one record per connection whose handshake
// succeeded, by session id, until the game layer removes it after the connection closed for good.
// Iteration is in ascending session id order (the loop, the pings and the duplicate search rely on
// it). Looking a record up by session id does not walk the ordered map: the loop does it for every
// frame it sends, thousands of times a tick. No lock of its own: every use happens under the server
// lock.
class ServerClientInfoManager {
public:
    using Map = std::map<int64_t, std::shared_ptr<ClientInfo>>;

    // Stores the record under its session id, replacing one stored under the same id.
    void addNewClient(std::shared_ptr<ClientInfo> client);
    void removeClientInfo(long sid);
    std::shared_ptr<ClientInfo> getClientOfId(long sid) const;
    // The first record (lowest session id) whose user id is at least 1 and equals userId.
    std::shared_ptr<ClientInfo> getClientOfUserId(long userId) const;

    // Removes every record.
    void clear();

    const Map& getClients() const { return m_clients; }
    size_t size() const { return m_clients.size(); }

    Map::const_iterator begin() const { return m_clients.begin(); }
    Map::const_iterator end() const { return m_clients.end(); }

private:
    Map m_clients;
    // Each record's place in m_clients; an entry lives exactly as long as its record there.
    std::unordered_map<int64_t, Map::iterator> m_bySid;
};
