#pragma once
// Creates, initialises and installs the preference store on first use, and holds the game's own counters.
#include "app_core/foundation/GameUserPreferences.h"

class GameSpecificUserPreferences {
public:
    static GameUserPreferences* getInstance();
    static GameUserPreferences* Inst() { return getInstance(); }

    static int getNumberOfMainGameWins();
    static void incrementNumLudoWin();
    static int getNumberOfNearbyClicks();
    static void incrementNumOfNearbyClicks();
    static int getNumTimesLocationAcccessButtonClicked();
    static void incrementLocationAccessButtonClicked();
    static int getNumOfWheelRotated();
    static void incrementNumOfWheelRotated();
    static int getNumOfTimesLBClicked();
    static void incrementNumOfTimesLBClicked();
};
