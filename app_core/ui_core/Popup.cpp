/*
 * Builds a dialog out of a dimming layer, a picture and, on the picture, a close button and a
 * title, and carries out its deferred closing. The close button and the back key lead to close(),
 * which sets m_markedToClose; update() finds the mark and calls stash(), which goes through
 * PopupManager if there is one. The protected flags are read during set-up, so a subclass sets
 * them before init(). Helpers for colours and decorations do nothing when the node they need is
 * absent.
 */
#include "app_core/ui_core/Popup.h"

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzSprite.h"
#include "app_core/ui_core/WzUI.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/base/Log.h"

// ---------------------------------------------------------------- TouchEatingLayer

TouchEatingLayer* TouchEatingLayer::create(const eng::Color4B& color, float width, float height) {
    auto* layer = new (std::nothrow) TouchEatingLayer();
    if (layer != nullptr && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool TouchEatingLayer::onTouchBegan(eng::Touch*, eng::Event*) {
    eng::log("TouchEatingLayer: touch began");
    return isSwallowsTouches();
}

void TouchEatingLayer::onTouchMoved(eng::Touch*, eng::Event*) {}

void TouchEatingLayer::onTouchEnded(eng::Touch*, eng::Event*) {
    if (m_touchEndCallback) m_touchEndCallback();
}

void TouchEatingLayer::onTouchCancelled(eng::Touch*, eng::Event*) {}

// ---------------------------------------------------------------- Popup

bool Popup::init() {
    if (!initWithBG(kDefaultBackground, m_withCloseButton, " ")) return false;
    setKeyboardEnabled(true);
    m_markedToClose = false;
    return true;
}

bool Popup::initWithBG(const char* backgroundFile, bool withCloseButton, const std::string& title) {
    if (!WzLayer::init()) return false;
    const eng::Size screen = wzui::visibleSize();
    // Twice the visible size in both directions: 1280 by 720 gives 2560 by 1440, which covers the
    // screen even with the layer's middle on one of its corners.
    m_bgLayer = TouchEatingLayer::create(eng::Color4B(0, 0, 0, wzui::config().popupDimOpacity), screen.width * 2,
                                         screen.height * 2);
    if (m_bgLayer == nullptr) return false;
    m_bgLayer->setIgnoreAnchorPointForPosition(false);
    m_bgLayer->setTouchEnabled(true);
    m_bgLayer->setTouchEndCallback([this] { onBackGroundLayerTouchEnded(); });
    addChild(m_bgLayer);

    // Without the picture there is no close button or title either, since both are its children,
    // and getPopUpSize() answers zero.
    if (m_withBackgroundImage) {
        m_bgImage = WzSprite::create(backgroundFile != nullptr ? backgroundFile : kDefaultBackground);
        if (m_bgImage == nullptr) {
            eng::log("Popup: background %s is missing; showing a stand-in", backgroundFile);
            m_bgImage = WzSprite::createPlaceholder(eng::Size(600, 400));
        }
        // getPopUpPosition() is virtual and runs during set-up, so an override can't rely on
        // fields its subclass fills in later.
        m_bgImage->setPosition(getPopUpPosition());
        addChild(m_bgImage);
        setContentSize(m_bgImage->getContentSize());
    }
    if (withCloseButton && m_bgImage != nullptr) {
        const eng::Size b = m_bgImage->getContentSize();
        m_closeButton = WzUI::getButton("csd_resources/ui/popup/close_button.png");
        m_closeButton->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
        m_closeButton->setScale(0.9f);
        const eng::Size c = m_closeButton->getContentSize();
        const float s = m_closeButton->getScale();
        // Tucks the button into the top right corner. With a 600 by 400 panel and a 100 by 100
        // button at scale 0.9, its position is (550.5, 349.6).
        m_closeButton->setPosition(b.width - 0.55f * c.width * s, b.height - 0.56f * c.height * s);
        m_bgImage->addChild(m_closeButton);
        m_closeButton->setVisible(true);

        std::string font = "csd_resources/fonts/Roboto-Bold.ttf";
        if (m_localizedTitleFont) font = LocalizationManager::getInstance()->getLocalizedFontFile(font);
        m_titleLabel = wzui::makeTTFLabel(title, font, wzui::config().getAbsoluteFontSize(FontSize::LARGE) * 1.2f);
        m_titleLabel->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::TOP);
        m_titleLabel->setTextColor(eng::Color4B(27, 35, 64, 255));  // ink on the gold header
        // Texts are sized for the screen, the panel is a picture: a long title is drawn smaller so
        // that it stays within the panel's rim.
        const float room = b.width - 2.f * kTitleMargin;
        const float wide = m_titleLabel->getContentSize().width;
        // On a panel 600 wide the room is 600 - 48 = 552, so a title 690 wide is drawn at scale
        // 0.8; a title that fits keeps its size.
        if (wide > room && room > 0.f) m_titleLabel->setScale(room / wide);
        m_titleLabel->setPosition(b.width * 0.5f, b.height - 0.5f * m_titleLabel->getContentSize().height - 15.f);
        m_bgImage->addChild(m_titleLabel);
        // The panel's own opacity no longer passes to its children, so fading the picture leaves
        // the button and title as they are.
        m_bgImage->setCascadeOpacityEnabled(false);
    }
    if (m_bgImage != nullptr) addPopAnimation(m_bgImage, 0);
    // close() depends on this: the mark is read in update(), so without the schedule the popup
    // would stay open.
    scheduleUpdate();
    setKeyboardEnabled(true);
    return true;
}

void Popup::onEnter() {
    if (m_bgLayer != nullptr) {
        // Switches swallowing back on at each entry, so setBGLayerSwallowTouches(false) lasts only
        // if it is called after the popup has entered.
        m_bgLayer->setTouchEnabled(true);
        m_bgLayer->setSwallowsTouches(true);
    }
    WzLayer::onEnter();
}

void Popup::update(float dt) {
    WzLayer::update(dt);
    if (m_markedToClose) {
        // Cleared before leaving, so that the same popup can be shown again without closing on its
        // first frame.
        m_markedToClose = false;
        stash();
    }
}

void Popup::stash() {
    if (PopupManager* manager = PopupManager::getInstance()) {
        manager->removePopup(this);
    } else {
        removeFromParentAndCleanup(false);
    }
}

void Popup::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    eng::log("Popup:: Keyboard Pressed");
    if (key != eng::KeyCode::KEY_BACK) return;
    // Keeps the key from listeners further down, so that one press of back is answered by one
    // popup.
    event->stopPropagation();
    closeOnBackButton();
}

