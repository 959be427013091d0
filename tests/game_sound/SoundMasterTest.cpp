/*
 * Tests the sound catalogue over a real database: what it registers, how the music button steps,
 * and how mute settings are applied, switched and kept. The store and the catalogue are made on
 * first use, so a test can write settings before the catalogue reads them. restart() drops both,
 * and the next call builds them again from what was flushed. Playback runs on the headless
 * platform, where frames move the clock.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "SoundFixture.h"
#include "lib/SoundMaster.h"
#include "system/store/DatabaseSite.h"
#include "system/store/MySqlLite.h"

namespace fs = std::filesystem;

namespace {

// The catalogue over a real store in a temporary folder, on the headless platform.
class SoundMasterTest : public ::testing::Test {
protected:
    SoundMasterTest() : platform_({.dataDir = dir_.path() / "platform"}) {
        fs::create_directories(privateDir());
        fs::create_directories(installedDir());
        // The store is opened over a copy of the installed master database, so the tests never
        // write to the original.
        fs::copy_file(fs::path(KABEMI_INSTALLED_DIR) / "kabemiDB_Master.db", installedDir() / "kabemiDB_Master.db");
    }
    ~SoundMasterTest() override {
        // The catalogue was given a reference to the store, so it has to go before the stores are
        // released.
        master_.reset();
        MySqlLite::releaseAll();
    }

    fs::path privateDir() const { return dir_.path() / "private"; }
    fs::path installedDir() const { return dir_.path() / "installed"; }

    MySqlLite& store() {
        if (!store_) {
            DatabaseSite site;
            site.privateDir = privateDir();
            site.installedDir = installedDir();
            site.homeDir = dir_.path() / "home";
            // A fixed figure, so that the result does not depend on the disk of the machine
            // running the tests.
            site.freeSpace = [](const fs::path&) { return std::uint64_t{100000000000ULL}; };
            // The fixture keeps a plain pointer and does not delete it; releaseAll() ends its use,
            // after which it must not be followed.
            store_ = MySqlLite::getLocal(site, "kabemi");
        }
        return *store_;
    }

    SoundMaster& master() {
        if (!master_) {
            master_ = std::make_unique<SoundMaster>(platform_.services().audio, installedSoundFolder(), store(),
                                                    [this] { return suspended; });
        }
        return *master_;
    }

    // A restart of the app: the catalogue and the store are made again from the database.
    void restart() {
        // Same order as in the destructor. The pointer is cleared so that store() opens the
        // database anew, and changes that were not flushed are lost.
        master_.reset();
        store_ = nullptr;
        MySqlLite::releaseAll();
    }

    double volumeOf(const std::string& music) {
        MySound* s = master().sm.bgm(music);
        // -1 stands for a sound without a channel, as distinct from one that plays muted at 0.
        return s && s->soundChannel ? s->soundChannel->volume() : -1;
    }
    double effectVolume(const std::string& effect) {
        MySound* s = master().sm.se(effect);
        return s && s->soundChannel ? s->soundChannel->volume() : -1;
    }

    // Declared first, so the folder exists before the platform is set up in it and is removed
    // last.
    TempDir dir_;
    platform::HeadlessPlatform platform_;
    bool suspended = false;
    MySqlLite* store_ = nullptr;
    std::unique_ptr<SoundMaster> master_;
};

// One row of the expected catalogue; music tells which of the two lists the name is looked up in.
struct Registered {
    const char* name;
    bool music;
    const char* library;
    int loops;
    double volume;
};

TEST_F(SoundMasterTest, RegistersEverySoundOfTheGame) {
    const Registered table[] = {
        {"wrong_se", false, "WrongSE", 1, 0.3},          {"enter_se", false, "EnterSE", 1, 0.3},
        {"clear_se", false, "ClearSE", 1, 0.3},          {"pi_se", false, "PiSE", 1, 0.3},
        {"chika_se", false, "ChikachikaSE", 1, 0.3},     {"zuru_se", false, "ZuruSE", 1, 0.9},
        {"close_door_se", false, "DoorCloseSE", 1, 0.2}, {"open_door_se", false, "DoorOpenSE", 1, 0.2},
        {"main_bgm", true, "MainBGM", 30000, 1.2},       {"bgn_1", true, "BGM1", 30000, 0.3},
        {"bgn_2", true, "BGM2", 30000, 1.2},             {"bgn_3", true, "BGM3", 30000, 1.8},
        {"bgn_4", true, "BGM4", 30000, 0.3},
    };
    // Together with the lookups below, the sizes catch an extra sound as well as a missing one.
    EXPECT_EQ(master().sm.mySoundSEArr.size(), 8u);
    EXPECT_EQ(master().sm.mySoundBGMArr.size(), 5u);
    for (const Registered& r : table) {
        SCOPED_TRACE(r.name);
        MySound* s = r.music ? master().sm.bgm(r.name) : master().sm.se(r.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->SoundClass, r.library);
        EXPECT_EQ(s->loops, r.loops);
        EXPECT_DOUBLE_EQ(s->defVol, r.volume);
        EXPECT_DOUBLE_EQ(s->startTime, 0);
        // Checked before the first play, because registering a sound must not load it.
        EXPECT_EQ(s->sound, nullptr);
        // Every library sound is there to be played.
        if (r.music) {
            master().playBGM(r.name);
        } else {
            master().playSE(r.name);
        }
        EXPECT_EQ(s->playFlg, 1);
        EXPECT_DOUBLE_EQ(s->soundChannel->volume(), r.volume);
    }
}

TEST_F(SoundMasterTest, TheMusicButtonStepsThroughTheFiveTracksAndWraps) {
    EXPECT_EQ(master().currentNo(), 1);
    master().playCurrentNoBGM();
    EXPECT_EQ(master().sm.nowBGM, "bgn_1");
    // Starts from track 1, so the first press gives 2. Number 5 is the main music, and the press
    // after it wraps to 1.
    const std::pair<int, const char*> steps[] = {{2, "bgn_2"}, {3, "bgn_3"}, {4, "bgn_4"}, {5, "main_bgm"}, {1, "bgn_1"}};
    for (auto [number, name] : steps) {
        EXPECT_EQ(master().soundChange(), number);
        EXPECT_EQ(master().currentNo(), number);
        EXPECT_EQ(master().sm.nowBGM, name);
        EXPECT_EQ(master().sm.bgm(name)->playFlg, 1);
        // One channel only: the track before has stopped.
        EXPECT_EQ(platform_.audio().activeChannels(), 1);
    }
}

TEST_F(SoundMasterTest, TheTrackNumberIsNotKeptOverARestart) {
    master().soundChange();
    master().soundChange();
    // Two presses have led to track 3. The flush rules out that the number is lost merely for want
    // of saving.
    store().flush();
    restart();
    EXPECT_EQ(master().currentNo(), 1);
}

TEST_F(SoundMasterTest, PlayingTheCurrentTrackAgainDoesNotRestartIt) {
    master().playCurrentNoBGM();
    platform_.ticks(10);
    // The same channel afterwards shows that the track played on; a restart would have given it
    // another.
    auto channel = master().sm.bgm("bgn_1")->soundChannel;
    master().playCurrentNoBGM();
    EXPECT_EQ(master().sm.bgm("bgn_1")->soundChannel, channel);
}

// A missing value leaves the key out of the store altogether, which must count as not muted.
struct StoredSetting {
    std::optional<std::string> bgmNg;  // as the database gives it back: a text
    std::optional<std::string> seNg;
    bool bgmMuted;
    bool seMuted;
};

void PrintTo(const StoredSetting& c, std::ostream* os) {
    *os << "bgmNg " << c.bgmNg.value_or("absent") << ", seNg " << c.seNg.value_or("absent");
}

class StoredMute : public SoundMasterTest, public ::testing::WithParamInterface<StoredSetting> {};

TEST_P(StoredMute, IsAppliedWhenTheCatalogueIsMade) {
    const StoredSetting& c = GetParam();
    if (c.bgmNg) store().data["bgmNg"] = *c.bgmNg;
    if (c.seNg) store().data["seNg"] = *c.seNg;
    store().flush();
    // The settings must be read back from the database, as text, by a catalogue made after them.
    restart();

    EXPECT_EQ(master().bgmNGFlg(), c.bgmMuted);
    EXPECT_EQ(master().seNGFlg(), c.seMuted);
    master().playCurrentNoBGM();
    master().playSEClick();
    EXPECT_DOUBLE_EQ(volumeOf("bgn_1"), c.bgmMuted ? 0 : 0.3);
    EXPECT_DOUBLE_EQ(effectVolume("enter_se"), c.seMuted ? 0 : 0.3);
    // The flag is checked on every sound, including those that have not been played and have no
    // channel to ask.
    for (auto& [name, sound] : master().sm.mySoundBGMArr) EXPECT_EQ(sound->offFlg, c.bgmMuted ? 1 : 0) << name;
    for (auto& [name, sound] : master().sm.mySoundSEArr) EXPECT_EQ(sound->offFlg, c.seMuted ? 1 : 0) << name;
}

// Only the text 1 mutes. Other numbers and plain words count as not muted, just like an absent
// key.
INSTANTIATE_TEST_SUITE_P(Catalogue, StoredMute,
                         ::testing::Values(StoredSetting{std::nullopt, std::nullopt, false, false},
                                           StoredSetting{"0", "0", false, false},
                                           StoredSetting{"1", "0", true, false},
                                           StoredSetting{"0", "1", false, true},
                                           StoredSetting{"1", "1", true, true},
                                           StoredSetting{"2", "abc", false, false}));

TEST_F(SoundMasterTest, MutingMusicSilencesThePlayingTrackAtOnceAndUnmutingRestoresIt) {
    master().soundChange();  // track 2, registered at 1.2
    platform_.ticks(5);
    master().bgmNGChange();
    EXPECT_TRUE(master().bgmNGFlg());
    EXPECT_EQ(store().data["bgmNg"].toInt(), 1);
    EXPECT_DOUBLE_EQ(volumeOf("bgn_2"), 0);
    platform_.ticks(5);
    master().bgmNGChange();
    EXPECT_FALSE(master().bgmNGFlg());
    EXPECT_EQ(store().data["bgmNg"].toInt(), 0);
    // Unmuting returns to the registered 1.2, not to a plain 1.
    EXPECT_DOUBLE_EQ(volumeOf("bgn_2"), 1.2);
}

TEST_F(SoundMasterTest, SwitchingASettingWritesTheOppositeOfAnythingButOneAsOne) {
    // 7 is not 1, so the first switch writes 1; only then does the second write 0.
    store().data["seNg"] = "7";
    master().seNGChange();
    EXPECT_EQ(store().data["seNg"].toInt(), 1);
    master().seNGChange();
    EXPECT_EQ(store().data["seNg"].toInt(), 0);
}

TEST_F(SoundMasterTest, ASwitchedSettingReachesTheDatabaseOnlyWithTheNextFlush) {
    master().bgmNGChange();
    // The switch has changed the value in memory, but the database does not have the key yet.
    EXPECT_TRUE(store().flushedValue("bgmNg").isMissing());
    restart();  // killed before any flush
    EXPECT_FALSE(master().bgmNGFlg());

    // The same switch again, this time with a flush, survives the restart.
    master().bgmNGChange();
    store().flush();
    restart();
    EXPECT_TRUE(master().bgmNGFlg());
    master().playCurrentNoBGM();
    EXPECT_DOUBLE_EQ(volumeOf("bgn_1"), 0);
}

TEST_F(SoundMasterTest, TheEffectsSwitchMakesItsOwnClickSilentOrHeard) {
    // The setting takes effect before the click that follows it, so switching off is silent and
    // switching on is heard.
    master().seNGChange();
    master().playSEClick();
    EXPECT_DOUBLE_EQ(effectVolume("enter_se"), 0);
    master().seNGChange();
    master().playSEClick();
    EXPECT_DOUBLE_EQ(effectVolume("enter_se"), 0.3);
}

TEST_F(SoundMasterTest, DoorSoundsAreTheirOwnEffects) {
    master().playSEOpenDoor();
    EXPECT_EQ(master().sm.se("open_door_se")->playFlg, 1);
    master().playSECloseDoor();
    EXPECT_EQ(master().sm.se("close_door_se")->playFlg, 1);
    EXPECT_DOUBLE_EQ(effectVolume("close_door_se"), 0.2);
}

TEST_F(SoundMasterTest, FadesDefaultToOneSecond) {
    master().playFadeBGM(SoundMaster::BGM_MAIN);
    EXPECT_EQ(master().sm.bgm("main_bgm")->fadeLen, 10);
    // 30 frames at 24 a second are 1.25 seconds, enough for a fade of one second to finish.
    platform_.ticks(30);
    master().stopFadeBGM();
    EXPECT_EQ(master().sm.bgm("main_bgm")->fadeFlg, MySound::FADE_OUT);
    EXPECT_EQ(master().sm.bgm("main_bgm")->fadeLen, 10);
    platform_.ticks(30);
    // Once faded out, no track counts as the current one.
    EXPECT_EQ(master().sm.nowBGM, "");
}

TEST_F(SoundMasterTest, SuspendPausesEverythingAndResumeBringsItBack) {
    master().playCurrentNoBGM();
    master().playSE(SoundMaster::SE_CLEAR);
    // 12 frames are half a second, and the clear sound lasts at least 700 ms, so both sounds are
    // still playing when they are paused.
    platform_.ticks(12);
    master().chudanBGM();
    master().chudanSEAll();
    suspended = true;
    EXPECT_EQ(platform_.audio().activeChannels(), 0);
    master().playSEClick();  // nothing sounds while suspended
    EXPECT_EQ(platform_.audio().activeChannels(), 0);

    // 899 seconds pass while everything is paused.
    platform_.advance(899000);
    suspended = false;
    master().rePlayBGM();
    master().rePlaySEAll();
    // The track and the clear sound; the click refused during the suspend is not made up for.
    EXPECT_EQ(platform_.audio().activeChannels(), 2);
    // The track goes on from about 500 ms; a restart from the beginning would be near 0.
    EXPECT_GE(master().sm.bgm("bgn_1")->soundChannel->positionMs(), 400);
}

}  // namespace
