#pragma once
// The player's settings: seven toggles (game sound, music, notifications, vibration, public
// statistics, nearby players, personalised ads) that take effect at once, Facebook login or
// logout, the privacy-policy and user-agreement pages, the support e-mail, the credits and the
// store page for a rating. Nothing is saved when it closes: every toggle is stored as it changes.
#include <boost/signals2/connection.hpp>

#include "app_core/ui_core/SlideInPopup.h"
#include "engine/ui/CheckBox.h"

class SettingsPopup : public SlideInPopup {
public:
    static constexpr const char* kLayoutFile = "csd_resources/SettingsPopup.csb";
    static constexpr const char* kSupportSubject = "[Ludo Vantor]: Support";

    static SettingsPopup* show();
    static SettingsPopup* create();
    ~SettingsPopup() override;

    void onEnter() override;
    void onExit() override;
    std::string getCSBFilePath() override { return kLayoutFile; }
    void extractElementsFromCSB() override;
    void refreshUIAndTranslations() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void onCheckBoxClick(eng::Ref* sender, eng::ui::CheckBox::EventType event);
    void openSupportEmail();
    // The support e-mail's text for that user.
    static std::string supportEmailBody(long userId, const std::string& name, const std::string& version);

    eng::ui::CheckBox* getBox(const std::string& name) const;
    eng::ui::Button* getButton(const std::string& name) const;

private:
    eng::ui::Text* m_titleLabel = nullptr;
    eng::ui::Button* m_resetButton = nullptr;
    eng::ui::Button* m_facebookLoginButton = nullptr;
    eng::ui::Button* m_facebookLogoutButton = nullptr;
    eng::ui::Button* m_inviteButton = nullptr;
    eng::ui::Button* m_supportButton = nullptr;
    eng::ui::Button* m_faqButton = nullptr;
    eng::ui::Button* m_privacyPolicyButton = nullptr;
    eng::ui::Button* m_userAgreementButton = nullptr;
    eng::ui::Button* m_rateButton = nullptr;
    eng::ui::CheckBox* m_gameSoundBox = nullptr;
    eng::ui::CheckBox* m_notificationsBox = nullptr;
    eng::ui::CheckBox* m_vibrationBox = nullptr;
    eng::ui::CheckBox* m_statsBox = nullptr;
    eng::ui::CheckBox* m_personalizedAdsBox = nullptr;
    eng::ui::CheckBox* m_musicBox = nullptr;
    eng::ui::CheckBox* m_nearbyBox = nullptr;
    boost::signals2::scoped_connection m_loginConnection;
    boost::signals2::scoped_connection m_logoutConnection;
};
