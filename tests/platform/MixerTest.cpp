/*
 * Checks the software mixer sample by sample, then the resampler and the Ogg decoder that prepare
 * its input. Tests build small sounds in memory, start them with play and pull frames through the
 * mix helper, in place of an audio device. Mixing moves a pass forward and notes its end, but the
 * end callback runs only when deliverReports is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestSupport.h"
#include "platform/Mixer.h"
#include "platform/OggFile.h"
#include "platform/PcmBuffer.h"

namespace platform {
namespace {

constexpr int kRate = 1000;  // one frame a millisecond keeps the arithmetic readable

// A sound whose every sample is `level` on both sides, `frames` long.
std::shared_ptr<Sound> flat(float level, std::size_t frames) {
    // Samples are interleaved left and right, so a sound needs two floats for each frame.
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->rate = kRate;
    pcm->samples.assign(frames * 2, level);
    return std::make_shared<Sound>("flat", pcm->lengthMs(), pcm);
}

// A sound whose frame i holds i / 1000 (left) and -i / 1000 (right).
std::shared_ptr<Sound> ramp(std::size_t frames) {
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->rate = kRate;
    for (std::size_t i = 0; i < frames; ++i) {
        pcm->samples.push_back(static_cast<float>(i) / 1000);
        // The opposite sign on the right shows up swapped or merged sides.
        pcm->samples.push_back(-static_cast<float>(i) / 1000);
    }
    return std::make_shared<Sound>("ramp", pcm->lengthMs(), pcm);
}

std::vector<float> mix(Mixer& m, std::size_t frames) {
    // Filled with a value far outside the audio range, so any sample the mixer fails to overwrite
    // stands out, silence included.
    std::vector<float> out(frames * 2, 99.0f);
    m.mix(out.data(), frames);
    return out;
}

TEST(MixerTest, SumsPassesTimesTheirVolumes) {
    Mixer m(kRate);
    auto a = m.play(flat(0.2f, 100), 0, 1.0);
    auto b = m.play(flat(0.1f, 100), 0, 0.5);
    std::vector<float> out = mix(m, 10);
    // 0.2 * 1.0 + 0.1 * 0.5 = 0.25.
    for (float s : out) EXPECT_FLOAT_EQ(s, 0.25f);
}

TEST(MixerTest, LoudVolumesAreClippedToFullScale) {
    Mixer m(kRate);
    auto up = m.play(flat(0.6f, 100), 0, 2.5);
    std::vector<float> out = mix(m, 4);
    // 0.6 * 2.5 = 1.5, which is cut to 1.
    for (float s : out) EXPECT_FLOAT_EQ(s, 1.0f);
    up->setVolume(1.5);
    out = mix(m, 4);
    EXPECT_FLOAT_EQ(out[0], 0.9f);
    m.play(flat(-0.8f, 100), 0, 2.5);  // -2.0 + 0.9 clips to -1
    // Clipping must follow the sum: -2.0 + 0.9 = -1.1 becomes -1, while clipping each pass first
    // would give -0.1.
    out = mix(m, 4);
    EXPECT_FLOAT_EQ(out[0], -1.0f);
}

TEST(MixerTest, SilenceWhenNothingPlays) {
    Mixer m(kRate);
    for (float s : mix(m, 8)) EXPECT_EQ(s, 0.0f);
}

TEST(MixerTest, AStartOffsetSkipsThatManyMilliseconds) {
    Mixer m(kRate);
    auto c = m.play(ramp(500), 200, 1);
    EXPECT_DOUBLE_EQ(c->positionMs(), 200);
    std::vector<float> out = mix(m, 3);
    // At 1000 frames a second, 200 ms is frame 200. Frame n of the output sits at index 2n, so
    // out[4] is the left side of frame 202.
    EXPECT_FLOAT_EQ(out[0], 0.200f);
    EXPECT_FLOAT_EQ(out[1], -0.200f);
    EXPECT_FLOAT_EQ(out[4], 0.202f);
    EXPECT_DOUBLE_EQ(c->positionMs(), 203);
}

TEST(MixerTest, APassEndsWithSilenceAfterItAndOneReportOnDelivery) {
    Mixer m(kRate);
    auto c = m.play(flat(0.5f, 5), 0, 1);
    int reports = 0;
    c->onEnd([&] { ++reports; });
    std::vector<float> out = mix(m, 8);
    EXPECT_FLOAT_EQ(out[8], 0.5f);   // frame 4, the last
    EXPECT_FLOAT_EQ(out[10], 0.0f);  // frame 5, after the end
    EXPECT_FALSE(c->playing());
    // Eight frames were mixed, but the position stops at the sound's own length.
    EXPECT_DOUBLE_EQ(c->positionMs(), 5);
    EXPECT_EQ(reports, 0) << "the device thread never calls the game";
    m.deliverReports();
    // The second delivery shows that a report is used up once it has been made.
    m.deliverReports();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(m.activeChannels(), 0);
}

TEST(MixerTest, AStoppedPassKeepsItsPositionAndIsNotReported) {
    Mixer m(kRate);
    auto c = m.play(ramp(100), 0, 1);
    int reports = 0;
    c->onEnd([&] { ++reports; });
    mix(m, 40);
    c->stop();
    // Far more than the 60 frames left, so a pass that ran on after stop would reach its end and
    // report.
    mix(m, 200);
    m.deliverReports();
    EXPECT_DOUBLE_EQ(c->positionMs(), 40);
    EXPECT_EQ(reports, 0);
    // Resuming at the recorded position carries on where the pass left off.
    auto resumed = m.play(ramp(100), c->positionMs(), 1);
    EXPECT_FLOAT_EQ(mix(m, 1)[0], 0.040f);
}

TEST(MixerTest, ASoundWithoutSamplesCannotBePlayed) {
    Mixer m(kRate);
    EXPECT_EQ(m.play(std::make_shared<Sound>("silent", 100, nullptr), 0, 1), nullptr);
    EXPECT_EQ(m.play(nullptr, 0, 1), nullptr);
}

TEST(MixerTest, AtLeastSixteenChannelsPlayTogether) {
    Mixer m(kRate);
    std::vector<std::shared_ptr<Channel>> channels;
    for (int i = 0; i < 16; ++i) channels.push_back(m.play(flat(0.01f, 100), 0, 1));
    for (auto& c : channels) ASSERT_NE(c, nullptr);
    // The tolerance allows for rounding when sixteen floats of 0.01 are added.
    EXPECT_NEAR(mix(m, 1)[0], 0.16f, 1e-6);
}

TEST(ResampleTest, ChangesTheLengthByTheRatioAndInterpolates) {
    std::vector<float> in = {0, 0, 1, -1, 2, -2, 3, -3};  // 4 stereo frames
    // Doubling the rate turns 4 frames into 8. Output frame 1 falls at input position 0.5, halfway
    // between 0 and 1 on the left, hence 0.5 there and -0.5 on the right.
    std::vector<float> up = resampleStereo(in, 1000, 2000);
    ASSERT_EQ(up.size(), 16u);
    EXPECT_FLOAT_EQ(up[2], 0.5f);
    EXPECT_FLOAT_EQ(up[3], -0.5f);
    EXPECT_FLOAT_EQ(up[4], 1.0f);
    std::vector<float> down = resampleStereo(in, 2000, 1000);
    ASSERT_EQ(down.size(), 4u);
    // At half the rate every second input frame is taken, so output frame 1 is input frame 2.
    EXPECT_FLOAT_EQ(down[2], 2.0f);
    EXPECT_EQ(resampleStereo(in, 1000, 1000), in);
}

TEST(DecodeOggTest, DecodesMonoToStereoAtTheDeviceRate) {
    TempDir dir;
    platform_test::writeTone(dir / "tone.ogg", 22050, 1, 0.5, 441, 0.5);
    std::optional<PcmBuffer> pcm = decodeOgg(dir / "tone.ogg", 44100);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->rate, 44100);
    EXPECT_NEAR(pcm->lengthMs(), 500, 2);
    float peak = 0;
    for (std::size_t i = 0; i < pcm->frames(); ++i) {
        EXPECT_FLOAT_EQ(pcm->samples[i * 2], pcm->samples[i * 2 + 1]) << "mono goes to both sides";
        peak = std::max(peak, std::fabs(pcm->samples[i * 2]));
    }
    // Vorbis is lossy and the tone is resampled as well, so the peak is only checked roughly.
    EXPECT_NEAR(peak, 0.5f, 0.1f);
    EXPECT_FALSE(decodeOgg(dir / "absent.ogg", 44100));
}

}  // namespace
}  // namespace platform
