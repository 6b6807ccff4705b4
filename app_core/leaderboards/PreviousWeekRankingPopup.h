#pragma once
// The final standings of the previous period of one leaderboard, with the gem prizes of four rank
// bands (first, second, third to tenth, eleventh to fiftieth), and an older one-time grant of the
// previous week's prize. The list fills when the previous leaderboard arrives. Engine thread only.
#include <boost/signals2/connection.hpp>
#include <vector>

#include "app_core/leaderboards/RankingList.h"
#include "app_core/ui_core/Popup.h"
#include "engine/ui/Text.h"

class PreviousWeekRankingPopup : public Popup {
public:
    static constexpr const char* kLayout = "csd_resources/PreviousRankingPopup.csb";
    // The first rank (0-based) of each prize band, in the order of the labels.
    static constexpr int kBandRanks[4] = {0, 1, 2, 10};

    static PreviousWeekRankingPopup* show(EScoreDurationType period);
    static PreviousWeekRankingPopup* create(EScoreDurationType period);

    void onExit() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override { Popup::click(sender, type); }
    using Popup::init;
    virtual bool init(EScoreDurationType period);

    void refreshUIOnTabChange();
    void updatePrizeSpecs();
    void initSignalConnections();
    // Grants, once per device, the prize of the first board in period order that ranks the player.
    static void checkAndGivePreviousReward();

    RankingScrollView* getList() const { return m_list; }
    eng::ui::Text* getPrizeLabel(int n) const { return n >= 0 && n < 4 ? m_prizeLabels[n] : nullptr; }
    const std::vector<eng::Node*>& getSpinners() const { return m_spinners; }

private:
    EScoreDurationType m_period = DAILY;
    eng::Node* m_panel = nullptr;
    RankingScrollView* m_list = nullptr;
    eng::ui::Text* m_prizeLabels[4] = {nullptr, nullptr, nullptr, nullptr};
    std::vector<eng::Node*> m_spinners;
    boost::signals2::scoped_connection m_previousLeaderboardConnection;
};
