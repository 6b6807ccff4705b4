#include "Classes/model/DiceResult.h"

#include <cstdlib>
#include <string>

#include "app_core/foundation/Log.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/BoardGameRecords_generated.h"

int8_t DiceResult::getCurrentNumberOnTop() const {
    if (currentIndex >= 0 && currentIndex < static_cast<int>(numbers.size())) return numbers[currentIndex];
    return -1;
}

void DiceResult::repopulate(EPopulateMethod method) {
    const int length = static_cast<int>(numbers.size());
    if (method != FRESH && currentIndex >= 0 && currentIndex < length) {
        // Keep the dice up to the one shown; the die about to be added is shown at once.
        numbers.resize(currentIndex + 1);
        usedTillIndex = currentIndex;
        currentIndex = currentIndex + 1;
    } else {
        clear();
    }
    const int highest = faces > 0 ? faces : 1;
    int added = 0;
    while (true) {
        int8_t die;
        if (added == 0 && method == SUPER_SIX) {
            die = static_cast<int8_t>(highest);
        } else {
            // The usual six faces by a constant, which the compiler divides by multiplying: a
            // division by a number held in memory takes tens of cycles, on every die rolled.
            const int r = std::rand();
            die = static_cast<int8_t>((highest == 6 ? r % 6 : r % highest) + 1);
        }
        numbers.push_back(die);
        ++added;
        // Another die follows a die of the highest face, up to the extra-dice limit of one refill.
        if (die != highest || added - 1 >= mostExtraDice) break;
    }
}

flatbuffers::Offset<flatbuffers::Table> DiceResult::serializeToFlatBufferFinal(
        flatbuffers::FlatBufferBuilder& fbb) const {
    auto nums = fbb.CreateVector(numbers);
    return flatbuffers::Offset<flatbuffers::Table>(CreateFBSDiceResult(fbb, nums, currentIndex, usedTillIndex).o);
}

bool DiceResult::deserializeFromFlatBuffer(const flatbuffers::Table* table) {
    const auto* t = reinterpret_cast<const FBSDiceResult*>(table);
    numbers.clear();
    if (const auto* v = t->numbers()) numbers.assign(v->begin(), v->end());
    currentIndex = t->current_index();
    usedTillIndex = t->used_till_index();
    return true;
}

void DiceResult::testRandomness() {
    std::srand(static_cast<unsigned>(Utils::getTimeInMillis()));
    long total = 0, backToBack = 0, two = 0, three = 0, four = 0, five = 0, more = 0;
    int previous = -1;
    for (int i = 0; i < 10000; ++i) {
        repopulate(FRESH);
        std::string line = "top numbers:";
        for (int8_t n : numbers) {
            line += std::to_string(n) + ", ";
            ++total;
            if (n == previous) ++backToBack;
            previous = n;
        }
        Log::out(line);
        switch (numbers.size()) {
            case 2:
                ++two;
                break;
            case 3:
                ++three;
                break;
            case 4:
                ++four;
                break;
            case 5:
                ++five;
                break;
            default:
                if (numbers.size() > 5) ++more;
        }
    }
    Log::outf(
            "totalRolls = %ld, backToBackRolls = %ld, numTimes1Sixes = %ld, numTimes2Sixes = %ld, "
            "numTimes3Sixes = %ld, numTimes4Sixes = %ld, numTimesMoreThan4Sixes = %ld\n",
            total, backToBack, two, three, four, five, more);
}
