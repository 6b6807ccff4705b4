#pragma once
// What a chat looks like on the board: a speech bubble with a text or an animated emoji beside the
// sender's avatar, which pops up and removes itself after three seconds; the emoji nodes; the
// emoji ids. Engine thread only.
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {
class Node;
}

class ChatUIHelper {
public:
    static constexpr float kBubbleSeconds = 3.f;
    static constexpr int kEmojiCount = 12;

    // A text bubble at the avatar's position (in the caller's layer); the text is shown as it
    // stands, wrapped at the width of dimensions (a height of 0: free).
    static eng::Node* getChatBubble(const eng::Vec2& position, const std::string& text, const eng::Size& dimensions);
    // An emoji bubble; an unknown id shows emoji 1.
    static eng::Node* getChatBubbleForEmoji(const eng::Vec2& position, long id);
    static void addAnimationToChatBubble(eng::Node* bubble);
    static void addAnimationToEmojiBubble(eng::Node* bubble);
    // The emoji of an id, animated after the delay or still.
    static eng::Node* getEmoji(long id, bool animated, float delay);
    static std::string getEmojiLayout(long id);
    static std::vector<long> getAvailableChatEmojiIDs();
    static bool isEmojiValid(long id);
    static std::vector<long> getHappyEmojiIDs() { return {0, 3, 5, 7}; }
    static std::vector<long> getSadEmojiIDs() { return {1, 2, 10}; }
};
