// Sounds: one ".mp3" per effect name, the 100 ms throttle, and game sound off.
#include "ClientFoundationSupport.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/GameSoundManager.h"
#include "app_core/foundation/Utils.h"

// Points the engine at the asset folders, which the base setup does not do, and drops the sound
// and settings singletons so that throttle times, preloaded effects and the sound toggle start
// afresh in each test.
class GameSoundManagerTest : public ClientFoundationTest {
protected:
    void SetUp() override {
        ClientFoundationTest::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::FileUtils::getInstance()->setSearchPaths({LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR});
        AppSettings::destroyInstanceForTests();
        GameSoundManager::resetForTests();
    }
};

TEST_F(GameSoundManagerTest, ExtensionsShareOneFileAndOneThrottle) {
    EXPECT_EQ(GameSoundManager::getPathWithCorrectedExt("sounds/tap.wav"), "sounds/tap.mp3");
    EXPECT_EQ(GameSoundManager::getPathWithCorrectedExt("sounds/tap"), "sounds/tap.mp3");
    Utils::ScopedTestClock clock;
    EXPECT_NE(GameSoundManager::playEffect("sounds/tap.wav"), GameSoundManager::kDropped);
    // The .ogg name and the bare name both resolve to sounds/tap.mp3, which started at this same
    // instant, so the throttle drops them.
    EXPECT_EQ(GameSoundManager::playEffect("sounds/tap.ogg"), GameSoundManager::kDropped);
    EXPECT_EQ(GameSoundManager::playEffect("sounds/tap"), GameSoundManager::kDropped);
    // Playing the effect also leaves it preloaded, under its corrected name.
    EXPECT_TRUE(GameSoundManager::isPreloaded("sounds/tap.mp3"));
}

TEST_F(GameSoundManagerTest, ThrottleCountsFromTheLastPlayedStart) {
    Utils::ScopedTestClock clock;
    struct Step {
        int64_t advanceMs;
        bool plays;
    };
    // 50 ms apart: dropped; 100 ms after the start: plays. A steady 60 ms stream plays every second call.
    const Step steps[] = {{0, true}, {50, false}, {50, true}, {60, false}, {60, true}, {60, false}, {60, true}};
    // Calls land at 0, 50, 100, 160, 220, 280 and 340 ms; those at 0, 100, 220 and 340 play. A
    // dropped call does not move the reference time. If it did, a 60 ms stream would stay silent
    // after its first sound.
    for (const Step& s : steps) {
        clock.advance(s.advanceMs);
        const bool played = GameSoundManager::playEffect("sounds/dice_roll.mp3") != GameSoundManager::kDropped;
        EXPECT_EQ(played, s.plays) << "after " << s.advanceMs;
    }
}

TEST_F(GameSoundManagerTest, NothingPlaysOrPreloadsWhileGameSoundIsOff) {
    AppSettings::getInstance()->setGameSoundOn(false);
    // With sound off the call returns 0 and must not load the file either.
    EXPECT_EQ(GameSoundManager::playEffect("sounds/pop.mp3", false), 0u);
    EXPECT_FALSE(GameSoundManager::isPreloaded("sounds/pop.mp3"));
    GameSoundManager::playBackgroundMusic("sounds/wheel_start.mp3");
    GameSoundManager::playBackgroundMusic("sounds/pop.mp3");  // ignored until stopped
    GameSoundManager::stopBackgroundMusic();
    EXPECT_FALSE(GameSoundManager::isBackgroundMusicPlaying());
}
