/*
 * Checks the sound catalogue as a member of the root, where the mute settings come from the root's
 * store and chudanFlg decides whether anything may sound. One test carries a setting from one root
 * to the next, the other suspends and resumes by setting the flag by hand.
 */
#include "Main.h"
#include "SoundFixture.h"
#include "lib/SoundMaster.h"
#include "system/store/MySqlLite.h"

namespace {

// The catalogue as the game has it: a member of the root, over the root's store, silent while
// the root is suspended.
class SoundOfTheRoot : public ::testing::Test {
protected:
    // -1 means no channel, which keeps a sound that never played apart from a muted one at 0.
    static double volumeOf(const MySound* sound) {
        return sound && sound->soundChannel ? sound->soundChannel->volume() : -1;
    }

    TempDir dir_;
    platform::HeadlessPlatform device_{{.dataDir = dir_.path() / "data"}};
};

TEST_F(SoundOfTheRoot, TheMuteSettingsOfTheStoreAreAppliedAtTheNextStart) {
    {
        Main root(device_.services());
        ASSERT_NE(root.soundMaster, nullptr);
        root.soundMaster->bgmNGChange();
        // The first root is gone before the second is made, so the setting can only travel through
        // the flushed store.
        root.so->flush();
    }
    Main root(device_.services());
    SoundMaster& sound = *root.soundMaster;
    EXPECT_TRUE(sound.bgmNGFlg());
    EXPECT_FALSE(sound.seNGFlg());
    EXPECT_EQ(sound.currentNo(), 1);
    sound.playCurrentNoBGM();
    sound.playSEClick();
    EXPECT_DOUBLE_EQ(volumeOf(sound.sm.bgm("bgn_1")), 0);
    EXPECT_DOUBLE_EQ(volumeOf(sound.sm.se(SoundMaster::SE_ENTER)), 0.3);
}

TEST_F(SoundOfTheRoot, NothingIsPlayedWhileTheRootIsSuspended) {
    Main root(device_.services());
    SoundMaster& sound = *root.soundMaster;
    sound.playCurrentNoBGM();
    device_.ticks(6);

    root.chudanFlg = 1;
    sound.chudanBGM();
    sound.playSEClick();
    // Must have no effect while the flag is up: the track still counts as paused below.
    sound.rePlayBGM();
    device_.ticks(6);
    EXPECT_EQ(sound.sm.se(SoundMaster::SE_ENTER)->playFlg, 0);
    EXPECT_EQ(sound.sm.bgm("bgn_1")->chudanFlg, 1);

    root.chudanFlg = 0;
    sound.rePlayBGM();
    sound.playSEClick();
    EXPECT_EQ(sound.sm.bgm("bgn_1")->playFlg, 1);
    EXPECT_EQ(sound.sm.se(SoundMaster::SE_ENTER)->playFlg, 1);
}

}  // namespace
