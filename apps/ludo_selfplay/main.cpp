// Plays seeded Ludo games in memory with bots on every seat, checking the rules' invariants after
// every step (the pieces after every step that may move them), and reports throughput, the bot's decision times and a signature of what was played:
// the games, the states and a hash of every game's finishing order. The signature depends only on
// the options (the seed included) and the rules, so a change of the rules' or the bot's behaviour
// changes it (a ctest case pins the one of a fixed seed).
//
//   ludo_selfplay --games N --players P --game 400|500|600 --seed S --policy bot|random --unchecked
//
// Without --players the games cycle through 2, 3 and 4 players; without --game they alternate
// between the classic game and the powers game. Game 600 is snakes and ladders, with one piece
// per pocket and two in turn. --policy random plays random legal actions instead of the bot's in
// Ludo games; --unchecked leaves the Ludo invariant checks out, to measure what they cost.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Classes/model/LudoBot.h"
#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/model/RankBook.h"
#include "SnlSelfplayGame.h"
#include "apps/ludo_selfplay/BoardInvariants.h"
#include "apps/ludo_selfplay/DecisionClock.h"
#include "apps/ludo_selfplay/RandomPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    long games = 100;
    int players = 0;  // 0: cycle 2..4
    int gameId = 0;   // 0: alternate 400 / 500
    unsigned seed = 1;
    bool randomPolicy = false;
    bool checked = true;
};

// FNV-1a over the finishing orders, game after game.
class WinnersHash {
public:
    void add(long value) {
        for (int i = 0; i < 8; ++i) {
            m_hash ^= static_cast<uint32_t>((static_cast<unsigned long>(value) >> (8 * i)) & 0xffu);
            m_hash *= 16777619u;
        }
    }
    uint32_t value() const { return m_hash; }

private:
    uint32_t m_hash = 2166136261u;
};

struct Failure {
    long game;
    int state;
    std::string rule;
};

bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](long* out) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            *out = std::strtol(argv[++i], &end, 10);
            return end != nullptr && *end == '\0';
        };
        long v = 0;
        if (a == "--games" && value(&v) && v > 0) {
            o->games = v;
        } else if (a == "--players" && value(&v) && v >= 2 && v <= 4) {
            o->players = static_cast<int>(v);
        } else if (a == "--game" && value(&v) && (v == 400 || v == 500 || v == 600)) {
            o->gameId = static_cast<int>(v);
        } else if (a == "--seed" && value(&v) && v >= 0) {
            o->seed = static_cast<unsigned>(v);
        } else if (a == "--policy" && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "bot") == 0 || std::strcmp(argv[i + 1], "random") == 0)) {
            o->randomPolicy = std::strcmp(argv[++i], "random") == 0;
        } else if (a == "--unchecked") {
            o->checked = false;
        } else {
            return false;
        }
    }
    return true;
}

class Game {
public:
    Game(long number, EGameId gameId, int players, const Options& options)
        : m_number(number), m_random(options.randomPolicy), m_checked(options.checked) {
        m_setup = LudoGameSetup::createShared(gameId, 1, static_cast<signed char>(players), 4, 20000);
        std::vector<long> sids;
        for (int i = 0; i < players; ++i) sids.push_back(100 + i);
        m_setup->initializePockets(sids);
        m_state = std::make_unique<LudoGameState>(gameId);
        if (gameId == EGameId::KESTREL) {
            // Bots bring their own choice; each seat also gets a random mix of the other powers, as
            // players who join with powers do, so every power is exercised.
            std::map<long, std::vector<Power>> powers;
            for (long sid : sids) {
                for (EPiecePower p : LudoBot::selectPowersOnGameStart(*m_setup)) powers[sid].emplace_back(-1, p, 0);
                const int extra = std::rand() % 4;
                for (int k = 0; k < extra; ++k) {
                    powers[sid].emplace_back(-1, static_cast<EPiecePower>(5 + std::rand() % 5), 0);
                }
            }
            m_state->initPowersForPockets(*m_setup, powers);
        }
    }

