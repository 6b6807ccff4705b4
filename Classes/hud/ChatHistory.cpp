/*
 * Gives chat senders palette colours by order of first appearance, through a static map that all
 * managers share.
 */
#include "Classes/hud/ChatHistory.h"

std::map<int64_t, size_t> UserIDChatColorManager::s_indices;

UserIDChatColorManager::UserIDChatColorManager(const std::vector<eng::Color3B>& palette) : m_palette(palette) {
    // Keeps the modulo below from dividing by zero.
    if (m_palette.empty()) m_palette.push_back(eng::Color3B::BLACK);
}

eng::Color3B UserIDChatColorManager::getColorForUserID(long id) {
    auto it = s_indices.find(id);
    // With four colours the fifth new sender gets 4 % 4 = 0, the first colour again.
    if (it == s_indices.end()) it = s_indices.emplace(id, s_indices.size() % m_palette.size()).first;
    // The stored index may come from a manager with a longer palette.
    return m_palette[it->second % m_palette.size()];
}

std::vector<eng::Color3B> UserIDChatColorManager::chatPalette() {
    return {eng::Color3B(0, 0, 0), eng::Color3B(255, 0, 255), eng::Color3B(180, 100, 0), eng::Color3B(0, 150, 0)};
}

void UserIDChatColorManager::resetForTests() { s_indices.clear(); }
