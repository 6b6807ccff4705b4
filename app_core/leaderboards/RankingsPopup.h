#pragma once
// The leaderboard screen: the world boards of the running daily and weekly periods on two tabs,
// each a scrolling list of ranked players with the first three places as rows of their own above
// it, the gems and profile borders that the first four places win, and the time left until the
// period resets. While it is open it offers the prizes of finished periods: every finished daily or
// weekly board that ranks the player and is not yet marked collected opens the prize popup.
// All its data comes from the rankings cache. Engine thread only.
#include <boost/signals2/connection.hpp>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "app_core/economy/ProfilePicBorderNode.h"
#include "app_core/leaderboards/LeaderboardPrizePopup.h"
#include "app_core/leaderboards/RankingList.h"
#include "app_core/ui_core/Popup.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

// What the leaderboard screens share in building themselves.
namespace rankings {

// Replaces the panel's "scroll_view" with a ranking list built from a copy of it (the layout's own
// stays, hidden); null when the layout has none.
RankingScrollView* takeOverLayoutList(eng::Node* panel, int tag = 2);
// The named children of the panel, each turning a full circle every 2 s for ever.
std::vector<eng::Node*> spinForever(eng::Node* panel, std::initializer_list<const char*> names);
// Every row's user and statistics of the period from a reply (the -1 rows get null entries).
void collectRowData(const RankingRows& rows, const RankingResponse& reply, EScoreDurationType period, Users& users,
                    Stats& stats);
// Hands the rows with their users and statistics to the list and rebuilds it.
void fillList(RankingScrollView* list, const RankingRows& rows, const RankingResponse& reply,
              EScoreDurationType period);

}  // namespace rankings

class RankingsPopup : public Popup {
public:
    static constexpr const char* kLayout = "csd_resources/RankingPopup.csb";
    static constexpr const char* kTabSound = "sounds/tap.mp3";
    static constexpr const char* kNoRanksText = "Play a game in online mode \n to participate in Leaderboard";
    static constexpr float kTimerPeriod = 0.5f;
    // The period each tab shows: tabs 0 to 4 the world board, 5 to 9 the friends' board.
    static constexpr EScoreDurationType kPeriodOfTab[10] = {HOURLY, DAILY, WEEKLY, MONTHLY, ALLTIME,
                                                            HOURLY, DAILY, WEEKLY, MONTHLY, ALLTIME};

    // The menu's way in: shows the rankings popup and returns it.
    static RankingsPopup* show();
    static RankingsPopup* create();
    // The menu's leaderboard button: counts the tap, shows the rankings popup and, the first time,
    // the introduction over it.
    static RankingsPopup* showFromMenu();
    // Opens the prize popup of every finished daily or weekly board that ranks the player and is
    // neither marked collected nor already on offer.
    static void checkAndGivePreviousReward();

    ~RankingsPopup() override;
    void onExit() override;
    void update(float dt) override;
    bool init() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;

    void onTabClick(eng::Ref* sender, eng::ui::CheckBox::EventType type);
    void refreshUIOnTabChange();
    void updatePrizeSpecs();
    void initSignalConnections();
    void updateTimer();
    void refreshTopRankers(const std::vector<long>& ranks, const std::vector<long>& userIds,
                           const rankings::Users& users, const rankings::Stats& stats);
    EScoreDurationType getCurrentDurationType() const;
    bool isFriendTab() const { return m_currentTab >= 5 && m_currentTab <= 9; }

    int getCurrentTab() const { return m_currentTab; }
    eng::Node* getPanel() const { return m_panel; }
    eng::ui::Button* getHelpButton() const { return m_helpButton; }
    eng::ui::Button* getLastWeekResultsButton() const { return m_lastWeekResultsButton; }
    eng::ui::Text* getTimerLabel() const { return m_timerLabel; }
    eng::ui::Text* getGemAmountLabel(int n) const { return n >= 0 && n < 4 ? m_gemAmountLabels[n] : nullptr; }
    ProfilePicBorderNode* getPrizeBorderNode(int n) const { return n >= 0 && n < 4 ? m_prizeBorderNodes[n] : nullptr; }
    const std::vector<eng::Node*>& getPrizeSpinners() const { return m_prizeSpinners; }
    const std::vector<eng::ui::CheckBox*>& getTabButtons() const { return m_tabButtons; }
    RankingScrollView* getList(int tab) const;
    // The top row n (0 to 2), or null when it is not shown.
    RankingTile* getTopRankTile(int n) const;

private:
    void refreshWorldBoard(RankingScrollView* list);
    void refreshFriendsBoard(RankingScrollView* list);

    eng::Node* m_panel = nullptr;
    eng::ui::Button* m_helpButton = nullptr;
    eng::ui::Button* m_lastWeekResultsButton = nullptr;
    int m_currentTab = 1;
    eng::ui::Text* m_gemAmountLabels[4] = {nullptr, nullptr, nullptr, nullptr};
    ProfilePicBorderNode* m_prizeBorderNodes[4] = {nullptr, nullptr, nullptr, nullptr};
    eng::ui::Text* m_timerLabel = nullptr;
    std::vector<eng::Node*> m_prizeSpinners;
    eng::ui::ImageView* m_topRankTileTemplate = nullptr;  // retained
    std::vector<eng::ui::CheckBox*> m_tabButtons;
    std::map<int, RankingScrollView*> m_rankingLists;
    std::vector<boost::signals2::scoped_connection> m_connections;
    float m_timerAccumulator = 10.f;
};
