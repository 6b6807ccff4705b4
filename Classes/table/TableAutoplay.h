#pragma once
// Plays this device's seats on the board as a person would: it looks only at what the board shows
// and taps it through the engine's touch dispatch, once the board has been still for a moment. In
// order: a small piece of an open selection callout, an answer of an artifact callout, the die the
// arrow points at, now and then a usable power tile, one of the pieces that may be tapped, the skip
// button. Whatever it taps, the board checks against the rules before anything is sent, as for a
// person's tap; a tap that changes nothing is followed by another choice after the pause.
//
// Engine thread only. The headless app (--autoplay) and the table tests drive games with it.

#include <cstdint>
#include <random>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

class LudoCardLayerWithDices;
namespace eng {
class Node;
}

class TableAutoplay {
public:
    struct Options {
        uint32_t seed = 1;
        // How long the board must be still before a tap.
        float thinkSeconds = 0.25f;
        // The chance of using a usable power instead of moving, and of skipping when a move is left.
        int powerPercent = 35;
        int skipPercent = 30;
    };
    struct Counts {
        int dice = 0;
        int pieces = 0;
        int selections = 0;
        int powers = 0;
        int skips = 0;
        int answers = 0;
        int total() const { return dice + pieces + selections + powers + skips + answers; }
    };

    TableAutoplay(LudoCardLayerWithDices* board, Options options);
    // Once a frame, after the frame's presentation step.
    void update(float dt);
    const Counts& counts() const { return m_counts; }
    // Whether the board has presented the end of the game.
    bool isGameOver() const;
    LudoCardLayerWithDices* getBoard() const { return m_board.get(); }

    // A tap at the centre of a node that shows and takes touches; false when it does not.
    static bool tap(eng::Node* node);

private:
    bool act();
    bool chance(int percent);
    template <class T>
    T* pick(const std::vector<T*>& candidates);

    eng::RefPtr<LudoCardLayerWithDices> m_board;
    Options m_options;
    std::mt19937 m_random;
    float m_stillFor = 0.f;
    Counts m_counts;
};
