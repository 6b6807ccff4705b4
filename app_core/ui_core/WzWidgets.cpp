/*
 * Implements buttons, a countdown, a text box and two aligners on top of the engine's nodes. The
 * factories for buttons and text boxes hand out an object only after its setup succeeded, and give
 * null otherwise. The countdown compares a fixed end time with a clock once a second and calls
 * back when it is reached. The text box derives its size from its label, so its setters for text,
 * margin and font end in a size refresh. The aligners place children when called and do not follow
 * later changes.
 */
#include "app_core/ui_core/WzWidgets.h"

#include <algorithm>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/base/Log.h"

// ---------------------------------------------------------------- WzMenuItem

WzMenuItem* WzMenuItem::create(const std::string& normal, const std::string& selected, const std::string& disabled,
                               eng::ui::TextureResType type) {
    auto* item = new (std::nothrow) WzMenuItem();
    if (item == nullptr || !item->init()) {
        delete item;
        return nullptr;
    }
    item->loadTextures(normal, selected, disabled, type);
    // An empty normal image means that the picture did not load. The selected and disabled
    // pictures are not checked, so a button can exist without them. Until autorelease is called
    // the item belongs to this function, which is why the failure paths delete it directly.
    if (item->getNormalImage().empty()) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

WzMenuItem* WzMenuItem::create(const std::string& normal, eng::ui::TextureResType) {
    return create(normal, "", "", eng::ui::TextureResType::LOCAL);
}

void WzMenuItem::setEnabled(bool enabled) {
    eng::ui::Button::setEnabled(enabled);
    setBright(enabled);
}

void WzMenuItem::releaseUpEvent() { eng::ui::Button::releaseUpEvent(); }

// ---------------------------------------------------------------- WzMenuItemWithTimer

WzMenuItemWithTimer* WzMenuItemWithTimer::create(const std::string& normal, int64_t seconds, Callback callback,
                                                 bool useServerTime) {
    auto* item = new (std::nothrow) WzMenuItemWithTimer();
    if (item == nullptr || !item->init()) {
        delete item;
        return nullptr;
    }
    item->loadTextures(normal, "", "");
    if (item->getNormalImage().empty()) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    item->m_useServerTime = useServerTime;
    item->m_callback = std::move(callback);
    item->m_timerLabel = eng::Label::createWithSystemFont("", "", 22.f);
    item->m_remainingSeconds = seconds;
    // now() picks its clock by m_useServerTime, so that flag has to be set before the end time is
    // computed. The end time must use the same clock that tick() reads later.
    item->m_endTime = item->now() + seconds;
    item->m_timerLabel->setPosition(item->getContentSize().width / 2,
                                    item->m_timerLabel->getDimensions().height / 2 + 3.f);
    item->schedule([item](float) { item->tick(); }, 1.f, "countdown");
    item->addChild(item->m_timerLabel, -1);
    return item;
}

int64_t WzMenuItemWithTimer::now() const {
    // The server clock is in milliseconds and the division drops the fraction, so 1999 counts as
    // second 1.
    return m_useServerTime ? wzui::config().getCurrentServerTimeMs() / 1000 : Utils::getTimeInSecs();
}

// The text comes from the clock and not from the tick count, so a late tick does not make the
// display drift. With an end time of 1010, a tick at 1003 shows 7 seconds, and the first tick at
// 1010 or later ends the countdown.
void WzMenuItemWithTimer::tick() {
    --m_remainingSeconds;
    const int64_t t = now();
    if (t < m_endTime) {
        m_timerLabel->setString(Utils::intSecondsToTimerString(static_cast<int>(m_endTime - t), false));
    } else if (m_callback) {
        // The callback runs from a local copy, which stays alive even if the call destroys this
        // button. Unscheduling comes first, so that a new countdown started inside the callback is
        // not cancelled afterwards, and no member is touched after the call.
        auto callback = m_callback;
        m_timerLabel->setString("");
        unschedule("countdown");
        callback(this);
    }
}

void WzMenuItemWithTimer::setTimerLabelHeight(float height) {
    m_timerLabel->setDimensions(m_timerLabel->getDimensions().width, height);
}

void WzMenuItemWithTimer::setRemainingTime(int64_t seconds) {
    // A running countdown cannot be shortened or extended: while the tick count is above zero the
    // call is ignored, as is a length below one second.
    if (seconds < 1 || m_remainingSeconds > 0) return;
    m_remainingSeconds = seconds;
    m_endTime = now() + seconds;
    schedule([this](float) { tick(); }, 1.f, "countdown");
}

// ---------------------------------------------------------------- WzLabelWithBackground

WzLabelWithBackground* WzLabelWithBackground::create(const std::string& background, const eng::Rect& capInsets,
                                                     float fontSize) {
    return create(background, capInsets, "csd_resources/fonts/Roboto-Regular.ttf", fontSize, 0.f, 0.f);
}

WzLabelWithBackground* WzLabelWithBackground::create(const std::string& background, const eng::Rect& capInsets,
                                                     const std::string& fontFile, float fontSize, float marginX,
                                                     float marginY) {
    auto* node = new (std::nothrow) WzLabelWithBackground();
    if (node == nullptr || !node->initWith(background, capInsets, fontFile, fontSize, marginX, marginY)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

WzLabelWithBackground* WzLabelWithBackground::create(const std::string& background) {
    return create(background, eng::Rect(12, 12, 60, 2), "csd_resources/fonts/Roboto-Medium.ttf", 22.f, 0.f, 0.f);
}

bool WzLabelWithBackground::initWith(const std::string& background, const eng::Rect& capInsets,
                                     const std::string& fontFile, float fontSize, float marginX, float marginY) {
    if (!eng::Node::init()) return false;
    setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    m_background = eng::Scale9Sprite::create(background, capInsets);
    // An empty sprite takes the place of a missing background, so the other methods can use
    // m_background without a check.
    if (m_background == nullptr) {
        eng::log("WzLabelWithBackground: background %s is missing", background.c_str());
        m_background = eng::Scale9Sprite::create();
    }
    m_background->setCascadeOpacityEnabled(true);
    m_background->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    m_background->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    addChild(m_background);
    // This text stands in until setString is called and gives the box its first size. The label is
    // a child of the background at its relative middle, so it stays centred when the background is
    // resized.
    m_label = wzui::makeTTFLabel("setme-setme", LocalizationManager::getInstance()->getLocalizedFontFile(fontFile),
                                 fontSize);
    m_label->setTextColor(eng::Color4B::BLACK);
    m_label->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    m_background->addChild(m_label);
    const eng::Size l = m_label->getContentSize();
    m_background->setContentSize(eng::Size(l.width + 30.f + 2 * marginX, l.height + 2 * marginY));
    setContentSize(eng::Size(l.width + 2 * marginX, l.height + 2 * marginY));
    m_margin = {2 * marginX, 2 * marginY};
    return true;
}

void WzLabelWithBackground::setString(const std::string& text) {
    // The localization manager sets the font along with the text, and both change the label's
    // extent. Text set directly through getLabel() leaves the box at its old size until
    // refreshSize() is called.
    LocalizationManager::getInstance()->setFontAndStringForUILabel(m_label, text);
    refreshSize();
}

std::string WzLabelWithBackground::getString() const { return m_label->getString(); }

void WzLabelWithBackground::setLabelColor(const eng::Color3B& color) {
    m_label->setTextColor(eng::Color4B(color, 255));
}

void WzLabelWithBackground::setBackgroundColor(const eng::Color3B& color) { m_background->setColor(color); }

void WzLabelWithBackground::setMargin(const std::pair<float, float>& margin) {
    m_margin = margin;
    refreshSize();
}

void WzLabelWithBackground::setFixedSize(const eng::Size& size) {
    m_fixedSize = size;
    refreshSize();
}

void WzLabelWithBackground::setFontSize(float size) {
    eng::TTFConfig ttf = m_label->getTTFConfig();
    ttf.fontSize = size;
    // A system font has no TTF settings to change, so it goes straight to setFontSize, which also
    // serves when the changed TTF settings are refused.
    if (m_label->isSystemFont() || !m_label->setTTFConfig(ttf)) m_label->setFontSize(size);
    refreshSize();
}

// A fixed size other than zero wins over the text; setting it back to zero returns to sizing by
// the label. The margin counts on both sides: a 100 by 20 label with margin (5, 3) gives 110 by
// 26.
void WzLabelWithBackground::refreshSize() {
    eng::Size size = m_fixedSize;
    if (size == eng::Size::ZERO) {
        const eng::Size l = m_label->getContentSize();
        size = eng::Size(l.width + 2 * m_margin.first, l.height + 2 * m_margin.second);
    }
    m_background->setContentSize(size);
    setContentSize(size);
}

// ---------------------------------------------------------------- containers

WzContainer* WzContainer::create() {
    auto* c = eng::createHelper<WzContainer>();
    c->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    return c;
}

void WzContainer::alignItemsVerticallyWithPadding(float pad) {
    // Starting at -pad cancels the one pad too many that the loop adds: heights 20 and 30 with pad
    // 10 give -10 + 30 + 40 = 60.
    float h = -pad, w = 0.f;
    for (eng::Node* c : getChildren()) {
        if (c->isVisible()) h += c->getContentSize().height * c->getScaleY() + pad;
        w = std::max(w, c->getContentSize().width);
    }
    setContentSize(eng::Size(w, h));
    float y = h - pad / 2;
    for (eng::Node* c : getChildren()) {
        const float ch = c->getContentSize().height * c->getScaleY();
        c->setPosition(w / 2, y - ch / 2);
        // Children run from top to bottom. A hidden child is given a position too, but y stays
        // put, so the next visible one takes the same slot and no gap appears.
        if (c->isVisible()) y -= ch + pad;
    }
}

void WzContainer::alignItemsHorizontallyWithPadding(float pad) {
    float w = pad, h = 0.f;
    for (eng::Node* c : getChildren()) {
        if (c->isVisible()) w += c->getContentSize().width * c->getScaleX() + pad;
        h = std::max(h, c->getContentSize().height * c->getScaleY());
    }
    setContentSize(eng::Size(w, h));
    float x = pad / 2;
    for (eng::Node* c : getChildren()) {
        const float cw = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + cw / 2, h / 2);
        if (c->isVisible()) x += cw + pad;
    }
}

void HContainer::alignItemsHorizontallyWithPadding(float pad) {
    if (getChildrenCount() == 0) return;
    // Widths 20 and 30 with pad 10 give a row of 60, so x starts at -30. The middles land at -20
    // and 15, and the row ends at 30.
    float w = -pad;
    for (eng::Node* c : getChildren()) w += c->getContentSize().width * c->getScaleX() + pad;
    float x = -w / 2;
    for (eng::Node* c : getChildren()) {
        const float cw = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + cw / 2, 0.f);
        x += cw + pad;
    }
}

void HContainer::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(wzui::config().getDefaultPad()); }
