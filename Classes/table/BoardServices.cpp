/*
 * Holds the one process-wide pointer through which the board reaches popups, bubbles and the
 * tutorial overlay. install swaps the pointer and get reads it on each call, falling back to a
 * static default, so callers need no null check on the result.
 */
#include "Classes/table/BoardServices.h"

#include <atomic>

#include "engine/2d/Layer.h"

namespace {

// An overlay with nothing on it: the tutorial board keeps working without the intro tutorial.
class EmptyTutorialOverlay : public eng::Layer, public ITutorialOverlay {
public:
    static EmptyTutorialOverlay* create() { return eng::createHelper<EmptyTutorialOverlay>(); }
    void enableMoveToNextStepOnTouch() override {}
};

// Emoji ids the bubbles know.
constexpr long kEmojiCount = 12;

class DefaultBoardServices : public IBoardServices {
public:
    void showPlayerProfile(std::shared_ptr<ClientInfo>) override {}
    void showGiftPopup(std::shared_ptr<ClientInfo>) override {}
    bool areGiftsAvailable() override { return false; }
    eng::Node* getGiftAnimatedNode(const std::shared_ptr<InGameGift>&) override { return nullptr; }
    eng::Node* getChatBubble(const eng::Vec2&, const std::string&, const eng::Size&) override { return nullptr; }
    eng::Node* getChatBubbleForEmoji(const eng::Vec2&, long) override { return nullptr; }
    // Valid ids run from 0 to 11; 12 and negative ids are refused.
    bool isEmojiValid(long emojiId) override { return emojiId >= 0 && emojiId < kEmojiCount; }
    eng::Node* createTutorialOverlay(int) override { return EmptyTutorialOverlay::create(); }
};

DefaultBoardServices g_default;
std::atomic<IBoardServices*> g_installed{nullptr};

}  // namespace

IBoardServices* BoardServices::get() {
    // The acquire pairs with the release in install: a thread that sees the new pointer also sees
    // what was written to the object before it was installed.
    IBoardServices* services = g_installed.load(std::memory_order_acquire);
    return services != nullptr ? services : &g_default;
}

void BoardServices::install(IBoardServices* services) { g_installed.store(services, std::memory_order_release); }
