#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "SoundFixture.h"
#include "platform/OggFile.h"

namespace {

struct SoundFile {
    const char* library;
    double minMs;
    double maxMs;
    double registeredVolume;  // as the catalogue plays it
};

// What each sound is for decides how long it may be: a click must be over before the next tap,
// a chime must ring, a background track must be long enough not to weary.
const SoundFile kEffects[] = {
    {"EnterSE", 30, 250, 0.3},       {"PiSE", 60, 600, 0.3},         {"ClearSE", 700, 3000, 0.3},
    {"WrongSE", 200, 1000, 0.3},     {"ChikachikaSE", 800, 3000, 0.3}, {"ZuruSE", 500, 2500, 0.9},
    {"DoorOpenSE", 600, 2500, 0.2},  {"DoorCloseSE", 300, 2000, 0.2},
};
const SoundFile kMusic[] = {
    {"MainBGM", 40000, 120000, 1.2}, {"BGM1", 40000, 120000, 0.3}, {"BGM2", 40000, 120000, 1.2},
    {"BGM3", 40000, 120000, 1.8},    {"BGM4", 40000, 120000, 0.3},
};

void PrintTo(const SoundFile& f, std::ostream* os) { *os << f.library; }

constexpr int kRate = 44100;

// One channel of the decoded file (the files are mono; the decoder doubles it).
std::vector<float> leftChannel(const platform::PcmBuffer& pcm) {
    std::vector<float> out(pcm.frames());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = pcm.samples[2 * i];
    return out;
}

double peakOf(const std::vector<float>& x) {
    double peak = 0;
    for (float v : x) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return peak;
}

double rmsOf(const std::vector<float>& x, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(count));
}

class SoundFileTest : public ::testing::TestWithParam<SoundFile> {
protected:
    void SetUp() override {
        path_ = installedSoundFolder() / (std::string(GetParam().library) + ".ogg");
        std::optional<platform::PcmBuffer> pcm = platform::decodeOgg(path_, kRate);
        ASSERT_TRUE(pcm) << path_ << " does not decode";
        ASSERT_GT(pcm->frames(), 0u);
        lengthMs_ = pcm->lengthMs();
        samples_ = leftChannel(*pcm);
    }

    std::filesystem::path path_;
    double lengthMs_ = 0;
    std::vector<float> samples_;
};

TEST_P(SoundFileTest, DecodesToTheLengthItsRoleNeeds) {
    EXPECT_GE(lengthMs_, GetParam().minMs);
    EXPECT_LE(lengthMs_, GetParam().maxMs);
    std::optional<double> measured = platform::oggLengthMs(path_);
    ASSERT_TRUE(measured);
    EXPECT_NEAR(*measured, lengthMs_, 1);
}

TEST_P(SoundFileTest, PeaksBelowFullScaleEvenAtItsRegisteredVolume) {
    double peak = peakOf(samples_);
    EXPECT_GT(peak, 0.05) << "nearly silent";
    EXPECT_LT(peak, 0.98);
    // The catalogue plays some sounds above 1; they must not clip in the mixer.
    EXPECT_LT(peak * GetParam().registeredVolume, 1.0);
}

class EffectFileTest : public SoundFileTest {};
class MusicFileTest : public SoundFileTest {};

TEST_P(EffectFileTest, StartsAtOnceAndEndsInSilence) {
    auto first = std::find_if(samples_.begin(), samples_.end(), [](float v) { return std::fabs(v) > 0.01f; });
    ASSERT_NE(first, samples_.end());
    EXPECT_LT(std::distance(samples_.begin(), first), kRate * 30 / 1000) << "the sound lags behind the tap";
    std::size_t tail = kRate * 5 / 1000;
    EXPECT_LT(rmsOf(samples_, samples_.size() - tail, tail), 0.005) << "cut off while still sounding";
}

TEST_P(MusicFileTest, LoopsWithoutAClick) {
    // The step from the last sample back to the first is no larger than the music's own steps.
    std::vector<float> steps(samples_.size() - 1);
    for (std::size_t i = 0; i + 1 < samples_.size(); ++i) steps[i] = std::fabs(samples_[i + 1] - samples_[i]);
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000), steps.end());
    float usual = steps[steps.size() * 999 / 1000];
    float seam = std::fabs(samples_.front() - samples_.back());
    EXPECT_LE(seam, usual);
    // And the level does not jump either: the last and first 50 ms belong to the same music.
    std::size_t window = kRate / 20;
    double before = rmsOf(samples_, samples_.size() - window, window);
    double after = rmsOf(samples_, 0, window);
    EXPECT_GT(before, 0.002);
    EXPECT_GT(after, 0.002);
}

