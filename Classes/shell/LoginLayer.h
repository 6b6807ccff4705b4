#pragma once
// Scene 1, shown at the end of loading when the app has no user id or no stored Facebook id: log
// in with Facebook or play as a guest (both lead to the second main menu), open the privacy-policy
// and user-agreement pages, the consent popup when consent is needed, and the quit question on the
// back key.
#include "app_core/online/IFacebookHelper.h"
#include "app_core/ui_core/WzLayer.h"
#include "rapidjson/document.h"

namespace eng::ui {
class Button;
}

class LoginLayer : public WzLayer, public IFacebookResponseHandler {
public:
    static constexpr const char* kLayoutFile = "csd_resources/LoginLayer.csb";

    static LoginLayer* create();
    bool init() override;
    void initializeUI();
    void addAnimations();
    void populateFromCSBFile();
    void update(float dt) override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void onEnter() override;
    void onExit() override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    void showQuitPopup();

    void handleFacebookLoginResponse(bool success, std::string text) override;
    void handleFacebookUserInfoResponse(bool success, std::string text) override;

    // A JSON array of {"currency_id", "amount"}: the "silver" entry becomes the coin balance and the
    // second main menu opens. An entry of another shape is skipped with a log line.
    void onUserDataHttpResponse(const rapidjson::Document& document);

    eng::ui::Button* getFacebookButton() const { return m_facebookButton; }
    eng::ui::Button* getGuestButton() const { return m_guestButton; }

private:
    void prepareButton(eng::ui::Button* button);

    eng::ui::Button* m_facebookButton = nullptr;
    eng::ui::Button* m_guestButton = nullptr;
    eng::ui::Button* m_privacyPolicyButton = nullptr;
    eng::ui::Button* m_userAgreementButton = nullptr;
    float m_consentCheckTimer = 3.0f;
};
