#pragma once
// A playing card and a few card-hand calculations, for card games built on the same model.

#include <cstdint>
#include <vector>

#include <flatbuffers/flatbuffers.h>

struct FBSCard;

class RfbCardClass {
public:
    explicit RfbCardClass(int cardId);

    // Rank from the id modulo 13 (signed), 0 read as 13: ace 1 .. king 13.
    static int getRankA1FromId(int cardId);
    // The same with the ace high (14).
    static int getRankFromId(int cardId);
    // The card's value: the ace-1 rank capped at 10.
    static int getRank10FromId(int cardId);

    void setFaceUpPublic(bool up) { faceUpPublic = up; }
    bool getFaceUpPublic() const { return faceUpPublic; }
    void setFaceUpOwner(bool up) { faceUpOwner = up; }
    bool getFaceUpOwner() const { return faceUpOwner; }

    // Two bytes: the low 8 bits of the id, then bit 0 face up for everyone, bit 1 for the owner.
    int getInBuff(char* buffer, int length) const;
    int parseFromBuff(char* buffer, int length);

    flatbuffers::Offset<FBSCard> serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& fbb) const;
    bool deserializeFromFlatBuffer(const FBSCard* table);

    int16_t cardId;
    bool faceUpPublic = false;
    bool faceUpOwner = true;
};

int rank13(int cardId);
int rank10(int cardId);

class Algorithms {
public:
    static int sumOfNumbers(const std::vector<int>& cards);
    // Every combination of the cards whose values sum to the target, appended to out.
    static void subset_sum(const std::vector<int>& cards, int target, std::vector<std::vector<int>>* out);
    static void subset_sum_recursive(const std::vector<int>& cards, int target, const std::vector<int>& partial,
                                     std::vector<std::vector<int>>* out);
    // Groups of two or more cards of equal rank, in order of first appearance.
    static void findPairs(const std::vector<int>& cards, std::vector<std::vector<int>>* out);
};
