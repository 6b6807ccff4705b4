#pragma once
// Scene 4: the menu every game starts from. Its centre holds the play modes (against the computer,
// on one phone, online, with friends; the powers variant's button is hidden); a mode opens its
// pre-game popup, whose play button comes back here: the menu checks the coins, builds the join
// request and the connection preferences, hands them to the scene manager and opens the table.
// Around the centre: settings, friends, nearby players, the wheel, the store, the daily bonus, the
// leaderboard, sharing; badges, a players-online counter, the daily rank, and periodic checks
// (consent, level-up prizes, location and relay link, badges, short ranking).
#include <memory>

#include "Classes/shell/BaseMainMenuLayer.h"
#include "Classes/shell/MenuGameChoices.h"
#include "Classes/shell/NumberOfPlayerSelectionPopup.h"
#include "app_core/foundation/EGameId.h"
#include "app_core/ui_core/PopupManager.h"

class ClientConnectionPrefrences;
class LudoUserGameChoices;
namespace eng::ui {
class Button;
}

class MainMenuLayer2 : public BaseMainMenuLayer, public IPopupManagerEventListener {
public:
    static constexpr const char* kLayoutFile = "csd_resources/MainMenuLayer2.csb";
    static constexpr const char* kDailyBonusOfflineText = "Please connect to the internet \n to collect Daily Bonus";

    static MainMenuLayer2* create(EGameId id);
    ~MainMenuLayer2() override;
    virtual bool initWithGameId(EGameId id);
    bool init(EGameId id) { return initWithGameId(id); }
    bool canAdsBeShown() override { return false; }

    void initializeUI() override;
    void updateUIElements() override;
    void populateFromCSBFile() override;
    void showQuitPopup() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    virtual void clickOnPlayMode(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickOnnumberOfPlayerPopup(eng::Ref* sender, eng::ui::TouchEventType type);
    void notEnoughCoinsCallback(eng::Ref* sender);

    void onEnter() override;
    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onPopupOpen(Popup*) override {}
    void onPopupClose(Popup*) override { updateUIElements(); }

    void checkGDPR(float dt);
    void checkAndRefreshFriendRequestsNotif(float dt);
    void checkAndRefreshLeaderboardShortRanking(float dt);
    void refreshHighlightOnLeaderboard(float dt);
    void removeHighlightOnLeaderboard();
    void updateOnlineCounter();
    void updateNearbyRelated();
    void refreshLeaderboardRankLabel();
    // The players-online number shown at that local hour with that random part (0 to 99).
    static int onlineCounterFor(int hour, int randomPart);

    EGameId getGameId() const { return m_gameId; }
    std::shared_ptr<LudoUserGameChoices> getGameChoices() const { return m_gameChoices; }
    std::shared_ptr<ClientConnectionPrefrences> getConnectionPreferences() const { return m_connectionPrefs; }
    eng::ui::Button* getLeaderboardButton() const { return m_leaderboardButton; }

private:
    // Midway between the top bar and the play modes, whatever the screen's height.
    void placeTitle(eng::Node* title) const;
    void startGame(menus::EPlayMode mode, signed char players, long entry, EJoinAS joinMode,
                   const std::vector<EPiecePower>& powers);
    void setBadge(eng::Node* badge, eng::Node* label, bool visible);

    EGameId m_gameId = EGameId::LUDO;
    std::shared_ptr<LudoUserGameChoices> m_gameChoices;
    std::shared_ptr<ClientConnectionPrefrences> m_connectionPrefs;
    eng::ui::Button* m_coinPlusButton = nullptr;
    eng::ui::Button* m_gemPlusButton = nullptr;
    eng::ui::Button* m_purchaseButton = nullptr;
    eng::ui::Button* m_settingsButton = nullptr;
    eng::ui::Button* m_friendsButton = nullptr;
    eng::ui::Button* m_watchAdButton = nullptr;
    eng::ui::Button* m_computerButton = nullptr;
    eng::ui::Button* m_localButton = nullptr;
    eng::ui::Button* m_onlineButton = nullptr;
    eng::ui::Button* m_withFriendsButton = nullptr;
    eng::ui::Button* m_powersButton = nullptr;
    eng::ui::Button* m_shareButton = nullptr;
    eng::ui::Button* m_rateButton = nullptr;
    eng::ui::Button* m_dailyBonusButton = nullptr;
    eng::ui::Button* m_wheelButton = nullptr;
    eng::ui::Button* m_dailyChallengeButton = nullptr;
    eng::ui::Button* m_leaderboardButton = nullptr;
    eng::Node* m_spotlight = nullptr;
    eng::ui::Button* m_nearbyButton = nullptr;
    eng::Node* m_nearbyBadge = nullptr;
    eng::Node* m_roomInviteBadge = nullptr;
    eng::Node* m_friendRequestBadge = nullptr;
    eng::ui::Text* m_nearbyCount = nullptr;
    eng::ui::Text* m_roomInviteCount = nullptr;
    eng::ui::Text* m_friendRequestLabel = nullptr;
    bool m_highlightAllowed = true;
    eng::Node* m_snow = nullptr;
    eng::ui::Button* m_selectedPlayMode = nullptr;
    eng::Node* m_onlineCounterBg = nullptr;
    eng::ui::Text* m_onlineCounter = nullptr;
    eng::Node* m_onlineCounter2 = nullptr;
    float m_consentTimer = 3.f;
    float m_xpPrizeTimer = 3.f;
    float m_locationTimer = 15.f;
    float m_nearbyBadgeTimer = 15.f;
    float m_friendRequestTimer = 2.f;
    float m_highlightTimer = 0.f;
    float m_shortRankingTimer = 2.f;
    // Held, so that a popup the player closed meanwhile is never reached through a dangling pointer.
    eng::RefPtr<NumberOfPlayerSelectionPopup> m_openPreGamePopup;
};