    // Plays the game to its end; returns false with the failure filled in when a rule breaks.
    bool play(Failure* failure, long* states, std::vector<double>* decisionsUs) {
        auto fail = [&](const std::string& rule) {
            *failure = Failure{m_number, m_state->state, rule};
            return false;
        };
        if (!m_state->moveToNextState(*m_setup) || m_state->state != LUDO_STATE_REVEAL_DICE) return fail("start");
        long lastCounter = m_state->changeCounter;
        const size_t pieceCount = static_cast<size_t>(m_setup->players) * 4;
        selfplay::PieceChecker checker(pieceCount);
        auto piecesHold = [&] {
            int pieceId = 0;
            switch (checker.check(m_state->pieces(), m_state->takeTouchedPieces(), &pieceId)) {
                case selfplay::PieceRule::HOLDS:
                    return true;
                case selfplay::PieceRule::COUNT:
                    return fail("piece count");
                case selfplay::PieceRule::UNIQUE_IDS:
                    return fail("piece ids unique");
                case selfplay::PieceRule::LEGAL_POSITION:
                    return fail("legal position of piece " + std::to_string(pieceId));
            }
            return fail("piece rule");
        };
        if (m_checked && !piecesHold()) return false;
        for (long step = 0; m_state->state != LUDO_STATE_RANKED; ++step) {
            if (step > 200000) return fail("game does not end");
            const int before = m_state->state;
            if (!act(fail, decisionsUs)) return false;
            if (m_checked) {
                if (m_state->changeCounter <= lastCounter) return fail("change counter rising");
                // The pieces move only in the steps that play the choice or the blasts.
                if (selfplay::stepMayMovePieces(before) && !piecesHold()) return false;
            }
            lastCounter = m_state->changeCounter;
            ++*states;
        }
        m_state->state = LUDO_STATE_FINISHED;
        m_state->incrementChangeCounter();
        if (!m_state->isGameOver()) return fail("finished");
        std::set<int> ranks;
        for (long sid : m_setup->getAllClientSIDsPlaying()) ranks.insert(m_stats.getRankForSID(sid));
        const int n = m_setup->players;
        if (static_cast<int>(ranks.size()) != n || *ranks.begin() != 1 || *ranks.rbegin() != n)
            return fail("ranks 1..n");
        return true;
    }

    // The seats in their finishing order.
    std::vector<long> sidsByRank() const {
        std::vector<long> sids = m_setup->getAllClientSIDsPlaying();
        std::sort(sids.begin(), sids.end(),
                  [&](long a, long b) { return m_stats.getRankForSID(a) < m_stats.getRankForSID(b); });
        return sids;
    }

private:
    template <typename Fail>
    bool act(Fail& fail, std::vector<double>* decisionsUs) {
        LudoGameState& s = *m_state;
        const LudoGameSetup& setup = *m_setup;
        switch (s.state) {
            case LUDO_STATE_REVEAL_DICE: {
                // Mostly one die at a time as the board does; now and then the whole chain at once.
                const int index = std::rand() % 16 == 0 ? s.dice.lastIndex() : s.dice.currentIndex + 1;
                s.onDiceRollByClient(setup, s.sidOnTurn, index);
                return true;
            }
            case LUDO_STATE_DICE_REVEALED:
            case LUDO_STATE_BLASTS:
            case LUDO_STATE_MOVE_PHASE_OVER:
                if (!s.moveToNextState(setup)) return fail("state machine moves on");
                return true;
            case LUDO_STATE_SINGLE_MOVE:
            case LUDO_STATE_PLAYER_CHOICE:
                return playChoice(fail, decisionsUs);
            default:
                return fail("unexpected state");
        }
    }

