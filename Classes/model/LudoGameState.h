#pragma once
// Ludo on the generic board state: the 52-cell track, yards and home columns, moves, kills and
// bonus turns, the end of the game and its ranking, the powers, blasts and board artifacts, the
// state machine of a turn and the wire form of the whole state.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Classes/model/BoardGameState.h"
#include "Classes/model/LudoBoardSummary.h"
#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoRules.h"

// State machine values.
enum ELudoState : int {
    LUDO_STATE_NOT_STARTED = 0,
    LUDO_STATE_REVEAL_DICE = 100,
    LUDO_STATE_DICE_REVEALED = 200,
    LUDO_STATE_SINGLE_MOVE = 300,
    LUDO_STATE_PLAYER_CHOICE = 400,
    LUDO_STATE_BLASTS = 500,
    LUDO_STATE_MOVE_PHASE_OVER = 600,
    LUDO_STATE_ARTIFACT_ANSWERS = 700,
    LUDO_STATE_RANKED = 780,
    LUDO_STATE_FINISHED = 800,
};

class BaseLudoGameState : public BoardGameState {
public:
    explicit BaseLudoGameState(EGameId gameId);
    BaseLudoGameState(const BaseLudoGameState&) = default;
    BaseLudoGameState& operator=(const BaseLudoGameState&) = default;

    void rotateTurn(const GameSetup& setup) override;
    void checkAndSetGameOver(const GameSetup& setup, IRoomStats* stats) override;
    bool allPiecesReachedHomeForSID(const BoardGameSetup& setup, long sid) const override;
    void identifyRequiredBoartArtifactActions() override;
    bool canPowerBeActivated(const BoardGameSetup& setup, const PowerActivateAction& action) override;
    void afterPieceMovedByUser(const BoardGameSetup& setup, const PieceMoveAction& action) override;
    void afterPowerActivateByUser(const BoardGameSetup& setup, const PowerActivateAction& action) override;
    bool onPieceMoveActionByClient(const BoardGameSetup& setup, IRoomStats* stats,
                                   const PieceMoveAction& action) override;
    void onPowerActivationByClient(const BoardGameSetup& setup, const PowerActivateAction& action) override;
    void onSkipPowerByClient(const BoardGameSetup& setup) override;
    void onActionOnBoardArtifactByUser(const BoardGameSetup& setup, const ActionOnBoardArtifact& answer) override;
    void movePieceByDiceNumber(const BoardGameSetup& setup, IRoomStats* stats, int pieceId, signed char diceNumber,
                               bool recordKills) override;
    void applyKillInfo(const BoardGameSetup& setup) override;
    bool canPieceBeKilled(int killerId, int victimId) override;
    void applyBoardArtifactsToPieces() override;
    void removeOrHideAllThingsAttachedToSID(long sid, const BoardGameSetup& setup, IRoomStats* stats) override;
    // The pieces of the seated pockets, in pocket order, that the chosen power may be applied to.
    std::vector<Piece> getPiecesWhichCanBeTargetedBySelectedPower(const BoardGameSetup& setup) override;

    virtual std::pair<int, int> getWallsAround_NN(int position) const = 0;
    virtual std::pair<int, int> getBlastEdges_NN(int position, int range) const;
    virtual void doBlastOnPiece(const BoardGameSetup& setup, int pieceId, int range);

    // Whether the action is a move of the player on turn with the next unused revealed die (the
    // piece being the action's); whether the piece may move with it is asked apart. Asked of every
    // move, so defined here, where the move's fast path can take it in.
    bool isMoveOfTurn(const BoardGameSetup& setup, const PieceMoveAction& action, const Piece& piece) const {
        return isMoveOfTurnBy(action, setup.getSIDForPocketID(piece.pocketId));
    }
    // The same, given the owner of the piece's pocket.
    bool isMoveOfTurnBy(const PieceMoveAction& action, long pieceOwner) const {
        // The server is authoritative: only the mover's own piece, with the next unused revealed die.
        if (action.getClientSID() != sidOnTurn || pieceOwner != sidOnTurn) return false;
        const int index = action.getDiceUsedTillIndex();
        if (index != dice.usedTillIndex + 1 || index > dice.currentIndex || index < 0 || index > dice.lastIndex())
            return false;
        return dice.numbers[static_cast<size_t>(index)] == action.getDiceNumber();
    }
    // The end-of-game check, given the pockets that still have pieces to bring home.
    void settleGameOver(const BoardGameSetup& setup, IRoomStats* stats, const ludo_rules::PocketIdSet& unfinished);
    // Ranks the sid from the top unless it has a rank.
    static void rankFromTop(IRoomStats* stats, long sid);

    void checkAndAssignRankings(const GameSetup& /*setup*/, IRoomStats* /*stats*/) {}
    void updateKillAndReachHomeStats(const BoardGameSetup& setup, IRoomStats* stats);

    std::set<int> getTimedOutBombPieceIDs(const BoardGameSetup& setup) const;
    // Whether some piece blasts at the end of this move phase: a timed-out bomb or bomber, a bomb
    // about to be killed, or a piece on a land mine.
    bool anyPieceAboutToBlast(const BoardGameSetup& setup) const;
    std::set<int> getGettingKilledBombers() const;
    std::set<int> getAllBlastingPieceIDs(const BoardGameSetup& setup) const;
    std::set<int> getPiecesOnLandMines() const;
    void doBlastOnTimeBombsAndBomberPieces(const BoardGameSetup& setup);
    void doBlastOnLandMines(const BoardGameSetup& setup);
    void decreasePowerLevelOnBombs(const BoardGameSetup& setup, int pieceId);
    void decreasePowerLevelOnFreezedPieces(const BoardGameSetup& setup);

