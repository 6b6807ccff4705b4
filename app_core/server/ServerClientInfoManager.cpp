#include "app_core/server/ServerClientInfoManager.h"

#include "app_core/net/ClientInfo.h"

void ServerClientInfoManager::addNewClient(std::shared_ptr<ClientInfo> client) {
    if (!client) return;
    const int64_t sid = client->sid;
    auto [it, added] = m_clients.insert_or_assign(sid, std::move(client));
    if (added) m_bySid.emplace(sid, it);
}

void ServerClientInfoManager::removeClientInfo(long sid) {
    auto found = m_bySid.find(sid);
    if (found == m_bySid.end()) return;
    m_clients.erase(found->second);
    m_bySid.erase(found);
}

void ServerClientInfoManager::clear() {
    m_bySid.clear();
    m_clients.clear();
}

std::shared_ptr<ClientInfo> ServerClientInfoManager::getClientOfId(long sid) const {
    auto found = m_bySid.find(sid);
    return found == m_bySid.end() ? nullptr : found->second->second;
}

std::shared_ptr<ClientInfo> ServerClientInfoManager::getClientOfUserId(long userId) const {
    if (userId < 1) return nullptr;
    for (const auto& [sid, client] : m_clients) {
        if (client && client->userId == userId) return client;
    }
    return nullptr;
}
