#pragma once
// The one way the app plays sounds. Effects always use the ".mp3" file of their name, play only while
// game sound is on, are preloaded once, and a repeat of the same effect within 100 ms is dropped.
// Engine thread only.
#include <cstdint>
#include <map>
#include <set>
#include <string>

class GameSoundManager {
public:
    static constexpr unsigned kDropped = 0xFFFFFFFFu;
    static constexpr int64_t kThrottleMs = 100;

    static std::string getPathWithCorrectedExt(const std::string& path);
    // Throttled play; kDropped when a repeat came too soon.
    static unsigned playEffect(const std::string& path);
    static unsigned playEffect(const std::string& path, bool loop);
    static void preloadEffect(const std::string& path);
    static void stopEffect(unsigned id);
    static void playBackgroundMusic(const std::string& path);
    static void stopBackgroundMusic();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static bool isBackgroundMusicPlaying();

    static bool isPreloaded(const std::string& path);
    static void resetForTests();

private:
    static std::map<std::string, int64_t> _effectStartTimes;
    static std::set<std::string> _preloaded;
    static bool _backgroundMusicStarted;
};
