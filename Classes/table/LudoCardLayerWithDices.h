#pragma once
// The Ludo board as the game table shows it: the board plus one die per seat. Buttons of seats not
// on turn are dimmed, an arrow points at the local player's die when a roll is awaited, a die rolls
// when a state reveals it (a predicted roll included), a second die shows while a power keeps the
// current die, and a tap on the local player's die asks for the next die of the turn's chain.

#include "Classes/table/LudoCardLayer.h"

namespace eng::ui {
class Button;
}

class LudoCardLayerWithDices : public LudoCardLayer {
public:
    static constexpr const char* kDiceSheet = "ui/dice/game.plist";
    static constexpr const char* kDiceButtonImage = "csd_resources/ui/non_packed/dark_brown_bg_small.png";
    static constexpr const char* kPointerName = "dice_pointer";
    // A roll's six frames at 1/12 s each.
    static constexpr float kRollFrameSeconds = 1.f / 12.f;

    static LudoCardLayerWithDices* create();
    bool init() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos,
                                   std::shared_ptr<GameState> newState, std::shared_ptr<GameState> prevState,
                                   std::shared_ptr<GameSetup> setup, BaseRoomStats* roomStats, int phase,
                                   bool fastForward) override;
    bool prevGameStateProcessedCompletely() override;
    virtual void clickOnDice(eng::Ref* sender, eng::ui::TouchEventType type);
    void setDiceSprite(eng::Sprite* sprite, signed char value);
    void showDiceRollingAnimation(eng::ui::Button* button, long sid, signed char value);
    void hideAllDiceClones();
    ~LudoCardLayerWithDices() override;

    eng::ui::Button* getDiceButton(long sid) const;

protected:
    void addDiceButtonsIfRequired(const LudoGameSetup& setup,
                                  const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos);
    void pointToDiceForUserAction(const LudoGameSetup& setup, const LudoGameState& state,
                                  const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos);
    void showDiceRollingForOtherPlayers(const LudoGameSetup& setup, const LudoGameState* previous,
                                        const LudoGameState& state,
                                        const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos);
    void showDiceCloneIfRequired(const LudoGameSetup& setup, const LudoGameState& state,
                                 const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos);

    // Children of their buttons; the lists do not own them.
    std::vector<eng::Sprite*> m_diceSprites;
    std::vector<eng::Sprite*> m_diceClones;
};
