#include "app_core/foundation/GameSpecificUserPreferences.h"

namespace {
int readCounter(const char* key) { return GameSpecificUserPreferences::getInstance()->getIntegerForKey(key, 0); }
void bumpCounter(const char* key) {
    GameSpecificUserPreferences::getInstance()->setIntegerForKey(key, readCounter(key) + 1);
}
}  // namespace

GameUserPreferences* GameSpecificUserPreferences::getInstance() {
    if (!GameUserPreferences::getInstance()) {
        auto* store = new GameUserPreferences();
        store->initFromUserDefaults();
        GameUserPreferences::setInstance(store);
    }
    return GameUserPreferences::getInstance();
}

int GameSpecificUserPreferences::getNumberOfMainGameWins() {
    return readCounter(GameUserPreferencesKeys::NUM_TIMES_LUDO_WIN);
}
void GameSpecificUserPreferences::incrementNumLudoWin() { bumpCounter(GameUserPreferencesKeys::NUM_TIMES_LUDO_WIN); }
int GameSpecificUserPreferences::getNumberOfNearbyClicks() {
    return readCounter(GameUserPreferencesKeys::NUM_NEARBY_CLICKED);
}
void GameSpecificUserPreferences::incrementNumOfNearbyClicks() {
    bumpCounter(GameUserPreferencesKeys::NUM_NEARBY_CLICKED);
}
int GameSpecificUserPreferences::getNumTimesLocationAcccessButtonClicked() {
    return readCounter(GameUserPreferencesKeys::NUM_LOCATION_ACCESS_BUTTON_CLICKED);
}
void GameSpecificUserPreferences::incrementLocationAccessButtonClicked() {
    bumpCounter(GameUserPreferencesKeys::NUM_LOCATION_ACCESS_BUTTON_CLICKED);
}
int GameSpecificUserPreferences::getNumOfWheelRotated() {
    return readCounter(GameUserPreferencesKeys::NUM_WHEEL_ROTATED);
}
void GameSpecificUserPreferences::incrementNumOfWheelRotated() {
    bumpCounter(GameUserPreferencesKeys::NUM_WHEEL_ROTATED);
}
int GameSpecificUserPreferences::getNumOfTimesLBClicked() {
    return readCounter(GameUserPreferencesKeys::NUM_LEADERBOARD_ICON_CLICKED);
}
void GameSpecificUserPreferences::incrementNumOfTimesLBClicked() {
    bumpCounter(GameUserPreferencesKeys::NUM_LEADERBOARD_ICON_CLICKED);
}
