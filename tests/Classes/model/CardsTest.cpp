// The card record and card-hand calculations.

#include <gtest/gtest.h>

#include "Classes/model/RfbCardClass.h"
#include "app_core/net/BoardGameRecords_generated.h"

// Pins how card ids map to ranks, how a card survives its two-byte and FlatBuffer forms, and how
// hands are summed, split and paired.
TEST(Cards, Ranks) {
    // Ranks repeat every 13 ids, so 27 is an ace like 1. An ace is 1 or 14 depending on the scale,
    // and -1 passes through.
    struct Case {
        int id, a1, high, ten;
    } cases[] = {{1, 1, 14, 1}, {13, 13, 13, 10}, {11, 11, 11, 10}, {27, 1, 14, 1}, {-1, -1, -1, -1}, {5, 5, 5, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(RfbCardClass::getRankA1FromId(c.id), c.a1) << c.id;
        EXPECT_EQ(RfbCardClass::getRankFromId(c.id), c.high) << c.id;
        EXPECT_EQ(RfbCardClass::getRank10FromId(c.id), c.ten) << c.id;
        EXPECT_EQ(rank13(c.id), c.a1);
        EXPECT_EQ(rank10(c.id), c.ten);
    }
}

TEST(Cards, BytesAndTable) {
    // The id is written as one byte, so 300 comes back as 300 - 256 = 44.
    RfbCardClass card(300);
    card.setFaceUpPublic(true);
    char buffer[2];
    EXPECT_EQ(card.getInBuff(buffer, 2), 2);
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 300 & 0xFF);
    EXPECT_EQ(buffer[1], 3);
    RfbCardClass back(0);
    EXPECT_EQ(back.parseFromBuff(buffer, 2), 2);
    EXPECT_EQ(back.cardId, 300 & 0xFF);
    EXPECT_TRUE(back.getFaceUpPublic());
    EXPECT_TRUE(back.getFaceUpOwner());

    flatbuffers::FlatBufferBuilder fbb;
    fbb.Finish(RfbCardClass(12).serializeToFlatBuffer(fbb));
    const auto* t = flatbuffers::GetRoot<FBSCard>(fbb.GetBufferPointer());
    RfbCardClass read(0);
    // Cleared first, so the last check proves that reading sets it.
    read.setFaceUpOwner(false);
    read.deserializeFromFlatBuffer(t);
    EXPECT_EQ(read.cardId, 12);
    EXPECT_FALSE(read.getFaceUpPublic());
    EXPECT_TRUE(read.getFaceUpOwner());
}

TEST(Cards, HandCalculations) {
    // The 13 counts as 10: 1 + 10 + 5 = 16.
    EXPECT_EQ(Algorithms::sumOfNumbers({1, 13, 5}), 16);
    std::vector<std::vector<int>> sums;
    Algorithms::subset_sum({2, 3, 5, 8}, 10, &sums);
    EXPECT_EQ(sums, (std::vector<std::vector<int>>{{2, 3, 5}, {2, 8}}));
    std::vector<std::vector<int>> pairs;
    // Groups share a rank, and the lone 7 is dropped.
    Algorithms::findPairs({1, 14, 5, 27, 18, 7}, &pairs);
    EXPECT_EQ(pairs, (std::vector<std::vector<int>>{{1, 14, 27}, {5, 18}}));
}
