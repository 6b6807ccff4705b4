/*
 * Builds the speech bubbles and emoji nodes that show a chat on the board. Both bubble builders
 * pick a side from the sender's position, size a stretchable picture around their content, and
 * hand the result to an animation that ends by removing the bubble. The returned node therefore
 * belongs to the scene once added, and a caller should not keep a bare pointer to it beyond the
 * animation. Emoji ids run from 0 to kEmojiCount - 1, and each id leads to its layout file by
 * name.
 */
#include "Classes/hud/ChatUIHelper.h"

#include "Classes/hud/HudText.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/layout/LayoutLoader.h"

namespace {

constexpr float kEmojiSide = 150.f;
constexpr float kEmojiScale = 0.6f;
// One set of insets serves both bubble pictures, so the two need the same border layout: the
// middle stretches while the corners keep their shape.
const eng::Rect kBubbleInsets(13, 25, 100, 10);

// The bubble picture, anchor and x for a sender at this position: it grows away from the nearer
// screen edge, towards the middle.
struct Side {
    const char* image;
    eng::Vec2 anchor;
    float x;
};

Side sideFor(const eng::Vec2& position) {
    // On a screen 1280 wide, a sender at x 1000 gets a bubble whose right edge is at 950, and one
    // at 200 gets a left edge at 250. A sender exactly in the middle counts as left.
    if (position.x > wzui::visibleSize().width / 2)
        return {"chat/chat_bubble_side1.png", {1.f, 0.f}, position.x - 50.f};
    return {"chat/chat_bubble_side2.png", {0.f, 0.f}, position.x + 50.f};
}

eng::Scale9Sprite* bubbleImage(const Side& side) {
    eng::Scale9Sprite* bubble = eng::Scale9Sprite::create(side.image, kBubbleInsets);
    // An empty sprite stands in for a picture that cannot be loaded, so the callers can still size
    // and fill the bubble.
    if (bubble == nullptr) bubble = eng::Scale9Sprite::create();
    return bubble;
}

}  // namespace

eng::Node* ChatUIHelper::getChatBubble(const eng::Vec2& position, const std::string& sent,
                                       const eng::Size& dimensions) {
    const std::string text = hudtext::repairedUtf8(sent);
    LocalizationManager* localization = LocalizationManager::getInstance();
    eng::Label* label =
            wzui::makeTTFLabel(text, localization->getLocalizedFontFile("csd_resources/fonts/Arimo-Bold.ttf"), 30.f);
    label->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    label->setMaxLineWidth(200.f);
    label->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    label->setTextColor(eng::Color4B::BLACK);
    localization->setFontAndStringForUILabel(label, text);
    label->setTextColor(eng::Color4B::BLACK);
    label->setDimensions(dimensions.width, dimensions.height);

    const Side side = sideFor(position);
    eng::Scale9Sprite* bubble = bubbleImage(side);
    // Measured only after the text, font and dimensions are set, because the bubble is sized from
    // it. A label of 200 by 40 gives a bubble of 248 by 100; the label hangs from its top centre
    // at (124, 80), leaving 24 at each side, 20 above and 40 below.
    const eng::Size textSize = label->getContentSize();
    bubble->setContentSize(eng::Size(textSize.width + 48.f, textSize.height + 60.f));
    bubble->addChild(label);
    bubble->setAnchorPoint(side.anchor);
    bubble->setPosition(side.x, position.y + 50.f);
    const eng::Size size = bubble->getContentSize();
    label->setPosition(size.width / 2, size.height - 20.f);
    addAnimationToChatBubble(bubble);
    return bubble;
}

eng::Node* ChatUIHelper::getChatBubbleForEmoji(const eng::Vec2& position, long id) {
    if (!isEmojiValid(id)) id = 1;
    eng::Node* emoji = getEmoji(id, true, 0.f);
    emoji->setScale(kEmojiScale);
    const Side side = sideFor(position);
    eng::Scale9Sprite* bubble = bubbleImage(side);
    // The emoji is 150 * 0.6 = 90 points a side, so the bubble is 110 by 115. The emoji's centre
    // then lies at (55, 60), with 10 free above it and 15 below.
    bubble->setContentSize(eng::Size(kEmojiSide * kEmojiScale + 20.f, kEmojiSide * kEmojiScale + 25.f));
    bubble->addChild(emoji);
    bubble->setAnchorPoint(side.anchor);
    bubble->setPosition(side.x, position.y + 50.f);
    const eng::Size size = bubble->getContentSize();
    // Placed in points: the normalised position the emoji node brings would centre it instead.
    emoji->setPosition(size.width / 2, size.height - 10.f - kEmojiSide * kEmojiScale * 0.5f);
    addAnimationToChatBubble(bubble);
    return bubble;
}

void ChatUIHelper::addAnimationToChatBubble(eng::Node* bubble) {
    if (bubble == nullptr) return;
    bubble->setScale(0.7f);
    // The scaling lasts the bubble's whole life, so changing kBubbleSeconds also changes the speed
    // of the pop.
    bubble->runAction(eng::Sequence::create(
            eng::EaseElasticOut::create(eng::ScaleTo::create(kBubbleSeconds, 1.f), 0.4f), eng::RemoveSelf::create()));
}

void ChatUIHelper::addAnimationToEmojiBubble(eng::Node* bubble) {
    if (bubble == nullptr) return;
    bubble->setScale(0.7f);
    // Here the pop and the stay are separate steps: 2 seconds of scaling and 3 of waiting, 5 in
    // all before removal.
    bubble->runAction(eng::Sequence::create(eng::EaseElasticOut::create(eng::ScaleTo::create(2.f, 1.f), 0.4f),
                                            eng::DelayTime::create(3.f), eng::RemoveSelf::create()));
}

std::string ChatUIHelper::getEmojiLayout(long id) {
    return "csd_resources/ui/emojicsd/emoji_" + std::to_string(id) + ".csb";
}

eng::Node* ChatUIHelper::getEmoji(long id, bool animated, float delay) {
    const std::string layout = getEmojiLayout(id);
    eng::Node* emoji = wzui::loadLayoutOrPlaceholder(layout);
    // A normalised position centres the emoji in whatever parent it is added to, such as a list
    // button, without knowing that parent's size.
    emoji->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    if (animated) {
        emoji->runAction(
                eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFuncN::create([layout](eng::Node* n) {
                                          // The layout name is captured by value because this runs
                                          // after getEmoji has returned. If no timeline can be
                                          // made, the emoji just stays still.
                                          if (eng::Timeline* timeline = eng::LayoutLoader::createTimeline(layout)) {
                                              n->runAction(timeline);
                                              timeline->play("anim", true);
                                          }
                                      })));
    }
    return emoji;
}

std::vector<long> ChatUIHelper::getAvailableChatEmojiIDs() {
    std::vector<long> ids;
    // Ids are consecutive from 0, and chatpopup::addEmojiButtons relies on that when it tags
    // buttons by index. isEmojiValid uses the same bound.
    for (long id = 0; id < kEmojiCount; ++id) ids.push_back(id);
    return ids;
}

bool ChatUIHelper::isEmojiValid(long id) { return id >= 0 && id < kEmojiCount; }
