#pragma once
// The Ludo layer over the board: the "Finding Opponents" indicator until the first state shows,
// the info button with the entry fee and the winner's prize, the entry fee taken when the first
// roll is awaited, and the end of the game: a rank toast per player, the popup when the local
// player finishes, the results, and the coin prize and XP credited, each at most once per table.
#include <cstdint>
#include <memory>
#include <set>

#include "Classes/hud/BaseHUDLayer.h"

class LudoHUDLayer : public BaseHUDLayer {
public:
    static constexpr int64_t kXPPerRankedGame = 10;

    static LudoHUDLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onKeyReleased(eng::KeyCode, eng::Event*) override {}
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;

    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos,
                                   std::shared_ptr<GameState> newState, std::shared_ptr<GameState> prevState,
                                   std::shared_ptr<GameSetup> setup) override;
    void onRoomRankingMsgFromServer(int, int64_t, int) override {}
    void onRoomStatsFromServer(std::shared_ptr<BaseRoomStats> stats, std::shared_ptr<GameState> newState,
                               std::shared_ptr<GameState> prevState) override;

    void quitButtonCallback(eng::Ref* sender);

    eng::ui::Button* getInfoButton() const { return m_infoButton; }
    bool isEntryFeeCommitted() const { return m_entryFeeCommitted; }
    bool isPrizeCredited() const { return m_prizeCredited; }

private:
    void leaveTable();

    eng::ui::Button* m_infoButton = nullptr;
    std::weak_ptr<GameSetup> m_setup;
    bool m_gameOverShown = false;
    bool m_resultPopupShown = false;
    bool m_prizeCredited = false;
    bool m_xpCredited = false;
    bool m_entryFeeCommitted = false;
    std::set<int64_t> m_rankToastsShown;
};
