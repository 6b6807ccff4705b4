#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app_core/server/FlatIdMap.h"

class ClientInfo;

// The game server's registry of connected players: one record per connection whose handshake
// succeeded, by session id, until the game layer removes it after the connection closed for good.
// Iteration is in ascending session id order (the loop, the pings and the duplicate search rely on
// it). Looking a record up by session id or by user id does not walk the ordered map: the loop
// does the first for every frame it sends, thousands of times a tick, and every player naming
// itself does the second. No lock of its own: every use happens under the server lock.
class ServerClientInfoManager {
public:
    using Map = std::map<int64_t, std::shared_ptr<ClientInfo>>;

    // Stores the record under its session id, replacing one stored under the same id.
    void addNewClient(std::shared_ptr<ClientInfo> client);
    void removeClientInfo(long sid);
    // A registered record's user id was set or changed: it is found under the new one.
    void userIdChanged(long sid);
    std::shared_ptr<ClientInfo> getClientOfId(long sid) const;
    // The same record without a share in it, for a use that ends before the registry changes
    // (a send): null when none.
    ClientInfo* findClient(int64_t sid) const;
    // The first record (lowest session id) whose user id is at least 1 and equals userId.
    std::shared_ptr<ClientInfo> getClientOfUserId(long userId) const;
    // Every record with that user id, in ascending session id.
    std::vector<std::shared_ptr<ClientInfo>> getClientsOfUserId(int64_t userId) const;

    // Removes every record.
    void clear();

    const Map& getClients() const { return m_clients; }
    size_t size() const { return m_clients.size(); }

    Map::const_iterator begin() const { return m_clients.begin(); }
    Map::const_iterator end() const { return m_clients.end(); }

private:
    void unindexUser(int64_t sid, int64_t userId);

    Map m_clients;
    // Each record's place in m_clients and the user id it is indexed under; an entry lives exactly
    // as long as its record there.
    struct Entry {
        Map::iterator place;
        // The record itself too: a look-up then reads one slot of the table, not the map's node.
        std::shared_ptr<ClientInfo> record;
        int64_t userId = 0;
    };
    FlatIdMap<Entry> m_bySid;
    std::unordered_multimap<int64_t, int64_t> m_sidsByUser;  // user id -> session id
};
