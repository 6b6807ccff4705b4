#include "app_core/server/ServerClientInfoManager.h"

#include "app_core/net/ClientInfo.h"

void ServerClientInfoManager::addNewClient(std::shared_ptr<ClientInfo> client) {
    if (!client) return;
    const int64_t sid = client->sid;
    clients[sid] = std::move(client);
}

void ServerClientInfoManager::removeClientInfo(long sid) { clients.erase(sid); }

std::shared_ptr<ClientInfo> ServerClientInfoManager::getClientOfId(long sid) const {
    auto it = clients.find(sid);
    return it == clients.end() ? nullptr : it->second;
}

std::shared_ptr<ClientInfo> ServerClientInfoManager::getClientOfUserId(long userId) const {
    if (userId < 1) return nullptr;
    for (const auto& [sid, client] : clients) {
        if (client && client->userId == userId) return client;
    }
    return nullptr;
}
