/*
 * Plays a short looping sound through the engine and the real mixer and compares the output with
 * the decoded file, sample by sample. Decoding runs beside the test, so each test waits for it
 * before pulling; pull() then mixes block by block and delivers the end-of-pass reports in
 * between, which is how the engine counts its loops.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "SoundFixture.h"
#include "platform/MixerAudio.h"
#include "platform/OggFile.h"
#include "platform/PcmSource.h"

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kDeviceFrames = 1024;  // what the audio device asks for at a time

// The engine over the real mixer, its output pulled as the device would, with the end-of-pass
// reports delivered between the device's requests as the frame loop does.
class SeamlessLoopTest : public ::testing::Test {
protected:
    SeamlessLoopTest() : sm(audio, installedSoundFolder(), [] { return false; }) {}

    // The left side of the next `frames` frames of output.
    std::vector<float> pull(std::size_t frames) {
        std::vector<float> left;
        std::vector<float> out(kDeviceFrames * 2);
        while (left.size() < frames) {
            // The last block is cut to fit: 2500 frames come as 1024, 1024 and 452.
            std::size_t n = std::min(kDeviceFrames, frames - left.size());
            audio.mixer().mix(out.data(), n);
            for (std::size_t i = 0; i < n; ++i) left.push_back(out[i * 2]);
            audio.deliverReports();
        }
        return left;
    }
    void waitUntilDecoded(const MySound& sound) {
        while (!sound.sound->pcm()->progress().finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Declared before the engine, which is built on it and so must also be destroyed first.
    platform::MixerAudio audio{kRate};
    MySoundManager sm;
};

TEST_F(SeamlessLoopTest, PassesFollowEachOtherSampleForSampleAndAreCounted) {
    // Three passes at volume 1.0, so the output can be compared with the file unscaled.
    sm.addBGM("loop", "PiSE", 0, 3, 1.0);
    std::optional<platform::PcmBuffer> pass = platform::decodeOgg(installedSoundFolder() / "PiSE.ogg", kRate);
    ASSERT_TRUE(pass);
    const std::size_t length = pass->frames();

    sm.playBGM("loop");
    MySound& loop = *sm.bgm("loop");
    waitUntilDecoded(loop);
    // The 500 extra frames show that silence follows the third pass.
    std::vector<float> heard = pull(3 * length + 500);

    for (std::size_t i = 0; i < 3 * length; ++i) {
        ASSERT_FLOAT_EQ(heard[i], pass->samples[(i % length) * 2])
            << "frame " << i % length << " of pass " << i / length + 1;
    }
    for (std::size_t i = 3 * length; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0.0f) << "after the third pass";
    EXPECT_EQ(loop.loop_cnt, 3);
    EXPECT_EQ(loop.playFlg, 0);
    EXPECT_EQ(audio.activeChannels(), 0);
}

TEST_F(SeamlessLoopTest, AResumedMusicCarriesOnFromItsPositionAndStillLoops) {
    sm.addBGM("loop", "PiSE", 0, 2, 1.0);
    std::optional<platform::PcmBuffer> pass = platform::decodeOgg(installedSoundFolder() / "PiSE.ogg", kRate);
    ASSERT_TRUE(pass);
    const std::size_t length = pass->frames();

    sm.playBGM("loop");
    waitUntilDecoded(*sm.bgm("loop"));
    pull(length / 2);
    sm.chudanBGM();
    int at = sm.bgm("loop")->chudan_position;
    sm.rePlayBGM();
    waitUntilDecoded(*sm.bgm("loop"));
    // The position is in whole milliseconds: 230 ms becomes frame 10143.
    std::size_t from = static_cast<std::size_t>(at) * kRate / 1000;
    // The rest of the interrupted pass and one full pass after it.
    std::vector<float> heard = pull(length - from + length);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        std::size_t frame = from + i < length ? from + i : from + i - length;
        ASSERT_FLOAT_EQ(heard[i], pass->samples[frame * 2]) << "output frame " << i;
    }
    // The interrupted pass counts once, not once for each part.
    EXPECT_EQ(sm.bgm("loop")->loop_cnt, 2);
}

}  // namespace
