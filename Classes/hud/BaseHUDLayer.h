#pragma once
// The base of the layers over the board: what the game session tells every HUD about presented
// states, room rankings and room statistics, and an optional column of chat shortcuts with a like
// button that slide in from the right edge (no table of this app builds them).
#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/table/TableLayers.h"
#include "app_core/ui_core/WzLayer.h"
#include "engine/ui/Button.h"

class BaseHUDLayer : public WzLayer, public IBaseHUDLayer {
public:
    static constexpr const char* kShortcutImage = "csd_resources/ui/button_only_boundary.png";
    static constexpr const char* kLikeImage = "csd_resources/ui/social/like_button.png";

    bool init() override;
    void update(float dt) override;
    void onExit() override;

    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos,
                                   std::shared_ptr<GameState> newState, std::shared_ptr<GameState> prevState,
                                   std::shared_ptr<GameSetup> setup) override = 0;
    void onRoomRankingMsgFromServer(int rank, int64_t prize, int points) override;
    void onRoomStatsFromServer(std::shared_ptr<BaseRoomStats> stats, std::shared_ptr<GameState> newState,
                               std::shared_ptr<GameState> prevState) override;
    void setupGameLikeButton() override {}

    // count buttons stacked upward from y, the like button above them, all parked off-screen.
    void addChatShortCuts(int count, float y);
    void onChatClick(eng::Ref* sender, eng::ui::TouchEventType type);
    void onClickLikeButton(eng::Ref* sender, eng::ui::TouchEventType type);
    void slideInChats();
    void slideOutChats();
    void slideInLikeButton();
    void slideOutLikeButton();
    void refreshChats() {}

    const std::vector<eng::ui::Button*>& getChatShortCuts() const { return m_chatShortCuts; }
    eng::ui::Button* getLikeButton() const { return m_likeButton; }
    float getHiddenX() const { return m_hiddenX; }

protected:
    std::vector<eng::ui::Button*> m_chatShortCuts;  // children of the layer, bottom one first
    eng::ui::Button* m_likeButton = nullptr;
    float m_shownX = 0.f;
    float m_hiddenX = 0.f;

private:
    void slideIn(eng::Node* button, float delay);
    void slideOut(eng::Node* button);
};
