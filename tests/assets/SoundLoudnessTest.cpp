// The packaged sounds are about as loud as each other: each one's loudness (the RMS of its samples,
// decoded the way the game plays them) lies within 6 dB of the median of them all, so no effect is
// lost under the others or jumps out of them.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kMaxDeviationDb = 6.0;

struct Loudness {
    std::string name;
    double rmsDb;
};

// RMS of a mono 16-bit chunk in dB below full scale; -inf for silence.
double rmsDb(const Mix_Chunk& chunk) {
    const auto* samples = reinterpret_cast<const int16_t*>(chunk.abuf);
    const size_t count = chunk.alen / sizeof(int16_t);
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double s = samples[i] / 32768.0;
        sum += s * s;
    }
    return count == 0 ? -INFINITY : 10.0 * std::log10(sum / static_cast<double>(count));
}

class SoundLoudness : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        // Mono at the sounds' own rate: the chunks hold the samples as the files have them.
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(SoundLoudness, EveryPackagedSoundIsWithinSixDecibelsOfTheMedian) {
    const std::filesystem::path folder = std::filesystem::path(LUDO_GENERATED_ASSETS_DIR) / "sounds";
    std::vector<Loudness> sounds;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".mp3") continue;
        Mix_Chunk* chunk = Mix_LoadWAV(entry.path().string().c_str());
        ASSERT_NE(chunk, nullptr) << entry.path() << ": " << Mix_GetError();
        sounds.push_back({entry.path().stem().string(), rmsDb(*chunk)});
        Mix_FreeChunk(chunk);
    }
    // The effects the game plays most and the ones that were once far too quiet are among them.
    for (const char* name : {"dice_roll", "02_card_move", "power_activation_9", "token_move_step", "tap"})
        EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [&](const Loudness& l) { return l.name == name; }))
                << name << ".mp3 is not packaged";
    ASSERT_GE(sounds.size(), 3u);

    std::vector<double> levels;
    for (const Loudness& s : sounds) levels.push_back(s.rmsDb);
    std::sort(levels.begin(), levels.end());
    const size_t n = levels.size();
    const double median = n % 2 == 1 ? levels[n / 2] : (levels[n / 2 - 1] + levels[n / 2]) / 2.0;
    for (const Loudness& s : sounds)
        EXPECT_LE(std::fabs(s.rmsDb - median), kMaxDeviationDb)
                << s.name << ".mp3: " << s.rmsDb << " dB RMS, the median of the packaged sounds is " << median << " dB";
}

}  // namespace