    template <typename Fail>
    bool playChoice(Fail& fail, std::vector<double>* decisionsUs) {
        LudoGameState& s = *m_state;
        const LudoGameSetup& setup = *m_setup;
        if (m_random) {
            switch (selfplay::playRandomChoice(s, setup, &m_stats)) {
                case selfplay::RandomTurn::PLAYED:
                    return true;
                case selfplay::RandomTurn::ACTION_REFUSED:
                    return fail("random action accepted");
                case selfplay::RandomTurn::NOTHING_LEGAL:
                    return fail("some action possible in the choice state");
            }
        }
        switch (selfplay::playPendingTarget(s, setup)) {
            case selfplay::TargetStep::PLAYED:
                return true;
            case selfplay::TargetStep::REFUSED:
                return fail("second step of a power accepted");
            case selfplay::TargetStep::NONE_PENDING:
                break;
        }
        // (While a power waits for its target no other power applies.)
        if (s.state == LUDO_STATE_PLAYER_CHOICE && s.hasApplicablePowers(setup, s.sidOnTurn)) {
            const PowerActivateAction action = LudoBot::selectPowerToActivate(s, setup);
            if (!s.canPowerBeActivated(setup, action)) return fail("chosen power accepted");
            s.onPowerActivationByClient(setup, action);
            return true;
        }
        const auto t0 = selfplay::DecisionClock::now();
        const auto move = LudoBot::chooseFirstMove(s, setup, LudoBot::kDefaultIQ);
        decisionsUs->push_back(selfplay::DecisionClock::micros(t0, selfplay::DecisionClock::now()));
        if (move) {
            if (!s.onPieceMoveActionByClient(setup, &m_stats, *move)) return fail("bot move accepted");
            return true;
        }
        if (s.isSetToShowPowerSkipButton(setup)) {
            s.onSkipPowerByClient(setup);
            return true;
        }
        return fail("some action possible in the choice state");
    }

    long m_number;
    bool m_random;
    bool m_checked;
    std::shared_ptr<LudoGameSetup> m_setup;
    std::unique_ptr<LudoGameState> m_state;
    RankBook m_stats;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: %s [--games N] [--players 2..4] [--game 400|500|600] [--seed S] [--policy bot|random] "
                     "[--unchecked]\n",
                     argv[0]);
        return 2;
    }
    std::srand(o.seed);
    selfplay::DecisionClock::calibrate();
    const std::clock_t cpuStart = std::clock();
    long states = 0;
    WinnersHash winners;
    std::vector<double> decisions;
    decisions.reserve(1 << 16);
    const auto start = Clock::now();
    auto lastProgress = start;
    for (long g = 0; g < o.games; ++g) {
        const int players = o.players != 0 ? o.players : 2 + static_cast<int>(g % 3);
        const EGameId gameId =
                o.gameId != 0 ? static_cast<EGameId>(o.gameId) : ((g / 3) % 2 == 0 ? EGameId::LUDO : EGameId::KESTREL);
        Failure failure;
        bool ok = false;
        std::vector<long> finishingOrder;
        if (gameId == EGameId::SNL) {
            SnlSelfplayResult r = playSnlSelfplayGame(players, 1 + static_cast<int>(g / 3 % 2), &states, &decisions);
            ok = r.ok;
            failure = Failure{g, r.state, r.rule};
            finishingOrder = std::move(r.sidsByRank);
        } else {
            Game game(g, gameId, players, o);
            ok = game.play(&failure, &states, &decisions);
            if (ok) finishingOrder = game.sidsByRank();
        }
        if (!ok) {
            std::fprintf(stderr, "invariant broken: game %ld (game id %d, %d players), state %d, rule \"%s\"\n",
                         failure.game, static_cast<int>(gameId), players, failure.state, failure.rule.c_str());
            return 1;
        }
        winners.add(g);
        for (long sid : finishingOrder) winners.add(sid);
        const auto now = Clock::now();
        if (now - lastProgress > std::chrono::seconds(1)) {
            std::fprintf(stderr, "... %ld / %ld games\n", g + 1, o.games);
            lastProgress = now;
        }
    }
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    // The processor time too: on a shared machine the wall clock also counts other programs' turns.
    const double cpuSecs = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    double sum = 0, worst = 0;
    for (double d : decisions) {
        sum += d;
        worst = std::max(worst, d);
    }
    const double mean = decisions.empty() ? 0 : sum / static_cast<double>(decisions.size());
    std::printf("games: %ld, states: %ld, seconds: %.3f\n", o.games, states, secs);
    std::printf("games per second: %.1f, states per second: %.0f\n", o.games / secs, states / secs);
    std::printf("cpu seconds: %.3f, games per cpu second: %.1f\n", cpuSecs, o.games / cpuSecs);
    std::printf("bot decisions: %zu, mean %.1f us, worst %.1f us\n", decisions.size(), mean, worst);
    std::printf("signature: games %ld, states %ld, winners %08x\n", o.games, states,
                static_cast<unsigned>(winners.value()));
    return 0;
}
