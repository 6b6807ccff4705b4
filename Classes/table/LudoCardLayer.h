#pragma once
// The Ludo board of the game table: the board turned to the local player, an avatar per seat with
// its turn timer and finishing-rank badge, the pieces and their moves, kills, blasts and
// homecomings, the seats' pocket-power panels, the board artifacts with their callouts, the
// selection callout over a shared cell, and the taps that become game actions. It never changes
// the game: it shows the states the session presents, one phase at a time, and sends what a tap
// decides through the session's senders, each checked against the presented state first.
//
// Every element of the table is a child of the board node; positions come from LudoPositionHelper
// in that node's space. Only the board picture turns.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/table/BoardArtifactSprite.h"
#include "Classes/table/CardLayer.h"
#include "Classes/table/PocketPowerPanel.h"
#include "Classes/table/TokenSprite.h"
#include "Classes/table/TwoButtonCallout.h"
#include "app_core/net/BoardGameRecords.h"
#include "app_core/ui_core/GenericPopups.h"
#include "engine/2d/Sprite.h"

class LudoGameManager;
class LudoGameSetup;
class LudoGameState;
class WzSprite;

class LudoCardLayer : public CardLayer {
public:
    static constexpr const char* kBoardImage = "csd_resources/ui/login_layer/ludo_board_bg.png";
    // Local z-orders inside the board node.
    static constexpr int kScorchZ = 1000;
    static constexpr int kPieceTopZ = 2000;
    static constexpr int kCalloutZ = 3000;
    static constexpr int kRankBadgeZ = 3200;
    static constexpr int kPowerAnimationZ = 3500;
    static constexpr int kBubbleZ = 5001;
    // How long a blasting piece keeps the board busy.
    static constexpr float kBlastHoldSeconds = 2.5f;

    bool init() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void addBG() override;
    void checkAndStartTimer(std::shared_ptr<GameState> state, std::shared_ptr<GameSetup> setup,
                            ProfilePicSprite* avatar, long sid) override;
    void updatePlayersUI(std::shared_ptr<GameState> state, std::shared_ptr<GameSetup> setup,
                         const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos) override;
    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos,
                                   std::shared_ptr<GameState> newState, std::shared_ptr<GameState> prevState,
                                   std::shared_ptr<GameSetup> setup, BaseRoomStats* roomStats, int phase,
                                   bool fastForward) override;
    bool prevGameStateProcessedCompletely() override;
    // Any thread: the bubbles are made on the engine thread.
    void onChatMessageFromServer(const std::string& text, long sid) override;
    void onChatEmojiFromServer(long emojiId, long sid) override;
    void addGiftChild(eng::Node* node) override;
    void giftButtonClicked(eng::Ref* sender) override;
    virtual void showPointGainAnim(long points, eng::Vec2 point);
    virtual void clickOnPiece(eng::Ref* sender);
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onExit() override;
    ~LudoCardLayer() override;

    // ---- queries
    eng::Vec2 getBoardCenterPosition() const;
    PieceSprite* getPieceSpriteByID(int id) const;
    PocketPowerPanel* getPowerPanelBySID(long sid) const;
    BoardArtifactSprite* getBoardArtifactspriteByPosition(int position) const;
    void removeSelectionCallout();
    static void setAllChildrenOpacity(eng::Node* node, uint8_t opacity, int depth);
    virtual void focusOnRequiredPiece(std::shared_ptr<LudoGameState> state, std::shared_ptr<LudoGameSetup> setup);

    WzSprite* getBoardNode() const { return m_boardNode; }
    WzSprite* getBoardPicture() const { return m_boardPicture; }
    bool isBoardTurned() const { return m_boardTurned; }
    const eng::Vector<PieceSprite*>& getPieceSprites() const { return m_pieceSprites; }
    const eng::Vector<BoardArtifactSprite*>& getArtifactSprites() const { return m_artifactSprites; }
    TwoButtonCallout* getArtifactCallout(int pieceId) const;
    size_t getArtifactCalloutCount() const { return m_artifactCallouts.size(); }
    GenericCallout* getSelectionCallout() const { return m_selectionCallout.get(); }
    const eng::Vector<PocketPowerPanel*>& getPowerPanels() const { return m_powerPanels; }
    size_t getPowerAnimationCount() const { return m_powerAnimations.size(); }
    size_t getHomecomingAnimationCount() const { return m_homecomingAnimations.size(); }
    const eng::Vector<eng::Sprite*>& getRankBadges() const { return m_rankBadges; }
    // Whether a sid is one of this device's players, as the session knows them.
    bool isLocalSid(long sid) const;

