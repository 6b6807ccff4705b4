#pragma once
// The board of the intro tutorial's two scripted games: the dice board set higher on the screen,
// the tutorial's overlay for the step on top, and, while a revealed die waits to be played, taps
// only on the piece that carries the bomber, the move the script expects.

#include "Classes/table/LudoCardLayerWithDices.h"

class LudoTutorialLayer : public LudoCardLayerWithDices {
public:
    static constexpr int kOverlayZ = 4000;

    static LudoTutorialLayer* create(int step);
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos,
                                   std::shared_ptr<GameState> newState, std::shared_ptr<GameState> prevState,
                                   std::shared_ptr<GameSetup> setup, BaseRoomStats* roomStats, int phase,
                                   bool fastForward) override;
    void clickOnPiece(eng::Ref* sender) override;
    virtual bool init(int step);
    using LudoCardLayerWithDices::init;
    // Adds a further overlay for the step; nothing calls it.
    void populateFromCSBFile();

    int getTutorialStep() const { return m_step; }
    eng::Node* getOverlay() const { return m_overlay; }

private:
    eng::Node* addOverlay();

    int m_step = 0;
    eng::Node* m_overlay = nullptr;
};
