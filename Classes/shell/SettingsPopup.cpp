/*
 * Connects the widgets of the settings layout to the stored settings and to the app's services.
 * The widgets are looked up by name once, and a single handler for the buttons and one for the
 * boxes then tell them apart by comparing the sender with the kept pointers. A toggle writes its
 * value straight away, while refreshUIAndTranslations goes the other way and sets the boxes and
 * the Facebook buttons from what is stored. Facebook login and logout signals trigger that same
 * refresh for as long as the popup is in a scene.
 */
#include "Classes/shell/SettingsPopup.h"

#include "Classes/shell/ConsentPopups.h"
#include "Classes/shell/PackagedFiles.h"
#include "Classes/shell/RateAppPopup.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/ShellHelpers.h"
#include "Classes/shell/ShellServices.h"
#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/GDPRHelper.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/online/FacebookHelper.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"

SettingsPopup* SettingsPopup::create() { return eng::createHelper<SettingsPopup>(); }

SettingsPopup* SettingsPopup::show() { return economy::showOnPopupStack(create()); }

// The slots capture this, so they must not outlive the popup. After a normal onExit both are
// already disconnected, and disconnecting again does no harm.
SettingsPopup::~SettingsPopup() {
    m_loginConnection.disconnect();
    m_logoutConnection.disconnect();
}

// Gives null while there is no panel, so callers have to test the result.
eng::ui::CheckBox* SettingsPopup::getBox(const std::string& name) const {
    return m_panel != nullptr ? m_panel->getChildByName<eng::ui::CheckBox*>(name) : nullptr;
}

eng::ui::Button* SettingsPopup::getButton(const std::string& name) const {
    return m_panel != nullptr ? m_panel->getChildByName<eng::ui::Button*>(name) : nullptr;
}

// A name missing from the layout, or one of another widget type, leaves its pointer null. The rest
// of the class tests a widget before using it or merely compares its address, so a layout with
// fewer widgets still works.
void SettingsPopup::extractElementsFromCSB() {
    m_titleLabel = dynamic_cast<eng::ui::Text*>(panelChild("title_label"));
    // Only this is captured, so the handler can be copied into each button and outlive this
    // method. The helpers below do capture the local handler by reference, but they are used only
    // within the method.
    auto handler = [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); };
    auto button = [this, &handler](const char* name) {
        return economy::listenToButton(dynamic_cast<eng::ui::Button*>(panelChild(name)), -0.2f, handler);
    };
    m_resetButton = button("reset_user");
    m_facebookLoginButton = button("fblogin");
    m_facebookLogoutButton = button("fblogout");
    m_inviteButton = button("whatsapp_invite_button");
    m_supportButton = button("support_button");
    m_faqButton = button("faq_button");
    m_privacyPolicyButton = button("privacy_policy");
    m_userAgreementButton = button("user_agreement");
    m_rateButton = button("rate_app");
    auto box = [this](const char* name) {
        auto* found = dynamic_cast<eng::ui::CheckBox*>(panelChild(name));
        if (found != nullptr)
            found->addEventListener([this](eng::Ref* s, eng::ui::CheckBox::EventType e) { onCheckBoxClick(s, e); });
        return found;
    };
    m_gameSoundBox = box("game_sound_check_box");
    m_notificationsBox = box("notification_check_box");
    m_vibrationBox = box("vibration_check_box");
    m_statsBox = box("stats_check_box");
    m_personalizedAdsBox = box("personalized_ads_checkbox");
    m_musicBox = box("music_sound_check_box");
    m_nearbyBox = box("nearby_checkbox");
    if (m_resetButton != nullptr) m_resetButton->setVisible(false);
    // The stored value, so the box never shows the opposite of what is kept.
    if (m_statsBox != nullptr) m_statsBox->setSelected(AppSettings::getInstance()->areStatsPublic());
}

// The advertising box is ticked for consent status 1 alone; every other status, an unanswered one
// included, shows as off. The statistics box is not touched here, as it gets its value when the
// widgets are looked up.
void SettingsPopup::refreshUIAndTranslations() {
    SlideInPopup::refreshUIAndTranslations();
    AppSettings* settings = AppSettings::getInstance();
    auto set = [](eng::ui::CheckBox* box, bool on) {
        if (box != nullptr) box->setSelected(on);
    };
    set(m_gameSoundBox, settings->isGameSoundOn());
    set(m_musicBox, settings->isBGMusicOn());
    set(m_notificationsBox, settings->areNotificationsOn());
    set(m_vibrationBox, settings->isVibrationOn());
    set(m_nearbyBox, settings->areNearbyFeatureOn());
    set(m_personalizedAdsBox, GDPRHelper::getInstance()->getAdConsentStatus() == 1);
    // Exactly one of the two buttons is shown, depending on the login state at this moment; that
    // is why each login or logout has to lead back here.
    const bool loggedIn = FacebookHelper::Ins()->isLoggedIn();
    if (m_facebookLoginButton != nullptr) m_facebookLoginButton->setVisible(!loggedIn);
    if (m_facebookLogoutButton != nullptr) m_facebookLogoutButton->setVisible(loggedIn);
    if (m_inviteButton != nullptr) m_inviteButton->setVisible(false);
}

