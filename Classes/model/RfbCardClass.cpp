/*
 * Turns card ids into ranks and values, packs a card into two bytes or a FlatBuffers table, and
 * searches hands for sums and equal ranks. The hand searches take plain ids and rank them through
 * rank13 and rank10. A change to the modulo-13 ranking therefore changes their results too.
 */
#include "Classes/model/RfbCardClass.h"

#include <algorithm>

#include "app_core/net/BoardGameRecords_generated.h"

RfbCardClass::RfbCardClass(int id) : cardId(static_cast<int16_t>(id)) {}

// Ids 13 apart share a rank: 14 gives 1, and 26 leaves 0, read as 13.
int RfbCardClass::getRankA1FromId(int id) {
    const int r = id % 13;
    return r == 0 ? 13 : r;
}

int RfbCardClass::getRankFromId(int id) {
    const int r = id % 13;
    if (r == 1) return 14;
    return r == 0 ? 13 : r;
}

int RfbCardClass::getRank10FromId(int id) { return std::min(getRankA1FromId(id), 10); }

int rank13(int id) { return RfbCardClass::getRankA1FromId(id); }

int rank10(int id) { return RfbCardClass::getRank10FromId(id); }

int RfbCardClass::getInBuff(char* buffer, int /*length*/) const {
    buffer[0] = static_cast<char>(cardId & 0xFF);
    buffer[1] = static_cast<char>((faceUpPublic ? 1 : 0) | (faceUpOwner ? 2 : 0));
    return 2;
}

int RfbCardClass::parseFromBuff(char* buffer, int /*length*/) {
    // The unsigned char step keeps bytes of 128 and above from turning negative where char is
    // signed.
    cardId = static_cast<int16_t>(static_cast<unsigned char>(buffer[0]));
    faceUpPublic = (buffer[1] & 1) != 0;
    faceUpOwner = (buffer[1] & 2) != 0;
    return 2;
}

flatbuffers::Offset<FBSCard> RfbCardClass::serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& fbb) const {
    return CreateFBSCard(fbb, cardId, faceUpPublic, faceUpOwner);
}

bool RfbCardClass::deserializeFromFlatBuffer(const FBSCard* table) {
    cardId = table->card_id();
    faceUpPublic = table->face_up_public();
    faceUpOwner = table->face_up_owner();
    return true;
}

int Algorithms::sumOfNumbers(const std::vector<int>& cards) {
    int sum = 0;
    for (int c : cards) sum += rank10(c);
    return sum;
}

void Algorithms::subset_sum(const std::vector<int>& cards, int target, std::vector<std::vector<int>>* out) {
    subset_sum_recursive(cards, target, {}, out);
}

void Algorithms::subset_sum_recursive(const std::vector<int>& cards, int target, const std::vector<int>& partial,
                                      std::vector<std::vector<int>>* out) {
    const int sum = sumOfNumbers(partial);
    // The empty selection is tested too, so a target of 0 yields an empty combination.
    if (sum == target) out->push_back(partial);
    // Non-negative ids are worth at least 1, so a sum past the target can't come back down.
    if (sum > target) return;
    for (size_t i = 0; i < cards.size(); ++i) {
        // Passing on only later cards tries each selection once: ids 5, 18, 10 with target 10 give
        // {5, 18}, then {10}.
        std::vector<int> rest(cards.begin() + static_cast<long>(i) + 1, cards.end());
        std::vector<int> extended = partial;
        extended.push_back(cards[i]);
        subset_sum_recursive(rest, target, extended, out);
    }
}

void Algorithms::findPairs(const std::vector<int>& cards, std::vector<std::vector<int>>* out) {
    std::vector<int> grouped;
    for (size_t i = 0; i < cards.size(); ++i) {
        const int rank = rank13(cards[i]);
        // Without this skip, ids 1, 14, 27 would also yield {14, 27}.
        if (std::find(grouped.begin(), grouped.end(), rank) != grouped.end()) continue;
        grouped.push_back(rank);
        std::vector<int> group{cards[i]};
        for (size_t j = i + 1; j < cards.size(); ++j) {
            if (rank13(cards[j]) == rank) group.push_back(cards[j]);
        }
        if (group.size() >= 2) out->push_back(group);
    }
}