protected:
    // ---- the whole board
    void rotateBoardIfNecessary(const std::vector<std::shared_ptr<ClientInfo>>& localClients,
                                const LudoGameSetup& setup);
    void addPieceSpritesIfRequired(const LudoGameState& state);
    void removeExtraPieceSprites(const LudoGameState& state);
    void removePieceSpritesIfRequired(const LudoGameState& state);
    void removePieceSpritesWhere(const std::function<bool(PieceSprite*)>& gone);
    void setZOrderForPieces(const LudoGameState& state, const LudoGameSetup& setup);
    void makePiecesClickable(LudoGameState& state, const LudoGameSetup& setup);

    // ---- moves, kills, blasts and homecoming
    void updatePiecePositions(LudoGameState& state, LudoGameState* previous, const LudoGameSetup& setup, int phase,
                              bool fastForward);
    void updatePiecePositionsForMultiplePlacements(LudoGameState& state, const LudoGameSetup& setup,
                                                   const std::vector<std::shared_ptr<ClientInfo>>& localClients);
    void showBlastIfRequired(std::shared_ptr<LudoGameState> state, std::shared_ptr<LudoGameSetup> setup);
    void showReachHomeAnim(const LudoGameState& state, const LudoGameState* previous, const LudoGameSetup& setup,
                           int unused);
    void showRankBadges(const LudoGameState* state, const LudoGameSetup* setup, BaseRoomStats* stats);

    // ---- powers and artifacts
    void showPowerApplyAnimation(const LudoGameState& state, const LudoGameState* previous, const LudoGameSetup& setup,
                                 const std::vector<std::shared_ptr<ClientInfo>>& localClients);
    void doShowPowerApplyAnimation(eng::Vec2 from, eng::Vec2 to, EPiecePower power);
    void playSoundForPowerUp(EPiecePower power);
    void updatePowerPanels(LudoGameState& state, const LudoGameState* previous, const LudoGameSetup& setup,
                           const std::vector<std::shared_ptr<ClientInfo>>& localClients, int unused);
    void updatePiecePowers(const LudoGameState& state, const LudoGameSetup& setup);
    void updateBoardArtifacts(const LudoGameState& state, const LudoGameSetup& setup);
    void showCallouts(std::shared_ptr<LudoGameState> state, std::shared_ptr<LudoGameSetup> setup);
    void clickOnPowerTile(eng::Ref* sender);
    void clickOnSkip(eng::Ref* sender);
    void onArtifactAnswer(int pieceId, TwoButtonCallout::Action action);

    // ---- taps
    std::vector<Piece*> getuniquePieces(std::shared_ptr<LudoGameState> state, std::shared_ptr<LudoGameSetup> setup,
                                        const std::vector<Piece*>& pieces);
    void showSelectionCalloutAtPosition(int position, std::shared_ptr<LudoGameState> state,
                                        std::shared_ptr<LudoGameSetup> setup);
    void onSelectionChoice(int pieceId, std::shared_ptr<LudoGameState> state, std::shared_ptr<LudoGameSetup> setup);
    // The presented state, its setup and the session as the Ludo game's, or false when one is gone.
    bool lockLudo(std::shared_ptr<LudoGameState>& state, std::shared_ptr<LudoGameSetup>& setup,
                  std::shared_ptr<LudoGameManager>& manager) const;
    // The beak of a callout over a point of the board: off to the side near the board's edges.
    float beakValueFor(float x) const;
    // Plays the layout's "anim" on a node listed in `list`, which keeps the board busy until it ends.
    void playAnimationUntilItEnds(eng::Node* node, const std::string& file, eng::Vector<eng::Node*>& list);

    WzSprite* m_boardNode = nullptr;
    WzSprite* m_boardPicture = nullptr;
    bool m_boardTurned = false;
    eng::Vector<PieceSprite*> m_pieceSprites;
    eng::Vector<BoardArtifactSprite*> m_artifactSprites;
    std::map<int, eng::RefPtr<TwoButtonCallout>> m_artifactCallouts;
    eng::RefPtr<GenericCallout> m_selectionCallout;
    eng::Vector<PocketPowerPanel*> m_powerPanels;
    eng::Vector<eng::Node*> m_powerAnimations;
    eng::Vector<eng::Node*> m_homecomingAnimations;
    bool m_yourTurnCueArmed = true;
    eng::Vector<eng::Sprite*> m_rankBadges;
    // One answer per presented state: a second tap before the next state sends nothing again.
    bool m_powerSent = false;
    std::set<int> m_answeredArtifacts;
};
