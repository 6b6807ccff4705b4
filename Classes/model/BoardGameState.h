#pragma once
// State of a game played with pieces on a board of pockets: pieces, powers, artifacts, the turn's
// dice chain, pending kills and the bookkeeping of the current turn.

#include <cstdint>
#include <map>
#include <vector>

#include "Classes/model/DiceResult.h"
#include "Classes/model/GameSetup.h"
#include "Classes/model/GameState.h"
#include "app_core/net/BoardGameRecords.h"

class BoardGameState : public GameState {
public:
    explicit BoardGameState(EGameId gameId);
    BoardGameState(const BoardGameState&) = default;
    BoardGameState& operator=(const BoardGameState&) = default;
    ~BoardGameState() override = default;

    void rotateTurn(const GameSetup& setup) override;

    // The turn order is the owners of the valid pockets in pocket order, walked over the pocket
    // list itself: the turn goes to the next owner who is not done (allHome(sid) false). A player
    // with two pockets is listed twice; his own second entry must not keep the turn, so entries of
    // the sid on turn are stepped over like finished players.
    template <class AllHome>
    void passTurnOver(const std::vector<Pocket>& pockets, AllHome allHome) {
        const size_t n = pockets.size();
        size_t found = n;
        bool onTurnListed = false;
        for (size_t i = 0; i < n; ++i) {
            if (!pockets[i].isValid()) continue;
            if (found == n) found = i;
            if (pockets[i].ownerSid == sidOnTurn) {
                found = i;
                onTurnListed = true;
                break;
            }
        }
        if (found == n) return;
        const long from = onTurnListed ? sidOnTurn : pockets[found].ownerSid;
        size_t i = found;
        while (true) {
            do i = i + 1 == n ? 0 : i + 1;
            while (!pockets[i].isValid());
            if (i == found) break;
            if (onTurnListed && pockets[i].ownerSid == from) continue;
            if (!allHome(pockets[i].ownerSid)) break;
        }
        resetTurnStartTime();
        sidOnTurn = pockets[i].ownerSid;
    }

    // ---- rules a concrete game supplies ----
    virtual void initializePieces(const BoardGameSetup& setup);
    virtual int getStartingPositionForPocket(signed char pocketId) const;
    virtual bool isValidDiceResult(const DiceResult& dice, const BoardGameSetup& setup);
    virtual int getDistanceTravelledByPiece(int pieceId);
    virtual int getDistanceTravelled(signed char pocketId, int position);
    virtual bool allPiecesReachedHomeForSID(const BoardGameSetup& setup, long sid) const;
    virtual std::vector<int> getIntermediatePositions(int from, int to, signed char pocketId);
    virtual int getPocketIdForStartingPosition(const BoardGameSetup& setup, int position) const;
    virtual void initializeBoardArtifacts() {}
    virtual void repopulateDiceResult(const BoardGameSetup& setup);
    virtual bool moveToNextState(const BoardGameSetup& setup) = 0;
    virtual bool isActionRequiredOnAnyArtifact() const;
    virtual bool isActionRequiredOnArtifactForPieceID(int pieceId) const;
    virtual void identifyRequiredBoartArtifactActions() = 0;
    virtual int normalizePosition(int position) const = 0;
    virtual bool canPowerBeAppliedOnPiece(const BoardGameSetup& setup, int pieceId, EPiecePower power, long sid) = 0;
    virtual bool canPowerBeActivated(const BoardGameSetup& setup, const PowerActivateAction& action) = 0;
    virtual std::vector<Piece> getPiecesWhichCanBeTargetedBySelectedPower(const BoardGameSetup& setup) = 0;
    virtual bool isSetToMovePieceID(const BoardGameSetup& setup, int pieceId) = 0;
    virtual bool isSetToShowPieceSelectionForPower() = 0;
    virtual bool isSetToApplyPowerOnPieceID(const BoardGameSetup& setup, int pieceId, EPiecePower power) = 0;
    virtual bool isSetToShowPowerSkipButton(const BoardGameSetup& setup);
    virtual void afterPieceMovedByUser(const BoardGameSetup& setup, const PieceMoveAction& action) = 0;
    virtual void afterPowerActivateByUser(const BoardGameSetup& setup, const PowerActivateAction& action) = 0;
    // Returns false, changing nothing, when the move is refused.
    virtual bool onPieceMoveActionByClient(const BoardGameSetup& setup, IRoomStats* stats,
                                           const PieceMoveAction& action) = 0;
    virtual void onPowerActivationByClient(const BoardGameSetup& setup, const PowerActivateAction& action) = 0;
    virtual void onSkipPowerByClient(const BoardGameSetup& setup) = 0;
    virtual void onActionOnBoardArtifactByUser(const BoardGameSetup& setup, const ActionOnBoardArtifact& answer) = 0;
    virtual void checkLimitsOnPosition(Piece* piece) = 0;
    virtual void initPowersForPieces(const BoardGameSetup& /*setup*/) {}
    virtual void initPowersForPockets(const BoardGameSetup& /*setup*/) {}
    virtual std::vector<Power> getApplicablePowersByClientID(const BoardGameSetup& setup, long sid) = 0;
    virtual void movePieceByDiceNumber(const BoardGameSetup& setup, IRoomStats* stats, int pieceId,
                                       signed char diceNumber, bool recordKills) = 0;
    virtual bool canUserMovePieces(const BoardGameSetup& setup, std::vector<signed char> pocketIds) = 0;
    virtual bool canPieceBeMovedByNumber(int pieceId, signed char diceNumber);
    virtual void fillKillInfo(const BoardGameSetup& setup, int pieceId);
    virtual void applyKillInfo(const BoardGameSetup& setup) = 0;
    virtual bool canPieceBeKilled(int killerId, int victimId) = 0;
    virtual void applyBoardArtifactsToPieces() {}
    virtual void removeOrHideAllThingsAttachedToSID(long sid, const BoardGameSetup& setup, IRoomStats* stats);

