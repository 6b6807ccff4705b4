/*
 * Runs the right-edge column of chat shortcuts with a like button on top, and gives the rest of
 * the HUD interface empty defaults. addChatShortCuts must come first: it builds the buttons, works
 * out the shared resting positions m_shownX and m_hiddenX, and parks the buttons at the hidden
 * one. The slide methods then only move buttons between those two x values and keep each button's
 * own y. One action tag marks slides, so that a new slide can replace a running one.
 */
#include "Classes/hud/BaseHUDLayer.h"

#include "app_core/foundation/LocalizationManager.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"

namespace {

// Marks the slide actions, so that slideIn can stop an earlier slide by tag and leave other
// actions of the button running.
constexpr int kSlideTag = 0x51DE;

eng::ui::Button* makeShortcut(const std::string& title, float fontSize) {
    auto* button = eng::ui::Button::create(BaseHUDLayer::kShortcutImage);
    button->setScale9Enabled(true);
    button->setCapInsets(eng::Rect(20, 20, 10, 10));
    // Has to precede setContentSize: while the widget adapts to its image, the 240 by 50 below
    // would not hold.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(eng::Size(240, 50));
    button->setTitleFontName("csd_resources/fonts/Helvetica.ttf");
    button->setTitleFontSize(fontSize);
    button->setTitleText(title);
    button->setTitleColor(eng::Color3B(0, 255, 146));
    button->setPressedActionEnabled(true);
    button->setZoomScale(-0.2f);
    return button;
}

}  // namespace

bool BaseHUDLayer::init() {
    if (!WzLayer::init()) return false;
    // Update calls are requested only once the base layer has initialised.
    scheduleUpdate();
    return true;
}

void BaseHUDLayer::update(float dt) { WzLayer::update(dt); }

void BaseHUDLayer::onExit() { WzLayer::onExit(); }

void BaseHUDLayer::onRoomRankingMsgFromServer(int, int64_t, int) {}

void BaseHUDLayer::onRoomStatsFromServer(std::shared_ptr<BaseRoomStats>, std::shared_ptr<GameState>,
                                         std::shared_ptr<GameState>) {}

void BaseHUDLayer::addChatShortCuts(int count, float y) {
    const float width = wzui::visibleSize().width;
    for (int i = 0; i < count; ++i) {
        eng::ui::Button* button = makeShortcut("Hello world", 20.f);
        const eng::Size size = button->getContentSize();
        // On a 1000 wide screen a 240 wide button gets x = 1000 - 120 + 10 = 890, so its right end
        // hangs 10 over the edge. The hidden x is 890 + 240 + 10 = 1140, which puts its left end
        // at 1020.
        const float x = width - size.width / 2 + 10.f;
        button->setPosition(x, y);
        button->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { onChatClick(s, t); });
        addChild(button);
        m_chatShortCuts.push_back(button);
        m_shownX = x;
        m_hiddenX = m_shownX + size.width + 10.f;
        // y ends one button height above the last shortcut, which is where the like button goes.
        y += size.height;
    }
    m_likeButton = makeShortcut("  For Winners", 15.f);
    const eng::Size size = m_likeButton->getContentSize();
    m_likeButton->setPosition(width - size.width / 2 + 20.f, y);
    m_likeButton->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { onClickLikeButton(s, t); });
    addChild(m_likeButton);
    // With no shortcut the like button has no column to slide along: it waits just off the right edge.
    if (m_chatShortCuts.empty()) {
        m_shownX = m_likeButton->getPositionX();
        m_hiddenX = m_shownX + size.width + 10.f;
    }
    // With shortcuts present this replaces the x set above, and the like button later slides to
    // the same m_shownX as the column.
    m_likeButton->setPositionX(m_hiddenX);
    if (eng::Sprite* like = wzui::spriteOrPlaceholder(kLikeImage)) {
        const float h = like->getContentSize().height;
        // Scales the picture to 80 percent of the button's height: 50 high gives 40, so a 100 high
        // image is scaled by 0.4. The check avoids dividing by zero for an empty image.
        if (h > 0) like->setScale(0.8f * size.height / h);
        like->setNormalizedPosition(eng::Vec2(0.2f, 0.5f));
        m_likeButton->addChild(like);
    }
    for (eng::ui::Button* button : m_chatShortCuts) button->setPositionX(m_hiddenX);
}

void BaseHUDLayer::onChatClick(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    if (button == nullptr) return;
    // Only the key of the shortcut's text is known here; what it sends belongs to a subclass.
    (void)LocalizationManager::getInstance()->getInverseTranslationFor(button->getTitleText());
}

// A tap sends the like button away at once instead of waiting for the end of its slide-in
// sequence.
void BaseHUDLayer::onClickLikeButton(eng::Ref*, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED) slideOutLikeButton();
}

void BaseHUDLayer::slideIn(eng::Node* button, float delay) {
    // Restarting begins from the hidden position, so a call during a running slide cannot leave
    // two sequences pulling at the same button. The sequence waits, springs in over 1 second,
    // stays 6 seconds and leaves by itself in half a second.
    button->stopActionByTag(kSlideTag);
    button->setPositionX(m_hiddenX);
    const float y = button->getPositionY();
    auto* sequence =
            eng::Sequence::create(eng::DelayTime::create(delay),
                                  eng::EaseElasticOut::create(eng::MoveTo::create(1.f, eng::Vec2(m_shownX, y)), 0.5f),
                                  eng::DelayTime::create(6.f), eng::MoveTo::create(0.5f, eng::Vec2(m_hiddenX, y)));
    sequence->setTag(kSlideTag);
    button->runAction(sequence);
}

void BaseHUDLayer::slideOut(eng::Node* button) {
    // Also drops a slide-in that is still waiting in its delay, which would otherwise bring the
    // button back later.
    button->stopAllActions();
    auto* move = eng::MoveTo::create(0.3f, eng::Vec2(m_hiddenX, button->getPositionY()));
    move->setTag(kSlideTag);
    button->runAction(move);
}

void BaseHUDLayer::slideInChats() {
    for (size_t k = 0; k < m_chatShortCuts.size(); ++k) {
        // Starts are staggered from the bottom up: 2.5 s, 2.7 s, 2.9 s. The like button takes the
        // next step, so after two shortcuts it starts at 2.9 s.
        slideIn(m_chatShortCuts[k], 2.5f + 0.2f * static_cast<float>(k));
    }
}

void BaseHUDLayer::slideOutChats() {
    for (eng::ui::Button* button : m_chatShortCuts) slideOut(button);
}

void BaseHUDLayer::slideInLikeButton() {
    if (m_likeButton) slideIn(m_likeButton, 2.5f + 0.2f * static_cast<float>(m_chatShortCuts.size()));
}

void BaseHUDLayer::slideOutLikeButton() {
    if (m_likeButton) slideOut(m_likeButton);
}
