#pragma once
// Snakes and ladders on the board model: a straight race over cells 1 to 100 that every pocket
// enters at cell 1 with a six, Ludo's dice chains (at most three extra dice), kills on any cell with
// their bonus turns, and a state machine of its own that passes the turn as soon as a move phase
// is done. A piece finishes on reaching cell 100.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "Classes/model/LudoGameState.h"

class SNLGameSetup;

class SNLGameState : public BaseLudoGameState {
public:
    static constexpr int kLastCell = 100;

    SNLGameState();
    explicit SNLGameState(EGameId gameId);
    SNLGameState(const SNLGameState&) = default;
    SNLGameState& operator=(const SNLGameState&) = default;
    ~SNLGameState() override = default;

    // Reads a finished buffer that has already been verified; game id 600, no bonus turn pending.
    static std::unique_ptr<SNLGameState> createAndDeserializeFromFlatBuffer(const char* buffer);
    // Verifies a received buffer first (depth 64, at most 1,000,000 tables); null when malformed.
    static std::unique_ptr<SNLGameState> createAndDeserializeFromFlatBuffer(const char* buffer, size_t length);
    // Clamps to the track, 0 to 100.
    static int s_normalizePosition(int position);
    static const std::vector<int>& getAllCornerPositions();

    bool isGameOver() const override;
    void serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) override;
    bool deserializeFromFlatBuffer(const flatbuffers::Table* table) override;

    void initializePieces(const BoardGameSetup& setup) override;
    int getStartingPositionForPocket(signed char pocketId) const override;
    bool isValidDiceResult(const DiceResult& dice, const BoardGameSetup& setup) override;
    int getDistanceTravelled(signed char pocketId, int position) override;
    std::vector<int> getIntermediatePositions(int from, int to, signed char pocketId) override;
    bool moveToNextState(const BoardGameSetup& setup) override;
    int normalizePosition(int position) const override;
    bool canPowerBeAppliedOnPiece(const BoardGameSetup& setup, int pieceId, EPiecePower power, long sid) override;
    bool isSetToMovePieceID(const BoardGameSetup& setup, int pieceId) override;
    bool isSetToShowPieceSelectionForPower() override;
    bool isSetToApplyPowerOnPieceID(const BoardGameSetup& setup, int pieceId, EPiecePower power) override;
    void checkLimitsOnPosition(Piece* piece) override;
    std::vector<Power> getApplicablePowersByClientID(const BoardGameSetup& setup, long sid) override;
    bool canUserMovePieces(const BoardGameSetup& setup, std::vector<signed char> pocketIds) override;
    bool canPieceBeMovedByNumber(int pieceId, signed char diceNumber) override;
    std::pair<int, int> getWallsAround_NN(int position) const override;
    // Every pocket finishes on the same cell: a piece arriving there kills nobody already home.
    bool canPieceBeKilled(int killerId, int victimId) override;

    // Whether the revealed dice are all used (or none is left to use).
    bool areRevealedDiceUsed() const;

    void removePowersOnAlleyPieces() {}
    // Developer placement: every seated piece on a fixed cell of the track.
    void TEST_placeAtDummyLocations(const BoardGameSetup& setup);

private:
    // Hands the turn on, or spends a bonus turn, with a fresh dice chain.
    void passTurn(const BoardGameSetup& setup);
    // The end of a move phase: blasts first when any are due, else kills and board artifacts.
    void endMovePhase(const BoardGameSetup& setup);
    // How many distinct ways the revealed chain can be played.
    size_t countMoveSequences(const BoardGameSetup& setup) const;
};
