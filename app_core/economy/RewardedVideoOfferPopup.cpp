/*
 * Fills a popup from its layout, then lets the frame update ask the ads helper for its state at a
 * fixed interval and turn the answer into the message text and the watch button's state. The
 * button starts disabled and a poll enables it, so a tap counts only after an ad was reported
 * available. The text, the watch button and the flare are looked up by name and may be absent, so
 * their uses check for null.
 */
#include "app_core/economy/RewardedVideoOfferPopup.h"

#include "app_core/economy/AdsHelper.h"
#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

RewardedVideoOfferPopup* RewardedVideoOfferPopup::show() { return economy::showOnPopupStack(create()); }

RewardedVideoOfferPopup* RewardedVideoOfferPopup::create() { return eng::createHelper<RewardedVideoOfferPopup>(); }

bool RewardedVideoOfferPopup::init() {
    // The layout brings its own panel.
    m_withBackgroundImage = false;
    if (!initWithBG(kDefaultBackground, false, "")) return false;
    setBGLayerOpacity(80);

    m_panel = economy::addPopupLayout(this, kLayout, true, getPopUpPosition());
    auto handle = [this](const char* name) {
        return economy::listenToButton(m_panel->getChildByName<eng::ui::Button*>(name), -0.2f,
                                       [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    };
    m_closeButton = handle("close_button");
    m_watchButton = handle("watch_video_button");
    m_bottomText = m_panel->getChildByName<eng::ui::Text*>("bottom_text");
    if (m_bottomText != nullptr) m_bottomText->setString(kLoadingText);
    if (eng::Node* flare = m_panel->getChildByName("flare1")) {
        flare->runAction(eng::RepeatForever::create(eng::RotateBy::create(20.f, 360.f)));
    }
    addPopAnimation(m_panel, 0);
    enableWatchButtion(false);
    return true;
}

void RewardedVideoOfferPopup::enableWatchButtion(bool enable) {
    if (m_watchButton == nullptr) return;
    m_watchButton->setEnabled(enable);
    m_watchButton->setOpacity(enable ? 255 : 200);
    m_watchButton->setColor(enable ? eng::Color3B::WHITE : eng::Color3B::GRAY);
}

void RewardedVideoOfferPopup::update(float dt) {
    const int64_t now = Utils::getTimeInMillis();
    // Zero marks a popup that has not polled yet, so its first frame polls at once. After a poll
    // at 10,000 ms the next one comes on the first frame later than 10,500 ms.
    if (m_lastPollMs == 0 || now - m_lastPollMs > kPollIntervalMs) {
        m_lastPollMs = now;
        poll();
    }
    Popup::update(dt);
}

// An available ad wins over an earlier failure. When the helper reports neither, text and button
// stay as they were, which at first means the loading text and a disabled button.
void RewardedVideoOfferPopup::poll() {
    IAdsHelper* ads = AdsHelper::Ins();
    if (ads->isRewardedAdAvailable()) {
        if (m_bottomText != nullptr) {
            m_bottomText->setString("You will earn " +
                                    Utils::int64ToString(static_cast<long>(ads->getRewardAmountForVideoAd())) +
                                    " chips!");
        }
        enableWatchButtion(true);
    } else if (ads->didRewardAdFail()) {
        if (m_bottomText != nullptr) m_bottomText->setString(kNoVideoText);
        enableWatchButtion(false);
    }
}

void RewardedVideoOfferPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED || markedToClose()) return;
    // The watch button may be null, so a null sender is ruled out before the two are compared.
    if (sender != nullptr && sender == m_watchButton) {
        close(true);
        // The player asked for the video: start it, and stay on this screen afterwards. The coins
        // come with the network's report that the video was watched to its end.
        AdsHelper::Ins()->showRewardedAd(NO_SCENE_PENDING);
    }
    Popup::click(sender, type);
}
