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

void AudioEngine::destroyInstance() {
  delete g_audio;
  g_audio = nullptr;
}

AudioEngine::~AudioEngine() {
  if (!_open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  _chunks.clear();
  _music.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioEngine::open() {
  if (_tried) return _open;
  _tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("AudioEngine: no audio (%s); sounds are silent", SDL_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log("AudioEngine: no audio device (%s); sounds are silent", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  _channelIds.assign(kChannels, 0);
  _open = true;
  return true;
}

bool AudioEngine::isAvailable() { return open(); }

AudioEngine::Chunk* AudioEngine::chunkFor(const std::string& path) {
  if (auto it = _chunks.find(path); it != _chunks.end()) return it->second.get();
  Data d = FileUtils::getInstance()->getDataFromFile(path);
  if (d.isNull() || d.getSize() == 0) {
    log("AudioEngine: sound %s not found", path.c_str());
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(d.getBytes(), static_cast<int>(d.getSize()));
  Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // decodes now: the buffer may go
  if (!c) {
    log("AudioEngine: cannot decode %s: %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  auto chunk = std::make_unique<Chunk>();
  chunk->chunk = c;
  return _chunks.emplace(path, std::move(chunk)).first->second.get();
}

bool AudioEngine::preloadEffect(const std::string& path) { return open() && chunkFor(path) != nullptr; }

void AudioEngine::unloadEffect(const std::string& path) {
  auto it = _chunks.find(path);
  if (it == _chunks.end()) return;
  for (int ch = 0; ch < kChannels; ++ch)
    if (Mix_GetChunk(ch) == it->second->chunk && Mix_Playing(ch)) {
      Mix_HaltChannel(ch);
      _channelIds[static_cast<size_t>(ch)] = 0;
    }
  _chunks.erase(it);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
  (void)pitch;
  if (!open()) return 0;
  Chunk* c = chunkFor(path);
  if (!c) return 0;
  int ch = Mix_PlayChannel(-1, c->chunk, loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return 0;
  Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(gain * _effectsVolume, 0.f, 1.f) * MIX_MAX_VOLUME)));
  float p = std::clamp(pan, -1.f, 1.f);
  Mix_SetPanning(ch, static_cast<Uint8>(std::lround(127.f * (1.f - p))), static_cast<Uint8>(std::lround(127.f * (1.f + p))));
  unsigned id = ++_nextId;
  if (id == 0) id = ++_nextId;
  _channelIds[static_cast<size_t>(ch)] = id;
  return id;
}

void AudioEngine::stopEffect(unsigned id) {
  if (!_open || id == 0) return;
  for (int ch = 0; ch < kChannels; ++ch)
    if (_channelIds[static_cast<size_t>(ch)] == id) {
      Mix_HaltChannel(ch);
      _channelIds[static_cast<size_t>(ch)] = 0;
    }
}

void AudioEngine::pauseEffect(unsigned id) {
  if (!_open || id == 0) return;
  for (int ch = 0; ch < kChannels; ++ch)
    if (_channelIds[static_cast<size_t>(ch)] == id) Mix_Pause(ch);
}

void AudioEngine::resumeEffect(unsigned id) {
  if (!_open || id == 0) return;
  for (int ch = 0; ch < kChannels; ++ch)
    if (_channelIds[static_cast<size_t>(ch)] == id) Mix_Resume(ch);
}

void AudioEngine::stopAllEffects() {
  if (!_open) return;
  Mix_HaltChannel(-1);
  std::fill(_channelIds.begin(), _channelIds.end(), 0);
}

void AudioEngine::setEffectsVolume(float volume) {
  _effectsVolume = std::clamp(volume, 0.f, 1.f);
  if (_open) Mix_Volume(-1, static_cast<int>(std::lround(_effectsVolume * MIX_MAX_VOLUME)));
}

AudioEngine::Music* AudioEngine::musicFor(const std::string& path) {
  if (auto it = _music.find(path); it != _music.end()) return it->second.get();
  auto m = std::make_unique<Music>();
  m->bytes = FileUtils::getInstance()->getDataFromFile(path);
  if (m->bytes.isNull() || m->bytes.getSize() == 0) {
    log("AudioEngine: music %s not found", path.c_str());
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(m->bytes.getBytes(), static_cast<int>(m->bytes.getSize()));
  m->music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
  if (!m->music) {
    log("AudioEngine: cannot decode %s: %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  return _music.emplace(path, std::move(m)).first->second.get();
}

bool AudioEngine::preloadBackgroundMusic(const std::string& path) { return open() && musicFor(path) != nullptr; }

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  if (!open()) return;
  Music* m = musicFor(path);
  if (!m) return;
  Mix_HaltMusic();
  // A music other than the new one is dropped; the mixer plays one at a time.
  for (auto it = _music.begin(); it != _music.end();) it = it->first == path ? std::next(it) : _music.erase(it);
  Mix_VolumeMusic(static_cast<int>(std::lround(_musicVolume * MIX_MAX_VOLUME)));
  if (Mix_PlayMusic(m->music, loop ? -1 : 1) != 0) {
    log("AudioEngine: cannot play %s: %s", path.c_str(), Mix_GetError());
    return;
  }
  _currentMusic = path;
  _musicPaused = false;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
  if (!_open) return;
  Mix_HaltMusic();
  _musicPaused = false;
  if (releaseData) {
    _music.erase(_currentMusic);
    _currentMusic.clear();
  }
}

void AudioEngine::pauseBackgroundMusic() {
  if (!_open) return;
  Mix_PauseMusic();
  _musicPaused = true;
}

void AudioEngine::resumeBackgroundMusic() {
  if (!_open) return;
  Mix_ResumeMusic();
  _musicPaused = false;
}

bool AudioEngine::isBackgroundMusicPlaying() const { return _open && Mix_PlayingMusic() && !_musicPaused; }

void AudioEngine::setBackgroundMusicVolume(float volume) {
  _musicVolume = std::clamp(volume, 0.f, 1.f);
  if (_open) Mix_VolumeMusic(static_cast<int>(std::lround(_musicVolume * MIX_MAX_VOLUME)));
}

void AudioEngine::pauseAll() {
  if (!_open) return;
  Mix_Pause(-1);
  if (Mix_PlayingMusic()) Mix_PauseMusic();
}

void AudioEngine::resumeAll() {
  if (!_open) return;
  Mix_Resume(-1);
  if (!_musicPaused) Mix_ResumeMusic();
}

}  // namespace eng
