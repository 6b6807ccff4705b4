/*
 * Keeps three containers in step: the ordered map for iteration, a table by session id, and a
 * multimap from user id to session ids. Each table entry remembers the user id it was indexed
 * under, since the record's own field may have changed by the time the index is corrected.
 * Look-ups by user id go through the multimap, then the table.
 */
#include "app_core/server/ServerClientInfoManager.h"

#include <algorithm>

#include "app_core/net/ClientInfo.h"

void ServerClientInfoManager::addNewClient(std::shared_ptr<ClientInfo> client) {
    if (!client) return;
    // Both ids are read before the move below empties client.
    const int64_t sid = client->sid;
    const int64_t userId = client->userId;
    auto [place, added] = m_clients.insert_or_assign(sid, std::move(client));
    if (!added) {
        // Replacing a record keeps its map node, so the stored place stays valid.
        Entry& entry = *m_bySid.find(sid);
        unindexUser(sid, entry.userId);
        entry.record = place->second;
        entry.userId = userId;
    } else {
        m_bySid.insert(sid, Entry{place, place->second, userId});
    }
    m_sidsByUser.emplace(userId, sid);
}

void ServerClientInfoManager::removeClientInfo(long sid) {
    const Entry* found = m_bySid.find(sid);
    if (!found) return;
    // The table entry goes last, because found points into it.
    unindexUser(sid, found->userId);
    m_clients.erase(found->place);
    m_bySid.erase(sid);
}

void ServerClientInfoManager::userIdChanged(long sid) {
    Entry* found = m_bySid.find(sid);
    if (!found) return;
    Entry& entry = *found;
    const int64_t userId = entry.place->second->userId;
    if (userId == entry.userId) return;
    // A record indexed under 0 that now carries 42 loses the pair (0, sid) and gains (42, sid).
    unindexUser(sid, entry.userId);
    entry.userId = userId;
    m_sidsByUser.emplace(userId, sid);
}

void ServerClientInfoManager::unindexUser(int64_t sid, int64_t userId) {
    auto [first, last] = m_sidsByUser.equal_range(userId);
    for (auto it = first; it != last; ++it) {
        // Sessions can share a user id, so the session id picks the pair.
        if (it->second == sid) {
            m_sidsByUser.erase(it);
            return;
        }
    }
}

void ServerClientInfoManager::clear() {
    m_sidsByUser.clear();
    m_bySid.clear();
    m_clients.clear();
}

std::shared_ptr<ClientInfo> ServerClientInfoManager::getClientOfId(long sid) const {
    const Entry* found = m_bySid.find(sid);
    return found ? found->record : nullptr;
}

ClientInfo* ServerClientInfoManager::findClient(int64_t sid) const {
    const Entry* found = m_bySid.find(sid);
    return found ? found->record.get() : nullptr;
}

std::shared_ptr<ClientInfo> ServerClientInfoManager::getClientOfUserId(long userId) const {
    if (userId < 1) return nullptr;
    const auto records = getClientsOfUserId(userId);
    return records.empty() ? nullptr : records.front();
}

std::vector<std::shared_ptr<ClientInfo>> ServerClientInfoManager::getClientsOfUserId(int64_t userId) const {
    std::vector<std::shared_ptr<ClientInfo>> records;
    auto [first, last] = m_sidsByUser.equal_range(userId);
    for (auto it = first; it != last; ++it) {
        const auto& record = m_bySid.find(it->second)->record;
        // Skips a record whose user id changed before userIdChanged was called.
        if (record && record->userId == userId) records.push_back(record);
    }
    // The multimap promises no session order; sorting puts the lowest id in front for
    // getClientOfUserId.
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a->sid < b->sid; });
    return records;
}
