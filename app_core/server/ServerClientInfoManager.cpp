#include "app_core/server/ServerClientInfoManager.h"

#include "app_core/net/ClientInfo.h"

void ServerClientInfoManager::addNewClient(std::shared_ptr<ClientInfo> client) {
    if (!client) return;
    const int64_t sid = client->sid;
    m_clients[sid] = std::move(client);
}

void ServerClientInfoManager::removeClientInfo(long sid) { m_clients.erase(sid); }

std::shared_ptr<ClientInfo> ServerClientInfoManager::getClientOfId(long sid) const {
    auto it = m_clients.find(sid);
    return it == m_clients.end() ? nullptr : it->second;
}

std::shared_ptr<ClientInfo> ServerClientInfoManager::getClientOfUserId(long userId) const {
    if (userId < 1) return nullptr;
    for (const auto& [sid, client] : m_clients) {
        if (client && client->userId == userId) return client;
    }
    return nullptr;
}
