#pragma once
// The top bar the two main menus share: the player's avatar, name, coin and gem balances and, where
// the layout has them, the XP texts and bar. It follows the app's signals (balances, picture, name,
// Facebook login, collectables, short ranking), counts the coins up when the balance rises, opens
// the player's own profile from the avatar, turns the back key into the quit question and reports
// a failed Facebook login as a toast. A menu supplies its layout and its quit question.
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <string>

#include "app_core/foundation/IFacebookHelper.h"
#include "app_core/ui_core/WzLayer.h"
#include "rapidjson/document.h"

class ProfilePicSprite;
namespace eng::ui {
class LoadingBar;
class Text;
}  // namespace eng::ui

class BaseMainMenuLayer : public WzLayer, public IFacebookResponseHandler {
public:
    static constexpr float kCountUpSeconds = 4.0f;

    ~BaseMainMenuLayer() override;
    bool init() override;
    void click(eng::Ref*, eng::ui::TouchEventType) override {}

    virtual void initializeUI();
    virtual void updateUIElements();
    virtual void populateFromCSBFile() = 0;
    virtual void showQuitPopup() = 0;
    virtual void profilePicClicked(eng::Ref* sender, eng::ui::TouchEventType type);
    void handleFacebookLoginResponse(bool success, std::string text) override;
    void handleFacebookUserInfoResponse(bool, std::string) override {}

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;

    void addProfileElements();
    void updateXPLabel();
    void updateGemsLabel();
    void updateCoinLabel();
    void updateCoinBar(float dt, bool immediate);
    // A JSON array of {"currency_id", "amount"}: the "silver" entry becomes the coin balance and the
    // labels follow each entry. An entry of another shape is skipped with a log line; any other
    // document is ignored.
    void onUserDataHttpResponse(const rapidjson::Document& document);

    // The amount text of a balance: short form above 9,999,999,999, else comma-separated.
    static std::string balanceText(int64_t balance);

    int64_t getDisplayedCoins() const { return m_displayedCoins; }
    float getCountUpTimeLeft() const { return m_countUpTimeLeft; }
    bool isLevelUpPopupShown() const { return m_levelUpPopupShown; }
    void setLevelUpPopupShown(bool shown) { m_levelUpPopupShown = shown; }
    ProfilePicSprite* getAvatar() const { return m_avatar; }
    eng::ui::Text* getCoinLabel() const { return m_coinLabel; }
    eng::ui::Text* getGemsLabel() const { return m_gemsLabel; }
    eng::ui::Text* getXPLabel() const { return m_xpLabel; }
    eng::ui::Text* getLevelLabel() const { return m_levelLabel; }
    eng::ui::Text* getNameLabel() const { return m_nameLabel; }
    eng::ui::LoadingBar* getXPBar() const { return m_xpBar; }

protected:
    // The layout's root with a stretched "bg_sprite" and the top bar moved to the top edge.
    eng::Node* loadMenuLayout(const char* file);
    void bindTopBarLabels();
    void disconnectSignals();
    // An amount as wide as the room between its currency icon and the next thing on its row (its
    // "+" button, else the next icon) allows: it is centred there and, when its text is wider,
    // drawn smaller. Amounts up to the longest balance text ("9,999,999,999") fit that way.
    struct AmountSlot {
        eng::ui::Text* label = nullptr;
        eng::Node* icon = nullptr;
        eng::Node* limit = nullptr;
        float scale = 1.f;  // the label's scale in the layout
    };
    void fitAmount(const AmountSlot& slot);

    int64_t m_displayedCoins = -1;
    float m_countUpTimeLeft = 0.f;
    bool m_levelUpPopupShown = false;
    eng::ui::LoadingBar* m_xpBar = nullptr;
    ProfilePicSprite* m_avatar = nullptr;
    eng::Vec2 m_avatarPosition;
    eng::ui::Text* m_coinLabel = nullptr;
    eng::ui::Text* m_gemsLabel = nullptr;
    eng::ui::Text* m_xpLabel = nullptr;
    eng::ui::Text* m_levelLabel = nullptr;
    eng::Node* m_topBar = nullptr;
    eng::Node* m_centreNode = nullptr;
    eng::ui::Text* m_nameLabel = nullptr;
    AmountSlot m_coinSlot, m_gemsSlot;
    boost::signals2::scoped_connection m_connections[7];
};
