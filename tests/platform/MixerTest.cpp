/*
 * Checks the sound path from an Ogg file to the mixed output: decoding, resampling, and the Mixer
 * that adds up playing passes. The mixer tests pull frames by hand through mix(), which stands in
 * for the audio device, and then compare samples, positions and end reports. Reports reach their
 * callbacks in deliverReports() and not while mixing, so a test has to call it before it counts
 * them. The decoder tests run a real background thread and poll a source's progress until it is
 * finished. Samples are interleaved, left then right, so frame i sits at index i * 2.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/BackgroundDecoder.h"
#include "platform/Mixer.h"
#include "platform/OggFile.h"
#include "platform/PcmBuffer.h"
#include "platform/PcmSource.h"

namespace platform {
namespace {

constexpr int kRate = 1000;  // one frame a millisecond keeps the arithmetic readable

// A sound whose every sample is `level` on both sides, `frames` long.
std::shared_ptr<Sound> flat(float level, std::size_t frames) {
    // Two floats a frame; at kRate the length in milliseconds equals the number of frames.
    auto pcm = PcmSource::whole(kRate, std::vector<float>(frames * 2, level));
    return std::make_shared<Sound>("flat", pcm->lengthMs(), pcm);
}

// A sound whose frame i holds i / 1000 (left) and -i / 1000 (right).
std::vector<float> rampSamples(std::size_t frames) {
    std::vector<float> samples;
    for (std::size_t i = 0; i < frames; ++i) {
        samples.push_back(static_cast<float>(i) / 1000);
        samples.push_back(-static_cast<float>(i) / 1000);
    }
    return samples;
}

std::shared_ptr<Sound> ramp(std::size_t frames) {
    auto pcm = PcmSource::whole(kRate, rampSamples(frames));
    return std::make_shared<Sound>("ramp", pcm->lengthMs(), pcm);
}

// Asks for the next `frames` frames, as a device callback would. The buffer starts at 99, far
// outside the range of a sample, so a place the mixer fails to write shows up in the comparisons
// instead of passing for silence.
std::vector<float> mix(Mixer& m, std::size_t frames) {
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
    // 0.6 * 2.5 = 1.5, which is cut to 1. A volume above 1 is itself accepted: at 1.5 the same
    // sound gives 0.9, below the limit.
    auto up = m.play(flat(0.6f, 100), 0, 2.5);
    std::vector<float> out = mix(m, 4);
    for (float s : out) EXPECT_FLOAT_EQ(s, 1.0f);
    up->setVolume(1.5);
    out = mix(m, 4);
    EXPECT_FLOAT_EQ(out[0], 0.9f);
    m.play(flat(-0.8f, 100), 0, 2.5);  // -2.0 + 0.9 clips to -1
    out = mix(m, 4);
    EXPECT_FLOAT_EQ(out[0], -1.0f);
}

TEST(MixerTest, SilenceWhenNothingPlays) {
    Mixer m(kRate);
    for (float s : mix(m, 8)) EXPECT_EQ(s, 0.0f);
}

TEST(MixerTest, AStartOffsetSkipsThatManyMilliseconds) {
    Mixer m(kRate);
    // Frame 200 comes first, so out[0] and out[1] are its two sides and out[4] is the left of
    // frame 202. Three frames later the position has moved on by 3 ms.
    auto c = m.play(ramp(500), 200, 1);
    EXPECT_DOUBLE_EQ(c->positionMs(), 200);
    std::vector<float> out = mix(m, 3);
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
    // The position stops at the sound's length of 5 and does not count the three silent frames
    // mixed after it.
    EXPECT_DOUBLE_EQ(c->positionMs(), 5);
    EXPECT_EQ(reports, 0) << "the device thread never calls the game";
    m.deliverReports();
    // The second delivery must find nothing left: an end is handed over once.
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
    // Long enough to run past the end of the 100 frames had the stop not held, which would move
    // the position and cause a report.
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
    // Both a sound with no source and no sound at all give a null channel, so callers have to
    // check the result of play.
    EXPECT_EQ(m.play(std::make_shared<Sound>("silent", 100, nullptr), 0, 1), nullptr);
    EXPECT_EQ(m.play(nullptr, 0, 1), nullptr);
}

TEST(MixerTest, AtLeastSixteenChannelsPlayTogether) {
    Mixer m(kRate);
    std::vector<std::shared_ptr<Channel>> channels;
    for (int i = 0; i < 16; ++i) channels.push_back(m.play(flat(0.01f, 100), 0, 1));
    for (auto& c : channels) ASSERT_NE(c, nullptr);
    // 16 * 0.01 = 0.16, so a channel left out would lower the sum by 0.01. The tolerance absorbs
    // the rounding of sixteen float additions.
    EXPECT_NEAR(mix(m, 1)[0], 0.16f, 1e-6);
}

struct QueuedPassCase {
    const char* name;
    std::size_t bufferFrames;  // how much the device asks for at a time
};

// gtest finds this by argument-dependent lookup and prints the name in failures instead of the
// bytes of the struct.
void PrintTo(const QueuedPassCase& c, std::ostream* os) { *os << c.name; }

class QueuedPassTest : public ::testing::TestWithParam<QueuedPassCase> {};

// A ramp of 100 frames, then a queued pass from 20 ms: frame 100 of the output is frame 20 of the
// sound, wherever the device's buffers happen to end.
TEST_P(QueuedPassTest, FollowsWithoutASampleBetweenAndIsStillReported) {
    Mixer m(kRate);
    auto c = m.play(ramp(100), 0, 1);
    int reports = 0;
    c->onEnd([&] { ++reports; });
    c->queueNextPass(20);
    std::vector<float> left;
    while (left.size() < 150) {
        // The last request is cut so that exactly 150 frames are taken: buffers of 64 give 64, 64
        // and 22. The first pass then ends inside the second buffer, 36 frames in.
        std::size_t n = std::min(GetParam().bufferFrames, 150 - left.size());
        std::vector<float> out = mix(m, n);
        for (std::size_t i = 0; i < n; ++i) left.push_back(out[i * 2]);
    }
    for (std::size_t i = 0; i < 150; ++i) {
        // Output frame 99 is 0.099, frame 100 is 0.020 and frame 149 is 0.069.
        float want = static_cast<float>(i < 100 ? i : 20 + (i - 100)) / 1000;
        ASSERT_FLOAT_EQ(left[i], want) << "frame " << i;
    }
    EXPECT_TRUE(c->playing());
    // The position is that within the second pass: it began at 20 and 50 frames of it have been
    // mixed.
    EXPECT_DOUBLE_EQ(c->positionMs(), 70);
    m.deliverReports();
    EXPECT_EQ(reports, 1) << "the first pass's end";

    // Nothing more queued: the second pass is the last.
    std::vector<float> out = mix(m, 40);
    // Frames 70 to 99 of the sound are left, which fill output frames 0 to 29; the rest of the 40
    // is silence.
    EXPECT_FLOAT_EQ(out[29 * 2], 0.099f);
    EXPECT_FLOAT_EQ(out[30 * 2], 0.0f);
    EXPECT_FALSE(c->playing());
    m.deliverReports();
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(m.activeChannels(), 0);
}

// The sizes place the join differently: 50 ends a buffer exactly on frame 100, 7 and 64 have it
// inside a buffer, and 150 takes both passes in one call.
INSTANTIATE_TEST_SUITE_P(Buffers, QueuedPassTest,
                         ::testing::Values(QueuedPassCase{"frameByFrame", 1}, QueuedPassCase{"odd", 7},
                                           QueuedPassCase{"endingOnTheBoundary", 50}, QueuedPassCase{"deviceSized", 64},
                                           QueuedPassCase{"allAtOnce", 150}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two passes of 3 frames end within one buffer of 8, and both ends have to be kept until delivery
// rather than merged into one. The callback runs after the mixing, so what it queues comes too
// late to fill frames 6 and 7.
TEST(MixerTest, PassesShorterThanABufferAreEachReported) {
    Mixer m(kRate);
    auto c = m.play(flat(0.5f, 3), 0, 1);
    int reports = 0;
    c->onEnd([&] {
        if (++reports < 3) c->queueNextPass(0);
    });
    c->queueNextPass(0);
    std::vector<float> out = mix(m, 8);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[i * 2], 0.5f) << "frame " << i;
    EXPECT_FLOAT_EQ(out[12], 0.0f) << "the second pass ends at frame 6 with nothing queued";
    m.deliverReports();
    EXPECT_EQ(reports, 2);
}

TEST(MixerTest, StopAndClearDropTheQueuedPass) {
    Mixer m(kRate);
    auto stopped = m.play(flat(0.5f, 5), 0, 1);
    auto cleared = m.play(flat(0.25f, 5), 0, 1);
    stopped->queueNextPass(0);
    cleared->queueNextPass(0);
    stopped->stop();
    cleared->clearNextPass();
    std::vector<float> out = mix(m, 8);
    // 0.25 and not 0.75, so the stopped channel adds nothing. The other plays its current pass
    // out, and silence at frame 5 shows that its queued one is gone.
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[10], 0.0f);
    EXPECT_FALSE(cleared->playing());
}

// A sound whose decoder has delivered the first `ready` of its 100 ramp frames so far.
class ArrivingSoundTest : public ::testing::Test {
protected:
    // Copies from the first frame each time, so a later call writes the same values again over
    // those already there. The samples must be in storage before publish or finish announces them,
    // since the mixer may read up to the announced count.
    void arrive(std::size_t ready) {
        std::vector<float> all = rampSamples(100);
        std::copy(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(ready * 2), pcm->storage());
        if (ready == 100)
            pcm->finish(100);
        else
            pcm->publish(ready);
    }

    Mixer m{kRate};
    std::shared_ptr<PcmSource> pcm = std::make_shared<PcmSource>(kRate, 100);
    // The length is given outright because the source is not finished yet: 100 frames at kRate are
    // 100 ms. It shares pcm, which therefore has to be declared before it.
    std::shared_ptr<Sound> sound = std::make_shared<Sound>("arriving", 100, pcm);
};

TEST_F(ArrivingSoundTest, APassThatCatchesUpWithItsDecoderWaitsThere) {
    arrive(30);
    auto c = m.play(sound, 0, 1);
    std::vector<float> out = mix(m, 50);
    EXPECT_FLOAT_EQ(out[29 * 2], 0.029f);
    EXPECT_FLOAT_EQ(out[30 * 2], 0.0f);
    EXPECT_TRUE(c->playing());
    // Only the 30 frames that were there count; the 20 silent ones do not move the position. That
    // is why the next frame after the rest arrives is 30, with nothing skipped.
    EXPECT_DOUBLE_EQ(c->positionMs(), 30);
    arrive(100);
    EXPECT_FLOAT_EQ(mix(m, 1)[0], 0.030f);
}

TEST_F(ArrivingSoundTest, AResumeBeyondWhatIsDecodedStartsThereOnceItArrives) {
    arrive(30);
    auto c = m.play(sound, 60, 1);
    for (float s : mix(m, 10)) EXPECT_EQ(s, 0.0f);
    EXPECT_DOUBLE_EQ(c->positionMs(), 60);
    // Silence for want of samples must not be taken for the end of the pass, so the channel is
    // still playing after a delivery.
    m.deliverReports();
    EXPECT_TRUE(c->playing());
    arrive(100);
    EXPECT_FLOAT_EQ(mix(m, 1)[0], 0.060f);
}

TEST(ResampleTest, ChangesTheLengthByTheRatioAndInterpolates) {
    std::vector<float> in = {0, 0, 1, -1, 2, -2, 3, -3};  // 4 stereo frames
    std::vector<float> up = resampleStereo(in, 1000, 2000);
    ASSERT_EQ(up.size(), 16u);
    // Doubling the rate makes 8 frames of 4. Output frame 1 lies halfway between inputs 0 and 1,
    // giving 0.5 and -0.5, and output frame 2 is input 1 itself.
    EXPECT_FLOAT_EQ(up[2], 0.5f);
    EXPECT_FLOAT_EQ(up[3], -0.5f);
    EXPECT_FLOAT_EQ(up[4], 1.0f);
    std::vector<float> down = resampleStereo(in, 2000, 1000);
    ASSERT_EQ(down.size(), 4u);
    // Halving keeps 2 frames, and output frame 1 falls on input frame 2.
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
    EXPECT_NEAR(peak, 0.5f, 0.1f);
    EXPECT_FALSE(decodeOgg(dir / "absent.ogg", 44100));
}

struct StreamCase {
    const char* name;
    int fileRate;
    int deviceRate;
    int channels;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class BackgroundDecoderTest : public ::testing::TestWithParam<StreamCase> {};

// Decoded on the decoder's thread, piece by piece, a file gives exactly the frames of decoding it
// at its own rate and resampling the whole.
TEST_P(BackgroundDecoderTest, GivesTheFramesOfDecodingAndResamplingWhole) {
    // The expected samples come from the whole file in one go, so any seam the decoder leaves
    // between its pieces shows as a differing sample.
    const StreamCase& c = GetParam();
    TempDir dir;
    platform_test::writeTone(dir / "tone.ogg", c.fileRate, c.channels, 0.7, 523, 0.4);
    std::optional<PcmBuffer> native = decodeOgg(dir / "tone.ogg", c.fileRate);
    ASSERT_TRUE(native);
    std::vector<float> want = resampleStereo(native->samples, c.fileRate, c.deviceRate);

    BackgroundDecoder decoder;
    std::shared_ptr<PcmSource> source = decoder.decode(dir / "tone.ogg", c.deviceRate);
    ASSERT_TRUE(source);
    while (!source->progress().finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(source->frames() * 2, want.size());
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_FLOAT_EQ(source->samples()[i], want[i]) << "sample " << i;
}

// Covers no resampling, an exact doubling from mono, and two ratios that are not whole numbers,
// one down and one up.
INSTANTIATE_TEST_SUITE_P(Rates, BackgroundDecoderTest,
                         ::testing::Values(StreamCase{"sameRate", 44100, 44100, 2},
                                           StreamCase{"upMono", 22050, 44100, 1}, StreamCase{"down", 48000, 44100, 2},
                                           StreamCase{"toFortyEight", 44100, 48000, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Several sounds decode side by side; those dropped half-way are given up, the others finish.
TEST(BackgroundDecoderTest, DecodesSeveralAtOnceAndGivesUpThoseDropped) {
    TempDir dir;
    platform_test::writeTone(dir / "long.ogg", 44100, 2, 5);
    platform_test::writeTone(dir / "short.ogg", 44100, 1, 0.1);
    BackgroundDecoder decoder;
    // The returned source is dropped at the end of each statement, so nobody holds these four
    // while `kept` decodes the same file.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(decoder.decode(dir / "long.ogg", 44100));
    std::shared_ptr<PcmSource> kept = decoder.decode(dir / "long.ogg", 44100);
    std::shared_ptr<PcmSource> effect = decoder.decode(dir / "short.ogg", 44100);
    ASSERT_TRUE(kept && effect);
    while (!kept->progress().finished || !effect->progress().finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NEAR(kept->lengthMs(), 5000, 2);
    EXPECT_NEAR(effect->lengthMs(), 100, 2);
    EXPECT_FALSE(decoder.decode(dir / "absent.ogg", 44100));
}

TEST(BackgroundDecoderTest, GoingAwayMidDecodeLeavesTheSourceReadable) {
    TempDir dir;
    platform_test::writeTone(dir / "long.ogg", 44100, 2, 5);
    std::shared_ptr<PcmSource> source;
    {
        BackgroundDecoder decoder;
        // The source outlives its decoder, which is destroyed at the closing brace without waiting
        // here for the 5 seconds of sound to finish. How far it got is left open; the count of
        // ready frames just has to stay within the capacity.
        source = decoder.decode(dir / "long.ogg", 44100);
    }
    PcmSource::Progress p = source->progress();
    EXPECT_LE(p.readyFrames, source->capacity());
}

}  // namespace
}  // namespace platform
