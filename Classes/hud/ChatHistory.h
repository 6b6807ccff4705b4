#pragma once
// The chat lines of the current game, and the colour each sender's lines are shown in.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Types.h"

// One received chat line. Note the constructor's order: id, name, the two unread fields, text.
class ChatHistoryObject {
public:
    ChatHistoryObject(long senderId, const std::string& name, const std::string& first, const std::string& second,
                      const std::string& text)
        : first(first), second(second), text(text), name(name), senderId(senderId) {}
    ChatHistoryObject(const ChatHistoryObject&) = default;
    ChatHistoryObject& operator=(const ChatHistoryObject&) = default;
    ChatHistoryObject(ChatHistoryObject&&) = default;
    ChatHistoryObject& operator=(ChatHistoryObject&&) = default;

    std::string first;   // not read
    std::string second;  // not read
    std::string text;    // as the session delivered it
    std::string name;    // the sender's display name
    int64_t senderId;    // the session id of the sender's connection
};

// Hands colours out of a palette in the order senders are first seen; an assignment lasts for the
// life of the process, across popups and games.
class UserIDChatColorManager {
public:
    explicit UserIDChatColorManager(const std::vector<eng::Color3B>& palette);
    eng::Color3B getColorForUserID(long id);
    // The colours the chat popup gives it.
    static std::vector<eng::Color3B> chatPalette();
    // Forgets every assignment; for tests.
    static void resetForTests();

private:
    std::vector<eng::Color3B> m_palette;
    static std::map<int64_t, size_t> s_indices;
};
