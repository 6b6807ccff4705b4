#pragma once
// What the Ludo board screen needs of screens and records that other parts of the app own: the
// player's profile popup, the gift popup and the gift's flying picture, the chat and emoji bubbles,
// and the intro tutorial's overlay for the tutorial board. The app installs the implementation that
// reaches those screens; until then a default stands in that opens nothing, offers no gifts, makes
// no bubble and lays an empty overlay.

#include <memory>
#include <string>

#include "engine/base/Types.h"

class ClientInfo;
class InGameGift;
namespace eng {
class Node;
}

// The tutorial overlay lying over the tutorial board.
class ITutorialOverlay {
public:
    virtual ~ITutorialOverlay() = default;
    // From now on the next touch moves the tutorial on; later calls do nothing.
    virtual void enableMoveToNextStepOnTouch() = 0;
};

class IBoardServices {
public:
    virtual ~IBoardServices() = default;

    // ---- popups (engine thread)
    // The profile popup of a player at the table.
    virtual void showPlayerProfile(std::shared_ptr<ClientInfo> client) = 0;
    virtual void showGiftPopup(std::shared_ptr<ClientInfo> client) = 0;
    // Whether the gift popup has a gift to offer. Without one (the gift list missing or damaged) the
    // avatars' gift buttons show that gifts are unavailable and open nothing, so that no step of a
    // turn waits on a popup with nothing to pick.
    virtual bool areGiftsAvailable() = 0;

    // ---- nodes the board places (engine thread); each may be null, and the board then shows nothing
    // The gift's animated picture, autoreleased.
    virtual eng::Node* getGiftAnimatedNode(const std::shared_ptr<InGameGift>& gift) = 0;
    // A speech bubble pointing at a point of the board, autoreleased.
    virtual eng::Node* getChatBubble(const eng::Vec2& point, const std::string& text, const eng::Size& size) = 0;
    virtual eng::Node* getChatBubbleForEmoji(const eng::Vec2& point, long emojiId) = 0;
    virtual bool isEmojiValid(long emojiId) = 0;
    // The intro tutorial's overlay of a step: a node that is also an ITutorialOverlay, autoreleased.
    virtual eng::Node* createTutorialOverlay(int step) = 0;
};

class BoardServices {
public:
    // The installed services, or the default; never null.
    static IBoardServices* get();
    // Not owned; null brings the default back.
    static void install(IBoardServices* services);
};
