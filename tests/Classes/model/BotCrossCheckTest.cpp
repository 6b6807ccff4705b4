// The bot's fast search against the reference search it replaced, and whole seeded games against
// their pinned course: the rules and the bot keep their behaviour, draw for draw.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "BotGames.h"
#include "LudoTestSupport.h"
#include "ReferenceBot.h"

using namespace ludotest;

namespace {

// Every field of the state but the turn start time, field by field (so a change of the wire form
// leaves it alone).
uint64_t stateHash(const LudoGameState& s, uint64_t h = 1469598103934665603ULL) {
    // Each value is mixed into the running hash, so order counts as well as content. The shift
    // brings high bits down again, since a multiplication carries changes only upwards. Callers
    // can pass an earlier result as the starting value and so hash a whole series of states.
    auto add = [&h](int64_t v) {
        h ^= static_cast<uint64_t>(v);
        h *= 1099511628211ULL;
        h ^= h >> 29;
    };
    auto addPower = [&](const Power& p) {
        for (int64_t v :
             {int64_t{p.pieceId}, int64_t{p.pocketId}, int64_t{p.power}, int64_t{p.level}, int64_t{p.range}})
            add(v);
    };
    for (int64_t v : {int64_t{s.gameId == EGameId::KESTREL}, int64_t{s.state}, int64_t{s.sidOnTurn},
                      int64_t{s.turnCounter}, int64_t{s.changeCounter}, int64_t{s.forceFrame}, int64_t{s.tutorialLevel},
                      int64_t{s.paused}, int64_t{s.bonusTurnCounter}, int64_t{s.powerSkipped},
                      int64_t{s.dice.currentIndex}, int64_t{s.dice.usedTillIndex}})
        add(v);
    // Each list's length goes in before its elements, so that an element moving from the end of
    // one list to the start of the next cannot give the same sequence.
    add(static_cast<int64_t>(s.dice.numbers.size()));
    for (int8_t d : s.dice.numbers) add(d);
    add(static_cast<int64_t>(s.pieces().size()));
    for (const Piece& p : s.pieces()) {
        for (int64_t v :
             {int64_t{p.pieceId}, int64_t{p.indexInPocket}, int64_t{p.pocketId}, int64_t{p.position}, int64_t{p.state}})
            add(v);
    }
    add(static_cast<int64_t>(s.piecePowers.size()));
    for (const Power& p : s.piecePowers) addPower(p);
    add(static_cast<int64_t>(s.pocketPowers.size()));
    for (const Power& p : s.pocketPowers) addPower(p);
    add(static_cast<int64_t>(s.killInfos.size()));
    for (const KillInfo& k : s.killInfos) {
        for (int64_t v : {int64_t{k.killerPieceId}, int64_t{k.victimPieceId}, int64_t{k.killerPosition},
                          int64_t{k.victimPosition}, int64_t{k.power}})
            add(v);
    }
    // These three lists enter by length alone; a change inside one of their entries does not alter
    // the hash.
    add(static_cast<int64_t>(s.boardArtifacts.size()));
    add(static_cast<int64_t>(s.requiredArtifactActions.size()));
    add(static_cast<int64_t>(s.pieceMovesOfTurn.size()));
    add(s.currentPowerAction.sid);
    add(s.currentPowerAction.power);
    for (int id : s.currentPowerAction.targetPieceIds) add(id);
    // The two target lists have no length in front, so -1 divides them: ids {1} with positions {2}
    // differ from ids {1, 2} with no positions.
    add(-1);
    for (int position : s.currentPowerAction.targetPositions) add(position);
    return h;
}

// One decision to be searched. Positions of the same game share one setup, so a search that
// changed it would also affect the positions after it; the label names the position in failure
// messages.
struct Position {
    std::shared_ptr<LudoGameSetup> setup;
    LudoGameState state;
    std::string what;
};

// Every other decision of three seeded games, the whole chain revealed at every third reveal.
std::vector<Position> positionsFromGames() {
    std::vector<Position> out;
    const EGameId games[] = {EGameId::LUDO, EGameId::KESTREL};
    for (int g = 0; g < 3; ++g) {
        BotGame game;
        game.gameId = games[g % 2];
        game.players = 2 + g % 3;
        game.powers = {EPiecePower_SEND_HOME, EPiecePower_FREEZE, EPiecePower_KEEP_DIE, EPiecePower_SUPER_SIX,
                       EPiecePower_REROLL};
        game.wholeChainEvery = 3;
        // A fixed seed for each game gives the same positions on every run, so a failure can be
        // repeated from its label.
        std::srand(static_cast<unsigned>(100 + g));
        int step = 0;
        std::shared_ptr<LudoGameSetup> shared;
        playBotGame(game, [&](const LudoGameState& s, const LudoGameSetup& setup) {
            // The step is counted before the filter, for states without a decision too, so the
            // number in the label is the place in the whole game.
            ++step;
            if ((s.state != LUDO_STATE_SINGLE_MOVE && s.state != LUDO_STATE_PLAYER_CHOICE) || step % 2 != 0) return;
            // The setup is copied once, at the first position kept, and lives on after the game
            // through the shared pointer.
            if (!shared) shared = std::make_shared<LudoGameSetup>(setup);
            out.push_back({shared, s, "game " + std::to_string(g) + " step " + std::to_string(step)});
        });
    }
    return out;
}

// Random positions the games rarely reach: chains of one to three revealed dice and now and then
// five, one player on two pockets, piece powers of every kind (double moves, shields, frozen pieces,
// bombs), the keep-the-die power in use.
std::vector<Position> randomPositions() {
    std::vector<Position> out;
    std::srand(77);
    const EPiecePower piecePowers[] = {EPiecePower_CANNOT_BE_KILLED, EPiecePower_DOUBLE_MOVE, EPiecePower_TIME_BOMB,
                                       EPiecePower_BOMBER, EPiecePower_FREEZE};
    for (int round = 0; round < 300; ++round) {
        const int pockets = round % 5 == 0 ? 2 : 1;
        const int players = pockets == 2 ? 2 : 2 + round % 3;
        auto setup = makeSetup(players, round % 2 == 0 ? EGameId::LUDO : EGameId::KESTREL, pockets);
        LudoGameState s = makeState(*setup);
        // Two pockets give the mover eight pieces to choose from, so chains stay at one or two
        // dice there. Five dice come only in rounds 1, 51, 101 and so on, which have one pocket
        // each.
        const int dice = round % 50 == 1 ? 5 : 1 + std::rand() % (pockets == 2 ? 2 : 3);
        s.dice.numbers.clear();
        // Every die before the last is a 6 by a coin toss and otherwise an ordinary roll, so it is
        // a 6 in 1/2 + 1/12 = 7/12 of the cases. The last die is always an ordinary roll.
        for (int i = 0; i < dice; ++i)
            s.dice.numbers.push_back(
                    static_cast<int8_t>(i + 1 < dice && std::rand() % 2 == 0 ? 6 : 1 + std::rand() % 6));
        s.dice.currentIndex = dice - 1;
        for (Piece& p : s.mutablePieces()) {
            const int r = std::rand() % 5;
            if (r == 0) continue;  // yard
            const int start = s.getStartingPositionForPocket(p.pocketId);
            // One value of r in five puts the piece within eight cells of its start, one puts it
            // home, and two spread it over distances 0 to 55.
            const int distance = r == 1 ? std::rand() % 8 : r == 4 ? 56 : std::rand() % 56;
            // Up to distance 50 a piece is on the track, beyond that in its column. Pocket 1 at
            // distance 53 gives 1000 + 13 + 53 - 52 = 1014. Pocket 0 starts at 0 and never wraps,
            // so it takes no 52 off and gives 1053.
            place(s, p.pieceId,
                  distance <= 50 ? LudoGameState::s_normalizePosition(start + distance)
                                 : (p.pocketId == 0 ? 1000 + distance : 1000 + start + distance - 52));
        }
        // Zero to three powers are dealt out. The same piece may be drawn twice and then still
        // holds a single power.
        for (int k = std::rand() % 4; k > 0; --k) {
            const Piece& p = s.pieces()[static_cast<size_t>(std::rand()) % s.pieces().size()];
            s.setPowerForPiece(p.pieceId, piecePowers[std::rand() % 5], std::rand() % 3);
            s.getPowerWithPiece(p.pieceId)->range = std::rand() % 3;
        }
        if (std::rand() % 4 == 0) s.addPowerToPocket(s.pieces().front().pocketId, EPiecePower_REROLL, 0, 0);
        if (std::rand() % 6 == 0) s.currentPowerAction = PowerActivateAction(s.sidOnTurn, EPiecePower_KEEP_DIE, {}, {});
        out.push_back({setup, s, "random position " + std::to_string(round)});
    }
    // The long chain: eleven revealed dice and the mover's pieces spread out.
    auto setup = makeSetup(2);
    // Four pieces over eleven dice allow up to 4^11 = 4,194,304 orders of play, which makes this
    // the heaviest search of the set. All four start on the track, so none has to wait for a 6.
    LudoGameState s = makeState(*setup, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 1}, 10, -1);
    for (auto [id, at] : {std::pair{4, 13}, {5, 16}, {6, 20}, {7, 25}, {12, 30}, {13, 44}}) place(s, id, at);
    out.push_back({setup, s, "long chain"});
    return out;
}