    // ---- pieces ----
    // The pieces are read through pieces() and changed through mutablePieces(), a mutable lookup
    // below or a rules routine: what is kept about them beside the list (the pieces touched since
    // last asked, and whatever summary a game keeps of them) then stays right. A pointer or
    // reference that a mutable lookup hands out is for changes made at once; it must not be kept
    // across another call into the state.
    const std::vector<Piece>& pieces() const { return m_pieces; }
    std::vector<Piece>& mutablePieces() {
        noteAllPiecesChanged();
        return m_pieces;
    }
    Piece* getPieceById(int pieceId) {
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            if (m_pieces[i].pieceId == pieceId) {
                notePieceChanged(i);
                return &m_pieces[i];
            }
        }
        return nullptr;
    }
    const Piece* getPieceById(int pieceId) const {
        for (const Piece& p : m_pieces) {
            if (p.pieceId == pieceId) return &p;
        }
        return nullptr;
    }
    // The pieces (bits of their indices in the list; all bits when more than 64 or the list itself
    // was handed out) that may have changed since the last call, which forgets them.
    uint64_t takeTouchedPieces() {
        const uint64_t touched = m_touchedPieces;
        m_touchedPieces = 0;
        return touched;
    }
    std::vector<Piece*> getPiecesOfPocketID(signed char pocketId);
    std::vector<const Piece*> getPiecesOfPocketID(signed char pocketId) const;
    std::vector<Piece*> getPiecesInState(signed char pocketId, EPieceState state);
    std::vector<const Piece*> getPiecesInState(signed char pocketId, EPieceState state) const;
    std::vector<Piece*> getPiecesAtPosition(int position);
    std::vector<const Piece*> getPiecesAtPosition(int position) const;
    std::vector<Piece*> getAllPiecesWithSID(long sid, const BoardGameSetup& setup);
    int getNumberOfInPocketPieces(signed char pocketId) const;
    int getNumberOfInPocketPiecesWithPower(signed char pocketId, EPiecePower power) const;
    void removePiece(int pieceId);
    void removePiecesWithPocketID(signed char pocketId);

    // ---- turn ----
    void setCurrentTurnToFirstPlayer(const BoardGameSetup& setup);

    // ---- powers ----
    Power* getPowerWithPiece(int pieceId) {
        for (Power& p : piecePowers) {
            if (p.pieceId == pieceId) return &p;
        }
        return nullptr;
    }
    const Power* getPowerWithPiece(int pieceId) const {
        return const_cast<BoardGameState*>(this)->getPowerWithPiece(pieceId);
    }
    void setPowerForPiece(int pieceId, EPiecePower power, int level);
    void removePowerWithPiece(int pieceId);
    void addPowerToPocket(signed char pocketId, EPiecePower power, int level, int range);
    std::vector<Power> getPocketPowersWithClientSID(long sid, const BoardGameSetup& setup) const;
    void removeOnePocketPower(const BoardGameSetup& setup, EPiecePower power, long sid);
    long getTotalGemsCostOfPowers() const;
    int getDiceNumberOnPowerApply(int pieceId, signed char diceNumber) const;

    // ---- board artifacts ----
    void addBoardArtifact(EBoardArtifact::Enum kind, int position, int value);
    const BoardArtifact* getBoardArtifactAtPosition(int position) const;
    void removeBoardArtifactAtPosition(int position);
    void removeActionRequiredOnArtifactForPiece(int pieceId);

    // ---- kills ----
    void fillKillInfoForGoHomePower(const BoardGameSetup& setup, int position);
    void clearKillInfos() { killInfos.clear(); }
    void removeKillInfoByByPieceId(int pieceId);

    // ---- dice ----
    void setDiceUsedTillIndex(int index);
    void onDiceRollByClient(const BoardGameSetup& setup, long sid, int index);
    void checkAndRepopulateFutureNumbers(const BoardGameSetup& setup);
    int8_t getNextDiceNumber(const BoardGameSetup& setup);

    std::vector<Power> piecePowers;
    std::vector<Power> pocketPowers;
    std::vector<BoardArtifact> boardArtifacts;
    std::vector<ActionOnBoardArtifact> requiredArtifactActions;
    std::vector<PieceMoveAction> pieceMovesOfTurn;
    PowerActivateAction currentPowerAction;
    DiceResult dice;
    std::map<long, std::vector<int8_t>> futureNumbers;
    std::vector<KillInfo> killInfos;
    int bonusTurnCounter = 0;
    bool powerSkipped = false;

protected:
    void notePieceChanged(size_t index) {
        m_touchedPieces |= index < 64 ? uint64_t{1} << index : ~uint64_t{0};
        m_piecesStale = true;
    }
    // A rules routine changed the piece and its summary with it.
    void notePieceMoved(size_t index) { m_touchedPieces |= index < 64 ? uint64_t{1} << index : ~uint64_t{0}; }
    void noteAllPiecesChanged() {
        m_touchedPieces = ~uint64_t{0};
        m_piecesStale = true;
    }
    // Set by every change made from outside the rules' own routines: a summary of the pieces is
    // then to be made again before it is read. The list itself, for those routines.
    mutable bool m_piecesStale = true;
    std::vector<Piece> m_pieces;

private:
    uint64_t m_touchedPieces = ~uint64_t{0};
};