void Popup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED) return;
    WzLayer::click(sender, type);
    if (sender != nullptr && sender == m_closeButton) close(true);
}

eng::Vec2 Popup::getPopUpPosition() {
    const eng::Size screen = wzui::visibleSize();
    return {screen.width / 2, screen.height / 2};
}

eng::Size Popup::getPopUpSize() { return m_bgImage != nullptr ? m_bgImage->getContentSize() : eng::Size::ZERO; }

void Popup::closeOnBackButton() { close(true); }

void Popup::setTitle(const std::string& title) {
    if (m_titleLabel != nullptr) m_titleLabel->setString(title);
}

void Popup::setTitleFontSize(float size) {
    if (m_titleLabel == nullptr || m_bgImage == nullptr) return;
    m_titleLabel->setFontSize(size);
    const eng::Size b = m_bgImage->getContentSize();
    m_titleLabel->setPosition(b.width / 2, b.height - 0.8f * m_titleLabel->getContentSize().height);
}

void Popup::close(bool playSound) {
    if (playSound) wzui::playEffect(kTapSound);
    // Repeated calls before the next update() still lead to one removal, though each with
    // playSound set plays the sound.
    m_markedToClose = true;
}

bool Popup::markedToClose() { return m_markedToClose; }

// A tap on the dimming layer does nothing by default; a subclass can override this to react to it.
void Popup::onBackGroundLayerTouchEnded() {}

void Popup::setBGLayerOpacity(uint8_t opacity) {
    if (m_bgLayer != nullptr) m_bgLayer->setOpacity(opacity);
}

void Popup::setBGLayerColor3B(const eng::Color3B& color) {
    if (m_bgLayer != nullptr) m_bgLayer->setColor(color);
}

void Popup::setColorForBGLayer(const eng::Color4B& color) {
    if (m_bgLayer == nullptr) return;
    m_bgLayer->setColor(eng::Color3B(color.r, color.g, color.b));
    m_bgLayer->setOpacity(color.a);
}

void Popup::setBGLayerSwallowTouches(bool swallow) {
    if (m_bgLayer == nullptr) return;
    m_bgLayer->setTouchEnabled(swallow);
    m_bgLayer->setSwallowsTouches(swallow);
}

void Popup::addChildToBg(eng::Node* node) {
    if (m_bgImage != nullptr) m_bgImage->addChild(node);
}

void Popup::addPopAnimation(eng::Node* node, int type) {
    if (node == nullptr) return;
    if (type == 0) {
        // The current scale is taken as the goal, so scale the node before calling. A scale of 0.9
        // starts at 0.63 and springs back to 0.9 over two seconds.
        const float s = node->getScale();
        node->setScale(0.7f * s);
        node->runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(2.0f, s), 0.4f));
    } else if (type == 1) {
        const float sx = node->getScaleX(), sy = node->getScaleY();
        // Only the height starts small, at a tenth of its goal; type numbers other than 0 and 1
        // leave the node untouched.
        node->setScaleY(0.1f * sy);
        node->runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(2.0f, sx, sy), 0.4f));
    }
}

void Popup::addChipSpreadAnim() {
    for (eng::Node* chip : m_chips) {
        const eng::Vec2 p = chip->getPosition();
        // Each chip starts shifted 20 units inward and slides out to its place: one at x = -100
        // starts at -80, one at 100 starts at 80.
        chip->setPosition(p.x + (p.x < 0 ? 20.f : -20.f), p.y);
        chip->runAction(eng::EaseIn::create(eng::MoveTo::create(2.0f, p), 0.7f));
    }
}

void Popup::addDecorations(float scale, float inset, uint8_t opacity) {
    if (m_bgImage == nullptr) return;
    auto add = [&](const char* file, const eng::Vec2& anchor, const eng::Vec2& position) {
        eng::Sprite* pile = wzui::spriteOrPlaceholder(file);
        pile->setScale(scale);
        pile->setOpacity(opacity);
        pile->setAnchorPoint(anchor);
        pile->setPosition(position);
        m_bgImage->addChild(pile);
    };
    // The anchors make the inset count from the panel's edges: at width 600 and inset 10 the left
    // pile begins at x = 10 and the right one ends at x = 590.
    add("csd_resources/ui/common/coin_pile3.png", eng::Vec2(0, 0), eng::Vec2(inset, inset));
    add("csd_resources/ui/common/coin_pile2.png", eng::Vec2(1, 0),
        eng::Vec2(m_bgImage->getContentSize().width - inset, inset));
}
