/*
 * Starts the engine with a first scene and stores the settings for the next game connection. The
 * getters and setters work on one shared context, so a value stays in force until it is
 * overwritten or clearConnectionContext resets them all. The instance that getInst answers is the
 * one last given to setInstance.
 */
#include "app_core/ui_core/BaseSceneManager.h"

#include "app_core/ui_core/WzLayer.h"
#include "engine/base/Director.h"

namespace {
// Not owned, and null until setInstance is called; constructing a manager does not register it.
BaseSceneManager* g_instance = nullptr;
}

// The toast and popup layers are still null after this, so a subclass has to set them before their
// getters are of use.
BaseSceneManager::BaseSceneManager() {
    m_currentScene = WzScene::create();
    m_connectionContext.setDefaultValues();
    eng::Director::getInstance()->runWithScene(m_currentScene);
}

void BaseSceneManager::setInstance(BaseSceneManager* instance) { g_instance = instance; }
BaseSceneManager* BaseSceneManager::getInst() { return g_instance; }

EConnectionMode BaseSceneManager::getCurrentConnectionMode() { return m_connectionContext.connectionMode; }
EGameId BaseSceneManager::getCurrentGameId() { return m_connectionContext.gameId; }
EGameVariation BaseSceneManager::getCurrentGameVariation() { return m_connectionContext.gameVariation; }
int64_t BaseSceneManager::getPreferredRoomId() { return m_connectionContext.preferredRoomId; }
int64_t BaseSceneManager::getFriendUserIdToJoin() { return m_connectionContext.friendUserIdToJoin; }
int64_t BaseSceneManager::getBuyInAmount() { return m_connectionContext.buyInAmount; }
std::string BaseSceneManager::getCustomTCPServerIP() { return m_connectionContext.customTCPServerIP; }
uint32_t BaseSceneManager::getCustomTCPServerPort() { return m_connectionContext.customTCPServerPort; }
void BaseSceneManager::setCustomTCPServerIP(std::string ip) { m_connectionContext.customTCPServerIP = std::move(ip); }
void BaseSceneManager::setCustomTCPServerPort(uint32_t port) { m_connectionContext.customTCPServerPort = port; }
void BaseSceneManager::setCurrentGameId(EGameId gameId) { m_connectionContext.gameId = gameId; }
void BaseSceneManager::setCurrentGameVariation(EGameVariation variation) {
    m_connectionContext.gameVariation = variation;
}
void BaseSceneManager::setCurrentConnectionMode(EConnectionMode mode) { m_connectionContext.connectionMode = mode; }
void BaseSceneManager::setPreferredRoomId(int64_t roomId) { m_connectionContext.preferredRoomId = roomId; }
void BaseSceneManager::setFriendToJoin(int64_t userId) { m_connectionContext.friendUserIdToJoin = userId; }
void BaseSceneManager::setBuyInAmount(int64_t amount) { m_connectionContext.buyInAmount = amount; }
// Resets the custom server address and port too, not just the game: the ids and the buy-in return
// to -1, the port to 0.
void BaseSceneManager::clearConnectionContext() { m_connectionContext.setDefaultValues(); }