// Runs the reference, the full search and the first-move search from the same seed and state, then
// compares their results.
void expectSameChoice(Position& p, int iq, unsigned seed) {
    LudoGameState forReference = p.state;
    LudoGameState forBot = p.state;
    std::srand(seed);
    const auto expected = referenceMovePiece(forReference, *p.setup, iq);
    // One more draw after each search shows where it left the random sequence. A search that drew
    // more or fewer numbers would shift all later dice of a game, even with the same move chosen.
    const int nextExpected = std::rand();
    std::srand(seed);
    const auto chosen = LudoBot::movePiece(forBot, *p.setup, iq);
    const int nextChosen = std::rand();
    std::srand(seed);
    const auto first = LudoBot::chooseFirstMove(p.state, *p.setup, iq);
    const int nextFirst = std::rand();
    const std::string where = p.what + ", IQ " + std::to_string(iq);
    EXPECT_EQ(nextChosen, nextExpected) << where << ": the same draws";
    EXPECT_EQ(nextFirst, nextExpected) << where << ": the same draws for the first move alone";
    // No possible move is a valid outcome, but all three have to agree on it. These checks end the
    // function on a mismatch, before a missing result is read.
    ASSERT_EQ(chosen != nullptr, expected != nullptr) << where;
    ASSERT_EQ(first.has_value(), expected != nullptr) << where;
    if (expected) {
        EXPECT_TRUE(first->isEqual(expected->moves.front())) << where << ": the same first move";
    }
    // The full search worked on a copy and the first-move search on p.state itself, so a change
    // left behind by just one of them makes the hashes differ.
    EXPECT_EQ(stateHash(forBot), stateHash(p.state)) << where << ": the searched state is left as it was";
    if (!expected) return;
    ASSERT_EQ(chosen->moves.size(), expected->moves.size()) << where;
    for (size_t i = 0; i < expected->moves.size(); ++i)
        EXPECT_TRUE(chosen->moves[i].isEqual(expected->moves[i])) << where;
    // The scores have to be equal without a tolerance, since even a small difference could turn a
    // close choice the other way.
    EXPECT_EQ(chosen->score, expected->score) << where;
    EXPECT_EQ(stateHash(chosen->state), stateHash(expected->state)) << where;
    ASSERT_EQ(chosen->metrics.size(), expected->metrics.size()) << where;
    for (size_t i = 0; i < expected->metrics.size(); ++i) {
        EXPECT_EQ(chosen->metrics[i].agility, expected->metrics[i].agility) << where;
        EXPECT_EQ(chosen->metrics[i].danger, expected->metrics[i].danger) << where;
    }
}

}  // namespace