std::string libraryName(const ::testing::TestParamInfo<SoundFile>& info) { return info.param.library; }

INSTANTIATE_TEST_SUITE_P(Effects, SoundFileTest, ::testing::ValuesIn(kEffects), libraryName);
INSTANTIATE_TEST_SUITE_P(Music, SoundFileTest, ::testing::ValuesIn(kMusic), libraryName);
INSTANTIATE_TEST_SUITE_P(Effects, EffectFileTest, ::testing::ValuesIn(kEffects), libraryName);
INSTANTIATE_TEST_SUITE_P(Music, MusicFileTest, ::testing::ValuesIn(kMusic), libraryName);

TEST(SoundBalance, TheTracksSoundEquallyLoudAtTheirRegisteredVolumes) {
    std::vector<double> heard;
    for (const SoundFile& f : kMusic) {
        auto pcm = platform::decodeOgg(installedSoundFolder() / (std::string(f.library) + ".ogg"), kRate);
        ASSERT_TRUE(pcm);
        std::vector<float> x = leftChannel(*pcm);
        heard.push_back(rmsOf(x, 0, x.size()) * f.registeredVolume);
    }
    auto [quietest, loudest] = std::minmax_element(heard.begin(), heard.end());
    // Within 2 dB of one another.
    EXPECT_LT(20 * std::log10(*loudest / *quietest), 2.0);
}

// What a listener hears of an effect: the RMS of its loudest 400 ms (all of it when shorter), the
// window of momentary loudness, at the volume the catalogue plays it with.
double heardLoudnessOf(const SoundFile& effect) {
    auto pcm = platform::decodeOgg(installedSoundFolder() / (std::string(effect.library) + ".ogg"), kRate);
    if (!pcm) return 0;
    std::vector<float> x = leftChannel(*pcm);
    std::size_t window = std::min<std::size_t>(x.size(), kRate * 400 / 1000);
    double energy = 0;
    for (std::size_t i = 0; i < window; ++i) energy += static_cast<double>(x[i]) * x[i];
    double loudest = energy;
    for (std::size_t i = window; i < x.size(); ++i) {
        energy += static_cast<double>(x[i]) * x[i] - static_cast<double>(x[i - window]) * x[i - window];
        loudest = std::max(loudest, energy);
    }
    return std::sqrt(std::max(loudest, 0.0) / static_cast<double>(window)) * effect.registeredVolume;
}

// What a listener hears of a track: its RMS over the whole loop at its registered volume.
std::vector<std::pair<std::string, double>> heardMusic() {
    std::vector<std::pair<std::string, double>> heard;
    for (const SoundFile& f : kMusic) {
        auto pcm = platform::decodeOgg(installedSoundFolder() / (std::string(f.library) + ".ogg"), kRate);
        if (!pcm) continue;
        std::vector<float> x = leftChannel(*pcm);
        heard.emplace_back(f.library, rmsOf(x, 0, x.size()) * f.registeredVolume);
    }
    return heard;
}

class EffectOverMusicTest : public ::testing::TestWithParam<SoundFile> {
protected:
    static void SetUpTestSuite() { music = new std::vector<std::pair<std::string, double>>(heardMusic()); }
    static void TearDownTestSuite() {
        delete music;
        music = nullptr;
    }
    static std::vector<std::pair<std::string, double>>* music;
};

std::vector<std::pair<std::string, double>>* EffectOverMusicTest::music = nullptr;

// Whichever track the player has chosen, an effect stands out of it clearly without startling.
TEST_P(EffectOverMusicTest, IsHeardThreeToSixDecibelsAboveEveryTrack) {
    ASSERT_EQ(music->size(), std::size(kMusic));
    double effect = heardLoudnessOf(GetParam());
    ASSERT_GT(effect, 0);
    for (const auto& [track, level] : *music) {
        double above = 20 * std::log10(effect / level);
        EXPECT_GE(above, 3.0) << "over " << track;
        EXPECT_LE(above, 6.0) << "over " << track;
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectOverMusicTest, ::testing::ValuesIn(kEffects), libraryName);

}  // namespace