// The new state is taken from the event, not read back from the box. A sender that matches none of
// the boxes changes nothing.
void SettingsPopup::onCheckBoxClick(eng::Ref* sender, eng::ui::CheckBox::EventType event) {
    if (event != eng::ui::CheckBox::EventType::SELECTED && event != eng::ui::CheckBox::EventType::UNSELECTED) return;
    const bool on = event == eng::ui::CheckBox::EventType::SELECTED;
    AppSettings* settings = AppSettings::getInstance();
    if (sender == m_gameSoundBox) {
        settings->setGameSoundOn(on);
    } else if (sender == m_musicBox) {
        settings->setBGMusicOn(on);
        SceneManager::getInst()->checkAndPlayBGMusic();
    } else if (sender == m_notificationsBox) {
        settings->setNotificationsOn(on);
    } else if (sender == m_vibrationBox) {
        settings->setVibrationOn(on);
    } else if (sender == m_statsBox) {
        settings->setStatsPublic(on);
    } else if (sender == m_personalizedAdsBox) {
        // Consent is kept by the GDPR helper, not by the app settings, and the refresh reads it
        // back from there.
        GDPRHelper::getInstance()->onPersonalizedAdsResponse(on);
    } else if (sender == m_nearbyBox) {
        settings->setNearbyFeatureOn(on);
        // Called after the new value is stored, so a check that reads the setting finds the new
        // one and not the old.
        ShellServices::relay().checkConnection();
    }
}

std::string SettingsPopup::supportEmailBody(long userId, const std::string& name, const std::string& version) {
    // For user 7 named "Player" on version 1.2 the greeting is followed by two empty lines, where
    // the player can write, then " userID:7", " Name:Player" and " App Version:1.2", each on its
    // own line.
    return "Hello Support Team, \n\n\n userID:" + std::to_string(userId) + "\n Name:" + name +
           "\n App Version:" + version;
}

void SettingsPopup::openSupportEmail() {
    UserDetailManager* user = UserDetailManager::inst();
    PlatformUtilities::sendEmail(PackagedFiles::setting("support_email"), kSupportSubject,
                                 supportEmailBody(user->getUserId(), user->getName(), eng::Application::getVersion()));
}

void SettingsPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Acts on the release only, so one tap counts once although a touch sends several events. The
    // null test matters because a widget missing from the layout is null too, and a null sender
    // would match it.
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr) {
        if (sender == m_facebookLoginButton) {
            FacebookHelper::Ins()->doLoginAndFetchUserInfo();
            // Shows the state as it is right now; if the login completes later, its signal
            // refreshes the popup again.
            refreshUIAndTranslations();
        } else if (sender == m_facebookLogoutButton) {
            FacebookHelper::Ins()->logout();
            refreshUIAndTranslations();
            SceneManager::getInst()->showToastMessage(
                    LocalizationManager::getInstance()->getTranslationFor("You are logged out from facebook"), 3.f, 0.f,
                    static_cast<EToastStyle>(0), true);
        } else if (sender == m_supportButton) {
            openSupportEmail();
        } else if (sender == m_privacyPolicyButton) {
            ShellHelpers::openWebPage(PackagedFiles::privacyPolicyUrl());
        } else if (sender == m_userAgreementButton) {
            ShellHelpers::openWebPage(PackagedFiles::userAgreementUrl());
        } else if (sender == m_faqButton) {
            // Despite its name, this button opens the credits.
            CreditsPopup::show();
        } else if (sender == m_rateButton) {
            RateAppPopup::openPlayStoreForRating();
        } else if (sender == m_inviteButton) {
            // A deep link of the messenger app itself, not a web page: the configured text is its only
            // part that varies.
            eng::Application::openURL("whatsapp://send?text=" + AppConfig::Ins()->android_whats_app_deep_link_text);
        } else if (sender == m_resetButton) {
            // The three stored balances are overwritten with -1 before the first-time setup is
            // asked for, so the order matters: called first, the setup would still meet the old
            // balances.
            for (ECurrency currency : {COIN, XP, GEMS})
                GameUserPreferences::getInstance()->setInt64ForKey(
                        UserCurrencyManager::getPrefKeyForCurrencyBalance(currency).c_str(), -1);
            UserCurrencyManager::getInstance()->initUserBalanceForFirstTimeIfNeeded(20000, 5);
        } else if (sender == m_closeButton) {
            slideOut();
        }
    }
    // The base class gets every event, including the ones handled above and the touches that are
    // not a release.
    SlideInPopup::click(sender, type);
}

// Connecting here and not in the constructor means a popup that was created but never shown does
// not react to the signals. Assigning to a scoped connection drops the one it held, so entering
// again cannot leave two slots for the same signal.
void SettingsPopup::onEnter() {
    SlideInPopup::onEnter();
    m_loginConnection = SignalManager::onFacebookLogin.connect([this] { refreshUIAndTranslations(); });
    m_logoutConnection = SignalManager::onFacebookLogout.connect([this] { refreshUIAndTranslations(); });
}

// From here on a login or logout no longer touches the widgets; a later onEnter connects afresh.
void SettingsPopup::onExit() {
    SlideInPopup::onExit();
    m_loginConnection.disconnect();
    m_logoutConnection.disconnect();
}
