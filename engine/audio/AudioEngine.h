#pragma once
// Sound effects and background music. Without an audio device every call is a harmless no-op.
// Engine thread only.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Closes the device and frees every sound (tests, process end).
    static void destroyInstance();

    // True when an audio device is open (opened on first use).
    bool isAvailable();

    // ---- effects. Ids are never 0; 0 means nothing is playing.
    bool preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    // Pitch is not applied by the mixer (kept for callers); pan -1 (left) .. 1 (right); gain 0..1.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void setEffectsVolume(float volume);  // 0..1
    float getEffectsVolume() const { return m_effectsVolume; }

    // ---- background music (one at a time)
    bool preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = true);
    // With releaseData the decoded music is dropped; else it stays ready for the next play.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);  // 0..1
    float getBackgroundMusicVolume() const { return m_musicVolume; }

    // The app going to the background and back.
    void pauseAll();
    void resumeAll();

    ~AudioEngine();

private:
    AudioEngine() = default;
    bool open();
    struct Chunk;
    struct Music;
    Chunk* chunkFor(const std::string& path);
    Music* musicFor(const std::string& path);

    bool m_tried = false;
    bool m_open = false;
    float m_effectsVolume = 1.f, m_musicVolume = 1.f;
    unsigned m_nextId = 0;
    std::unordered_map<std::string, std::unique_ptr<Chunk>> m_chunks;
    std::unordered_map<std::string, std::unique_ptr<Music>> m_music;
    std::vector<unsigned> m_channelIds;  // id playing on each mixer channel (0: none)
    std::string m_currentMusic;
    bool m_musicPaused = false;
};

}  // namespace eng
