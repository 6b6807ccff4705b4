/*
 * Plays effects and music through SDL_mixer behind one lazily created instance. Calls that load or
 * play go through open(), which tries the device once, then fetch the sound from a cache keyed by
 * path; the stop, pause and volume calls only check m_open and so never open the device
 * themselves. Effects are decoded whole, while music keeps its file bytes in memory beside the
 * mixer's handle. m_channelIds links the ids given to callers with mixer channels, so both must
 * have kChannels entries.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {
AudioEngine* g_audio = nullptr;
constexpr int kChannels = 16;
}  // namespace

struct AudioEngine::Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

// The destructor body runs before the members are destroyed, so the mixer lets go of the music
// before its bytes are freed.
struct AudioEngine::Music {
    Data bytes;  // the mixer reads the music from this buffer while it plays
    Mix_Music* music = nullptr;
    ~Music() {
        if (music) Mix_FreeMusic(music);
    }
};

AudioEngine* AudioEngine::getInstance() {
    if (!g_audio) g_audio = new AudioEngine();
    return g_audio;
}

// The next getInstance() builds a new engine, which tries the device again and counts ids from 1.
void AudioEngine::destroyInstance() {
    delete g_audio;
    g_audio = nullptr;
}

// With no open device both caches are empty, since they are filled only after open() succeeds.
// Otherwise playback stops first, then the sounds are freed while the mixer is still open, and the
// device and subsystem close last.
AudioEngine::~AudioEngine() {
    if (!m_open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    m_chunks.clear();
    m_music.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioEngine::open() {
    // The first result stands for the life of the instance: a failed open is not retried, so the
    // log gets one line and not one per sound.
    if (m_tried) return m_open;
    m_tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("AudioEngine: no audio (%s); sounds are silent", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // At 44100 Hz a buffer of 1024 sample frames lasts about 23 ms, which adds to the delay before
    // a sound is heard.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("AudioEngine: no audio device (%s); sounds are silent", Mix_GetError());
        // Undone here because the destructor returns early when m_open is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    m_channelIds.assign(kChannels, 0);
    m_open = true;
    return true;
}

bool AudioEngine::isAvailable() { return open(); }

// Needs an open device, as the mixer converts samples to the device format while loading. Failures
// are not cached, so each later call reads the file again and logs again.
AudioEngine::Chunk* AudioEngine::chunkFor(const std::string& path) {
    if (auto it = m_chunks.find(path); it != m_chunks.end()) return it->second.get();
    Data d = FileUtils::getInstance()->getDataFromFile(path);
    if (d.isNull() || d.getSize() == 0) {
        log("AudioEngine: sound %s not found", path.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(d.getBytes(), static_cast<int>(d.getSize()));
    // The 1 makes the mixer close rw, also when decoding fails, so it must not be closed here.
    Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // decodes now: the buffer may go
    if (!c) {
        log("AudioEngine: cannot decode %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    auto chunk = std::make_unique<Chunk>();
    chunk->chunk = c;
    return m_chunks.emplace(path, std::move(chunk)).first->second.get();
}

bool AudioEngine::preloadEffect(const std::string& path) { return open() && chunkFor(path) != nullptr; }

void AudioEngine::unloadEffect(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it == m_chunks.end()) return;
    // Channels still playing this chunk are halted before its samples are freed. Clearing their
    // ids keeps a late stopEffect() from matching.
    for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_GetChunk(ch) == it->second->chunk && Mix_Playing(ch)) {
            Mix_HaltChannel(ch);
            m_channelIds[static_cast<size_t>(ch)] = 0;
        }
    m_chunks.erase(it);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    (void)pitch;
    if (!open()) return 0;
    Chunk* c = chunkFor(path);
    if (!c) return 0;
    // Channel -1 asks for a free one; when all 16 are busy the call returns -1 and the new sound
    // is dropped, not an old one cut off. The loop count means extra repeats: 0 plays once, -1
    // forever.
    int ch = Mix_PlayChannel(-1, c->chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return 0;
    // With a gain of 0.5 and an effects volume of 0.5 the product is 0.25, or 32 of the mixer's
    // 128.
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(gain * m_effectsVolume, 0.f, 1.f) * MIX_MAX_VOLUME)));
    float p = std::clamp(pan, -1.f, 1.f);
    // Left and right levels: pan 0 gives 127 and 127, -1 gives 254 and 0, 0.5 gives 64 and 191.
    // The clamp above keeps both within a Uint8.
    Mix_SetPanning(ch, static_cast<Uint8>(std::lround(127.f * (1.f - p))),
                   static_cast<Uint8>(std::lround(127.f * (1.f + p))));
    unsigned id = ++m_nextId;
    // The counter can wrap round to 0, which callers read as "nothing playing", so that value is
    // skipped.
    if (id == 0) id = ++m_nextId;
    m_channelIds[static_cast<size_t>(ch)] = id;
    return id;
}

// A sound that ends by itself leaves its id in the table until its channel is reused. Stopping it
// then just halts an idle channel, and once the slot has a new id the old one matches nothing.
void AudioEngine::stopEffect(unsigned id) {
    if (!m_open || id == 0) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (m_channelIds[static_cast<size_t>(ch)] == id) {
            Mix_HaltChannel(ch);
            m_channelIds[static_cast<size_t>(ch)] = 0;
        }
}

void AudioEngine::pauseEffect(unsigned id) {
    if (!m_open || id == 0) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (m_channelIds[static_cast<size_t>(ch)] == id) Mix_Pause(ch);
}

void AudioEngine::resumeEffect(unsigned id) {
    if (!m_open || id == 0) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (m_channelIds[static_cast<size_t>(ch)] == id) Mix_Resume(ch);
}

void AudioEngine::stopAllEffects() {
    if (!m_open) return;
    Mix_HaltChannel(-1);
    std::fill(m_channelIds.begin(), m_channelIds.end(), 0);
}

void AudioEngine::setEffectsVolume(float volume) {
    // Stored even without a device, because playEffect() multiplies it into each new sound's gain.
    m_effectsVolume = std::clamp(volume, 0.f, 1.f);
    if (m_open) Mix_Volume(-1, static_cast<int>(std::lround(m_effectsVolume * MIX_MAX_VOLUME)));
}

AudioEngine::Music* AudioEngine::musicFor(const std::string& path) {
    if (auto it = m_music.find(path); it != m_music.end()) return it->second.get();
    auto m = std::make_unique<Music>();
    m->bytes = FileUtils::getInstance()->getDataFromFile(path);
    if (m->bytes.isNull() || m->bytes.getSize() == 0) {
        log("AudioEngine: music %s not found", path.c_str());
        return nullptr;
    }
    // rw points into m->bytes. Moving the unique_ptr into the map leaves the Music object where it
    // is, so the pointer stays valid.
    SDL_RWops* rw = SDL_RWFromConstMem(m->bytes.getBytes(), static_cast<int>(m->bytes.getSize()));
    m->music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!m->music) {
        log("AudioEngine: cannot decode %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    return m_music.emplace(path, std::move(m)).first->second.get();
}

bool AudioEngine::preloadBackgroundMusic(const std::string& path) { return open() && musicFor(path) != nullptr; }

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (!open()) return;
    // Loaded before anything is halted: if the file is missing or unreadable, the music already
    // playing goes on.
    Music* m = musicFor(path);
    if (!m) return;
    Mix_HaltMusic();
    // A music other than the new one is dropped; the mixer plays one at a time.
    for (auto it = m_music.begin(); it != m_music.end();) it = it->first == path ? std::next(it) : m_music.erase(it);
    Mix_VolumeMusic(static_cast<int>(std::lround(m_musicVolume * MIX_MAX_VOLUME)));
    // Here the count is the number of plays, so 1 means once, unlike the extra repeats of
    // Mix_PlayChannel.
    if (Mix_PlayMusic(m->music, loop ? -1 : 1) != 0) {
        log("AudioEngine: cannot play %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    m_currentMusic = path;
    m_musicPaused = false;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!m_open) return;
    Mix_HaltMusic();
    m_musicPaused = false;
    if (releaseData) {
        // Comes after the halt, as the mixer reads from this entry while playing. Erasing a path
        // that is not in the map does nothing.
        m_music.erase(m_currentMusic);
        m_currentMusic.clear();
    }
}

void AudioEngine::pauseBackgroundMusic() {
    if (!m_open) return;
    Mix_PauseMusic();
    m_musicPaused = true;
}

void AudioEngine::resumeBackgroundMusic() {
    if (!m_open) return;
    Mix_ResumeMusic();
    m_musicPaused = false;
}

// The mixer also reports paused music as playing, hence the separate flag.
bool AudioEngine::isBackgroundMusicPlaying() const { return m_open && Mix_PlayingMusic() && !m_musicPaused; }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.f, 1.f);
    if (m_open) Mix_VolumeMusic(static_cast<int>(std::lround(m_musicVolume * MIX_MAX_VOLUME)));
}

// Leaves m_musicPaused alone, so that resumeAll() can tell music paused by the caller, which stays
// paused, from music paused only here.
void AudioEngine::pauseAll() {
    if (!m_open) return;
    Mix_Pause(-1);
    if (Mix_PlayingMusic()) Mix_PauseMusic();
}

void AudioEngine::resumeAll() {
    if (!m_open) return;
    Mix_Resume(-1);
    if (!m_musicPaused) Mix_ResumeMusic();
}

}  // namespace eng
