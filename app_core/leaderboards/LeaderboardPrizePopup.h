#pragma once
// How a finished leaderboard period ended for the player: the rank, the prizes as tiles stamped in
// once the panel has slid in, and the claim (the claim button or the back key) that credits them.
// The board is marked collected only with its credit, through the claim journal, so closing the
// popup, a scene change or the app ending before the claim leaves the prize to be offered again,
// and a crash in the middle neither loses it nor pays it twice. Engine thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "app_core/economy/Currency.h"
#include "app_core/economy/GenericPrize.h"
#include "app_core/economy/XPLevelUpPopup.h"
#include "app_core/online/RestResponseModels.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

// The server-synced preference that holds the end time stamp (s) of the period's last finished board
// whose prize was collected: DAILY and WEEKLY have one; empty for every other period.
std::string getPrefKeyForLastLeaderBoardPrizeCollectedTimeStamp(EScoreDurationType period);
// True while the server preferences are not yet known (nothing is handed out before the markers
// are), for a period without a marker, and when the marker equals the board's end.
bool isLeaderboardRewardCollected(EScoreDurationType period, long endTimeStamp);
// The reason the balance reports carry for a period's prizes.
ECurrencySource leaderboardPrizeSource(EScoreDurationType period);

class LeaderboardPrizePopup : public SlideInPopup {
public:
    static constexpr const char* kLayout = "csd_resources/LeaderboardPrizePopup.csb";
    static constexpr const char* kClaimSound = "sounds/bet_change.mp3";
    // A board end of this value marks nothing when the prizes are collected.
    static constexpr long kNoBoard = -1;

    // The prizes of the board that ended at `boardEndTimeStamp` (s), on which the player had `rank`.
    static LeaderboardPrizePopup* show(EScoreDurationType period, int rank, const std::vector<GenericPrize>& prizes,
                                       long boardEndTimeStamp = kNoBoard);
    static LeaderboardPrizePopup* create(EScoreDurationType period, int rank, const std::vector<GenericPrize>& prizes,
                                         long boardEndTimeStamp = kNoBoard);
    // Whether a prize popup of that board is on the popup stack now.
    static bool isOpenFor(EScoreDurationType period, long boardEndTimeStamp);

    using SlideInPopup::init;
    virtual bool init(EScoreDurationType period, int rank, const std::vector<GenericPrize>& prizes,
                      long boardEndTimeStamp);
    ~LeaderboardPrizePopup() override;

    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void closeOnBackButton() override;
    std::string getCSBFilePath() override { return kLayout; }
    void extractElementsFromCSB() override;
    void refreshUIAndTranslations() override;
    void onSlideInComplete() override;
    // Credits the prizes once and marks the board collected; nothing when the board was marked
    // collected already (by another popup or another device).
    void collectPrizes();

    EScoreDurationType getPeriod() const { return m_period; }
    int getRank() const { return m_rank; }
    long getBoardEndTimeStamp() const { return m_boardEndTimeStamp; }
    const std::vector<GenericPrize>& getPrizes() const { return m_prizes; }
    bool hasCollected() const { return m_collected; }
    WzContainer* getTileRow() const { return m_tiles.getRow(); }
    eng::ui::Button* getClaimButton() const { return m_claimButton; }
    eng::ui::Text* getTitleLabel() const { return m_titleLabel; }
    eng::Node* getCongrats() const { return m_congrats; }
    eng::ui::Text* getTopRankLabel() const { return m_topRankLabel; }
    eng::Node* getYouWonBg() const { return m_youWonBg; }
    eng::Node* getBetterLuckNextTime() const { return m_betterLuckNextTime; }
    eng::ui::Text* getProfileFrameText() const { return m_profileFrameText; }

private:
    EScoreDurationType m_period = DAILY;
    int m_rank = 0;
    long m_boardEndTimeStamp = kNoBoard;
    std::vector<GenericPrize> m_prizes;
    bool m_collected = false;
    PrizeTileRow m_tiles;
    eng::ui::Button* m_claimButton = nullptr;
    eng::ui::Text* m_titleLabel = nullptr;
    eng::Node* m_congrats = nullptr;
    eng::ui::Text* m_topRankLabel = nullptr;
    eng::Node* m_youWonBg = nullptr;
    eng::Node* m_betterLuckNextTime = nullptr;
    eng::ui::Text* m_profileFrameText = nullptr;
};
