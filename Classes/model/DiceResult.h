#pragma once
// A turn's dice, rolled as a chain when the turn begins and revealed one at a time.

#include <cstdint>
#include <vector>

#include <flatbuffers/flatbuffers.h>

class DiceResult {
public:
    enum EPopulateMethod : int32_t {
        FRESH = 0,
        SUPER_SIX = 1,
        REROLL = 2
    };

    DiceResult() = default;

    void clear() {
        numbers.clear();
        currentIndex = -1;
        usedTillIndex = -1;
    }
    void repopulate(EPopulateMethod method);
    void applySuperSixPower() { repopulate(SUPER_SIX); }
    void applyRerollPower() { repopulate(REROLL); }

    // The die at the current index, or -1 when no die of the chain is shown.
    int8_t getCurrentNumberOnTop() const;
    int lastIndex() const { return static_cast<int>(numbers.size()) - 1; }

    flatbuffers::Offset<flatbuffers::Table> serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const;
    bool deserializeFromFlatBuffer(const flatbuffers::Table* table);

    // Developer statistic over 10000 fresh chains, printed to standard output.
    void testRandomness();

    bool operator==(const DiceResult&) const = default;

    std::vector<int8_t> numbers;
    int currentIndex = -1;
    int usedTillIndex = -1;
    int faces = 6;
    int mostExtraDice = 3;
};
