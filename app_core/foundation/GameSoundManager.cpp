#include "app_core/foundation/GameSoundManager.h"

#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/Utils.h"
#include "engine/audio/AudioEngine.h"

std::map<std::string, int64_t> GameSoundManager::_effectStartTimes;
std::set<std::string> GameSoundManager::_preloaded;
bool GameSoundManager::_backgroundMusicStarted = false;

std::string GameSoundManager::getPathWithCorrectedExt(const std::string& path) {
    return Utils::removeFileExtension(path) + ".mp3";
}

unsigned GameSoundManager::playEffect(const std::string& path) {
    const std::string corrected = getPathWithCorrectedExt(path);
    const int64_t now = Utils::getTimeInMillis();
    auto it = _effectStartTimes.find(corrected);
    if (it != _effectStartTimes.end() && now - it->second < kThrottleMs) return kDropped;
    _effectStartTimes[corrected] = now;
    return playEffect(corrected, false);
}

unsigned GameSoundManager::playEffect(const std::string& path, bool loop) {
    if (!AppSettings::getInstance()->isGameSoundOn()) return 0;
    const std::string corrected = getPathWithCorrectedExt(path);
    preloadEffect(corrected);
    return eng::AudioEngine::getInstance()->playEffect(corrected, loop, 1.0f, 0.0f, 1.0f);
}

void GameSoundManager::preloadEffect(const std::string& path) {
    const std::string corrected = getPathWithCorrectedExt(path);
    if (_preloaded.count(corrected)) return;
    eng::AudioEngine::getInstance()->preloadEffect(corrected);
    _preloaded.insert(corrected);
}

void GameSoundManager::stopEffect(unsigned id) {
    if (AppSettings::getInstance()->isGameSoundOn()) eng::AudioEngine::getInstance()->stopEffect(id);
}

void GameSoundManager::playBackgroundMusic(const std::string& path) {
    if (_backgroundMusicStarted) return;
    eng::AudioEngine::getInstance()->playBackgroundMusic(path, true);
    _backgroundMusicStarted = true;
}

void GameSoundManager::stopBackgroundMusic() {
    eng::AudioEngine::getInstance()->stopBackgroundMusic(false);
    _backgroundMusicStarted = false;
}

void GameSoundManager::pauseBackgroundMusic() { eng::AudioEngine::getInstance()->pauseBackgroundMusic(); }
void GameSoundManager::resumeBackgroundMusic() { eng::AudioEngine::getInstance()->resumeBackgroundMusic(); }
bool GameSoundManager::isBackgroundMusicPlaying() {
    return eng::AudioEngine::getInstance()->isBackgroundMusicPlaying();
}

bool GameSoundManager::isPreloaded(const std::string& path) {
    return _preloaded.count(getPathWithCorrectedExt(path)) > 0;
}

void GameSoundManager::resetForTests() {
    _effectStartTimes.clear();
    _preloaded.clear();
    _backgroundMusicStarted = false;
}