    // Copies the Ludo settings that a plain BoardGameState assignment leaves out.
    void copyLudoSettingsFrom(const BaseLudoGameState& other);

    // After the moves: the recorded kills happen, and the board artifacts that want an answer
    // decide between waiting for it (700) and the end of the move phase (600).
    void settleMovePhase(const BoardGameSetup& setup);
    // The blasts that are due (time bombs, bombers, land mines), then the settling above.
    void blastAndSettle(const BoardGameSetup& setup);

    // Developer placement: every seated piece with an id below 16 on the track at cells[id].
    void placeOnCells(const BoardGameSetup& setup, const int (&cells)[16]);

    // Whether the die moves the piece: out of the yard with a six, and along the track while its
    // distance stays within the goal's (a piece home moves no more).
    bool canPieceReach(int pieceId, signed char diceNumber, int goalDistance);

    // The summary of the pieces as they stand, made again first when they were changed from outside
    // the rules' own routines.
    const ludo_rules::PieceSummary& pieceSummary() const {
#ifdef NDEBUG
        if (!m_piecesStale) return m_summary;
#endif
        return freshPieceSummary();
    }

    // For the tests that check the fast paths against the general ones: while set, the steps take
    // their general paths, as they do for the boards the fast paths do not serve.
    void TEST_takeGeneralPaths(bool general) { m_generalPaths = general; }
    bool takesGeneralPaths() const { return m_generalPaths; }

    int bombLevel = 3;
    int bombRange = 2;

protected:
    // What applyBoardArtifactsToPieces does when there are artifacts on the board.
    void giveArtifactPowers();
    // Puts the piece at the index of the list at the position in the state, its summary kept.
    void placePiece(size_t index, int position, EPieceState pieceState);
    size_t indexOf(const Piece& piece) const { return static_cast<size_t>(&piece - m_pieces.data()); }

private:
    const ludo_rules::PieceSummary& freshPieceSummary() const;

    mutable ludo_rules::PieceSummary m_summary;
    bool m_generalPaths = false;
};

class LudoGameState : public BaseLudoGameState {
public:
    LudoGameState();
    explicit LudoGameState(EGameId gameId);
    LudoGameState(const LudoGameState&) = default;
    LudoGameState& operator=(const LudoGameState&) = default;
    ~LudoGameState() override = default;

    // The client's reader of a message-13 payload (finished, verified buffer); the caller owns it.
    static LudoGameState* createAndDeserializeFromFlatBuffer(const char* buffer);
    // Verifies a received buffer first (depth 64, at most 1,000,000 tables); null when malformed.
    static LudoGameState* createAndDeserializeFromFlatBuffer(const char* buffer, size_t length);
    static int s_normalizePosition(int position);
    static const std::vector<int>& getAllCornerPositions();

    bool isGameOver() const override;
    // A move without powers or board artifacts in play is carried out here in one pass over the
    // pieces, with the same outcome; a subclass that changes how a move is played overrides this.
    bool onPieceMoveActionByClient(const BoardGameSetup& setup, IRoomStats* stats,
                                   const PieceMoveAction& action) override;
    void serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) override;
    bool deserializeFromFlatBuffer(const flatbuffers::Table* table) override;

    void initializePieces(const BoardGameSetup& setup) override;
    int getStartingPositionForPocket(signed char pocketId) const override;
    bool isValidDiceResult(const DiceResult& dice, const BoardGameSetup& setup) override;
    int getDistanceTravelled(signed char pocketId, int position) override;
    std::vector<int> getIntermediatePositions(int from, int to, signed char pocketId) override;
    void initializeBoardArtifacts() override {}
    bool moveToNextState(const BoardGameSetup& setup) override;
    int normalizePosition(int position) const override;
    bool canPowerBeAppliedOnPiece(const BoardGameSetup& setup, int pieceId, EPiecePower power, long sid) override;
    bool isSetToMovePieceID(const BoardGameSetup& setup, int pieceId) override;
    bool isSetToShowPieceSelectionForPower() override;
    bool isSetToApplyPowerOnPieceID(const BoardGameSetup& setup, int pieceId, EPiecePower power) override;
    bool isSetToShowPowerSkipButton(const BoardGameSetup& setup) override;
    void checkLimitsOnPosition(Piece* piece) override;
    void initPowersForPieces(const BoardGameSetup& /*setup*/) override {}
    std::vector<Power> getApplicablePowersByClientID(const BoardGameSetup& setup, long sid) override;
    // Whether that list would hold anything, without making it.
    bool hasApplicablePowers(const BoardGameSetup& setup, long sid) const;
    bool canUserMovePieces(const BoardGameSetup& setup, std::vector<signed char> pocketIds) override;
    bool canPieceBeMovedByNumber(int pieceId, signed char diceNumber) override;
    std::pair<int, int> getWallsAround_NN(int position) const override;

    using BoardGameState::initPowersForPockets;
    // Gives each player's first pocket the powers the player chose (powers game only).
    virtual void initPowersForPockets(const BoardGameSetup& setup, const std::map<long, std::vector<Power>>& powers);

    // Whether the revealed unused dice can be played out at all by the player on turn (cheap).
    bool hasAnyMoveSequence(const BoardGameSetup& setup);

    void removePowersOnAlleyPieces();
    void TEST_placeAtDummyLocations(const BoardGameSetup& setup);

protected:
    // Hands the turn on, or spends a bonus turn; the caller restarts the turn clock.
    void passTurn(const BoardGameSetup& setup, bool* rotated);
    void endMovePhase(const BoardGameSetup& setup);
    void runMovePhaseCheck(const BoardGameSetup& setup);
};