TEST(BotCrossCheck, ChoosesAsTheReferenceSearch) {
    std::vector<Position> positions = positionsFromGames();
    // Guards against an empty pass: if the games yielded few positions, the loop below would
    // succeed without having compared much.
    ASSERT_GT(positions.size(), 300u);
    for (Position& p : randomPositions()) positions.push_back(std::move(p));
    unsigned seed = 1;
    for (Position& p : positions) {
        // The bot's own skill everywhere; the rarer blurs and no blur by turns.
        const int other = seed % 2 == 0 ? 65 : 75;
        expectSameChoice(p, LudoBot::kDefaultIQ, seed++);
        expectSameChoice(p, other, seed++);
        // A failed assertion in expectSameChoice leaves only that function, so the loop has to
        // stop itself; otherwise one difference would be reported for position after position.
        if (HasFailure()) break;
    }
}

TEST(BotCrossCheck, SeededGamesPlayAsBefore) {
    // The course of whole games, state by state: both games, two to four players, every power,
    // sometimes the whole chain at once. A change here is a change of the rules or the bot.
    uint64_t h = 1469598103934665603ULL;
    // Twelve games cover each pairing of the two rule sets with two, three and four players twice.
    long steps = 0;
    for (int g = 0; g < 12; ++g) {
        BotGame game;
        game.gameId = g % 2 == 0 ? EGameId::LUDO : EGameId::KESTREL;
        game.players = 2 + g % 3;
        game.powers = {EPiecePower_SEND_HOME, EPiecePower_FREEZE, EPiecePower_KEEP_DIE,
                       EPiecePower_SUPER_SIX, EPiecePower_REROLL, EPiecePower_FREEZE};
        game.wholeChainEvery = g % 4 == 3 ? 2 : 7;
        // Seeding each game anew keeps its dice independent of how many numbers the game before it
        // drew.
        std::srand(static_cast<unsigned>(1000 + g));
        // The hash of one state is the start value for the next, across all the games, so a single
        // differing state changes the final value.
        const long played =
                playBotGame(game, [&](const LudoGameState& s, const LudoGameSetup&) { h = stateHash(s, h); });
        ASSERT_GT(played, 0) << "game " << g;
        steps += played;
    }
    // Both pinned values depend on the number sequence of std::rand, which differs between C
    // libraries. The step count helps to read a failure: if it still matches, the games were as
    // long as before and only their states differ.
    EXPECT_EQ(steps, 13147);
    EXPECT_EQ(h, 3440993986020827178ULL);
}
