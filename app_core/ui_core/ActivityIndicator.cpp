/*
 * Puts up a screen-wide busy popup and records the one on show in a file-level pointer. Showing
 * first retires the recorded indicator, builds a new one, hands it to the popup manager, records
 * it once it has a parent and restarts its spin. Hiding, closing and destruction each clear the
 * record, so later calls do not reach an indicator that has gone.
 */
#include "app_core/ui_core/ActivityIndicator.h"

#include "app_core/foundation/AppConfig.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "engine/2d/Animation.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

namespace {
// Holds no reference, so each path that ends the recorded popup has to reset it.
ActivityIndicator* g_shown = nullptr;
}

ActivityIndicator* ActivityIndicator::getShown() { return g_shown; }

ActivityIndicator::~ActivityIndicator() {
    // The comparison matters: an old indicator may be destroyed after its successor was recorded,
    // and must not wipe that record.
    if (g_shown == this) g_shown = nullptr;
}

ActivityIndicator* ActivityIndicator::create(const std::string& text) {
    auto* indicator = new (std::nothrow) ActivityIndicator();
    if (indicator == nullptr || !indicator->initWithText(text)) {
        delete indicator;
        return nullptr;
    }
    indicator->autorelease();
    return indicator;
}

// Null comes back only when creation fails. An indicator that found no parent is still returned,
// though getShown does not report it.
ActivityIndicator* ActivityIndicator::show(const std::string& text) {
    PopupManager* manager = PopupManager::getInstance();
    if (g_shown != nullptr) {
        ActivityIndicator* old = g_shown;
        // Cleared before the removal, so whatever the removal sets off already finds no indicator
        // recorded.
        g_shown = nullptr;
        if (manager != nullptr) manager->removePopup(old);
    }
    ActivityIndicator* indicator = create(text);
    if (indicator == nullptr) return nullptr;
    if (manager != nullptr) manager->addPopup(indicator);
    // Only an indicator that made it onto the screen is remembered: one the stack could not show
    // goes with the autorelease pool, and a pointer to it would dangle.
    if (indicator->getParent() != nullptr) g_shown = indicator;
    indicator->startSpin();
    return indicator;
}

void ActivityIndicator::hide() {
    if (g_shown == nullptr) return;
    ActivityIndicator* shown = g_shown;
    g_shown = nullptr;
    if (PopupManager* manager = PopupManager::getInstance()) manager->removePopup(shown);
}

bool ActivityIndicator::initWithText(const std::string& text) {
    m_withCloseButton = false;
    m_withBackgroundImage = false;
    if (!Popup::init()) return false;
    const float w = wzui::visibleSize().width;
    m_statusLabel =
            eng::Label::createWithSystemFont(text, "Helvetica", wzui::config().getAbsoluteFontSize(FontSize::SMALL));
    m_statusLabel->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::TOP);
    // A text wider than the screen gets a width 60 less than it: 700 on a 640 screen becomes 580.
    if (m_statusLabel->getContentSize().width > w) m_statusLabel->setDimensions(w - 60.f, 0.f);
    const eng::Size size = wzui::visibleSize();
    setContentSize(size);
    m_statusLabel->setPosition(size.width / 2, size.height / 2);
    addChild(m_statusLabel);
    m_spinner = eng::Sprite::createWithSpriteFrameName(kSpinnerFrame);
    if (m_spinner == nullptr) {
        eng::log("ActivityIndicator: sprite frame %s is not loaded; showing a stand-in", kSpinnerFrame);
        m_spinner = wzui::spriteOrPlaceholder("", eng::Size(96, 96));
    }
    m_spinner->setPosition(size.width / 2, size.height / 2 + m_spinner->getContentSize().height);
    addChild(m_spinner);
    auto frames = WzAnimationUtils::getSpriteFramsFromCache(kSpinFrames, 1, 6);
    // Without frames m_spinAction stays null and the spinner stands still; startSpin and stopSpin
    // both check for that.
    if (!frames.empty()) {
        m_spinAction =
                eng::RepeatForever::create(eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, 0.5f)));
        m_spinner->runAction(m_spinAction.get());
    }
    return true;
}

// Stops the running action before m_spinAction is replaced, since afterwards nothing here could
// name it and two animations would run. The member must hold the copy that runs, because stopSpin
// stops exactly that one.
void ActivityIndicator::startSpin() {
    if (!m_spinAction || m_spinner == nullptr) return;
    m_spinner->stopAction(m_spinAction.get());
    m_spinAction = m_spinAction->clone();
    m_spinner->runAction(m_spinAction.get());
}

void ActivityIndicator::stopSpin() {
    if (m_spinAction && m_spinner != nullptr) m_spinner->stopAction(m_spinAction.get());
}

// The argument is ignored: the base is passed true whatever the caller asked for.
void ActivityIndicator::close(bool) {
    if (g_shown == this) g_shown = nullptr;
    Popup::close(true);
}
