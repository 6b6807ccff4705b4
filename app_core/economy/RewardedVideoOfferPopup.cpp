#include "app_core/economy/RewardedVideoOfferPopup.h"

#include "app_core/economy/AdsHelper.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

RewardedVideoOfferPopup* RewardedVideoOfferPopup::show() {
    RewardedVideoOfferPopup* popup = create();
    if (popup != nullptr) {
        if (PopupManager* manager = PopupManager::getInstance()) manager->addPopup(popup);
    }
    return popup;
}

RewardedVideoOfferPopup* RewardedVideoOfferPopup::create() {
    auto* popup = new (std::nothrow) RewardedVideoOfferPopup();
    if (popup == nullptr || !popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool RewardedVideoOfferPopup::init() {
    // The layout brings its own panel.
    m_withBackgroundImage = false;
    if (!initWithBG(kDefaultBackground, false, "")) return false;
    setBGLayerOpacity(80);

    eng::Node* root = wzui::loadLayoutOrPlaceholder(kLayout);
    root->setNormalizedPosition(eng::Vec2(0.f, 0.f));
    addChild(root);
    LocalizationManager::getInstance()->translateNodeRecursive(root);

    m_panel = root->getChildByName("bg");
    if (m_panel == nullptr) {
        eng::log("RewardedVideoOfferPopup: %s has no \"bg\"", kLayout);
        m_panel = wzui::makePlaceholder("no bg in " + std::string(kLayout), eng::Size(600, 400));
        root->addChild(m_panel);
    }
    m_panel->setPosition(getPopUpPosition());
    auto handle = [this](eng::ui::Button* button) {
        if (button == nullptr) return;
        button->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
        button->setPressedActionEnabled(true);
        button->setZoomScale(-0.2f);
    };
    m_closeButton = m_panel->getChildByName<eng::ui::Button*>("close_button");
    m_watchButton = m_panel->getChildByName<eng::ui::Button*>("watch_video_button");
    handle(m_closeButton);
    handle(m_watchButton);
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
    if (m_lastPollMs == 0 || now - m_lastPollMs > kPollIntervalMs) {
        m_lastPollMs = now;
        poll();
    }
    Popup::update(dt);
}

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
    if (sender != nullptr && sender == m_watchButton) {
        close(true);
        // The player asked for the video: start it, and stay on this screen afterwards. The coins
        // come with the network's report that the video was watched to its end.
        AdsHelper::Ins()->showRewardedAd(NO_SCENE_PENDING);
    }
    Popup::click(sender, type);
}
