#pragma once
// The app's autoplayed game: a whole game against the computer on the in-app server, the table's
// local seat played by taps on the dice and the legal pieces (TableAutoplay), until the game-over
// popup is up. Where the second main menu has no game buttons yet, the run goes to the table with
// the join request the menu's computer button builds. Pictures of the table every N frames, and
// the cost of a frame at the table (the engine thread's processor time from one frame to the next:
// the session, the board's and the HUD's updates and the off-screen render) as p50 and p99 at the end.
#include <cstdint>
#include <string>

#include "app_core/foundation/EGameId.h"

class Autoplay;

struct TableAutoplayOptions {
    int players = 2;
    EGameId gameId = EGameId::LUDO;
    uint32_t seed = 1;
    int screenshotEvery = 0;  // frames between pictures; 0: none
    std::string screenshotDir;
    bool online = false;  // the second main menu's online game at the configured server
};

class TableAutoplayDriver {
public:
    // Installs the table's driver (scene 5) and the way to the table on the given autoplay.
    static void install(Autoplay& autoplay, const TableAutoplayOptions& options);
    // Starts a game against the computer as the second main menu's computer button does: the join
    // request (game mode 0, one connection, bots only, the entry of the pre-game popup), the
    // in-app server's connection preferences, the entry brought to the table, scene 5.
    static void startComputerGame(int players, EGameId gameId);
};
