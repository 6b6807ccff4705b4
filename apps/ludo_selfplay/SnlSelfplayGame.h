#pragma once
// One seeded snakes-and-ladders game in memory with bots on every seat, every invariant checked
// after every state. Draws its dice from the C random generator the program seeds.

#include <string>
#include <vector>

struct SnlSelfplayResult {
    bool ok = true;
    int state = 0;                 // the state a broken rule was found in
    std::string rule;              // the broken rule
    std::vector<long> sidsByRank;  // the seats in their finishing order, once the game is over
};

SnlSelfplayResult playSnlSelfplayGame(int players, int piecesPerPocket, long* states, std::vector<double>* decisionsUs);
