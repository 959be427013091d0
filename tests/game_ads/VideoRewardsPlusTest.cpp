/*
 * Plays simulated reward and interstitial videos through VideoRewardsPlus and checks which network
 * is chosen, what the callback receives and how the game is suspended meanwhile. rewardConfig()
 * writes the settings the test server hands out, a fixture can pass its own to its base, and
 * settle() waits until the networks are set up. A request then draws an order from a bag of
 * network numbers (1 vungle, 2 maio, 3 nend, 4 admob) and plays the first one that has a video.
 * Tests that need a certain network configure it alone or overwrite the bag. The last tests cover
 * the settings decoder and the movie address by themselves.
 */
#include "AdsFixture.h"
#include "FixedAnswers.h"

#include <algorithm>
#include <map>

#include "lib/VideoRewardID.h"
#include "lib/VideoRewardsPlus.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VungleSdk.h"
#include "system/ads/Ad.h"
#include "system/services/MyMovie.h"

namespace {

using Order = std::vector<int>;

// The server's video table for Android rewards: each network's key (with the simulated
// network's switches after "?") and percentage; a network left out gets no key.
std::string rewardConfig(const std::map<std::string, std::pair<std::string, std::string>>& networks) {
    // Percentages are written as quoted text, so a test can send "12.9" or nothing at all. The
    // same pairs fill the reward and the inter section; only the zone names differ.
    std::string yaml = "video:\n  and:\n    reward:\n";
    // All four names are written even if the map lacks them: such a network gets an entry with an
    // empty key and percentage.
    for (const char* name : {"vungle", "maio", "nend", "admob"}) {
        auto it = networks.find(name);
        const std::string key = it == networks.end() ? "" : it->second.first;
        const std::string per = it == networks.end() ? "" : it->second.second;
        yaml += std::string("      ") + name + ": {key: \"" + key + "\", zone: \"" + name + "-zone\", per: \"" + per +
                "\"}\n";
    }
    yaml += "    inter:\n";
    for (const char* name : {"vungle", "maio", "nend", "admob"}) {
        auto it = networks.find(name);
        const std::string key = it == networks.end() ? "" : it->second.first;
        const std::string per = it == networks.end() ? "" : it->second.second;
        yaml += std::string("      ") + name + ": {key: \"" + key + "\", zone: \"" + name + "-inter\", per: \"" + per +
                "\"}\n";
    }
    return yaml;
}

class VideoTest : public AdsTest {
protected:
    explicit VideoTest(const std::string& config = {}, const std::string& language = "ja") : AdsTest(config, language) {
        // The instance is shared by the whole process, so each test has to release it or the next
        // one would start with its networks and bags.
        video_ = VideoRewardsPlus::getInstance();
        video_->create(root_, *ads_);
        footer_ = ads_->addFotter();
        footer_->_start();
    }
    // Runs before the base class is torn down, so the instance goes while the root and the ads
    // manager given to create() still exist.
    ~VideoTest() override { VideoRewardsPlus::releaseInstance(); }

    // Settings answered and every network that has fill cached (AdMob is set up 4 s later).
    void settle() { runSeconds(6); }

    VideoRewardsPlus* video_;
    Ad* footer_;
};

// The draw alone, on percentages set by hand.
class DrawTest : public VideoTest {
protected:
    // -1 stands for a network without a key, which is left out of the draw; 0 is one with a key
    // but no weight.
    void percentages(int v, int m, int n, int a) {
        video_->priority_vungle_per = v;
        video_->priority_maio_per = m;
        video_->priority_nend_per = n;
        video_->priority_admob_per = a;
    }
};

TEST_F(DrawTest, EachNetworkIsDrawnFirstAsOftenAsItsWeightSaysOverAFullBag) {
    percentages(50, 30, 20, -1);
    std::map<int, int> first;
    // The bag holds one entry per 5 per cent: 50, 30 and 20 give 10, 6 and 4, together 20. Drawing
    // exactly 20 times uses each entry once, so the counts are certain although the order is
    // random.
    for (int i = 0; i < 20; ++i) ++first[video_->randGet().front()];
    EXPECT_EQ(first, (std::map<int, int>{{1, 10}, {2, 6}, {3, 4}}));
    EXPECT_TRUE(video_->isPlayPriority.empty());
    // The draw after the last entry fills the bag again and takes one, which leaves 19.
    video_->randGet();
    EXPECT_EQ(video_->isPlayPriority.size(), 19u);
}

struct OrderCase {
    const char* name;
    // Weights in the order vungle, maio, nend, admob, matching the numbers 1 to 4 used in drawn
    // and order.
    std::array<int, 4> per;
    int drawn;
    Order order;  // empty: the drawn network first, the others shuffled
};

class DrawOrderTest : public DrawTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DrawOrderTest, PutsTheHeaviestOtherNetworkSecond) {
    const OrderCase& c = GetParam();
    percentages(c.per[0], c.per[1], c.per[2], c.per[3]);
    // A bag with a single entry leaves nothing to chance: randGet() has to draw this network.
    video_->isPlayPriority = {c.drawn};
    Order order = video_->randGet();
    if (!c.order.empty()) {
        EXPECT_EQ(order, c.order);
        return;
    }
    ASSERT_EQ(order.front(), c.drawn);
    // The front is already checked; sorting the rest makes the comparison independent of the
    // shuffle.
    std::sort(order.begin() + 1, order.end());
    EXPECT_EQ(order, (Order{1, 2, 3, 4}));
}

// In the first case 2 is drawn, 1 follows as the heaviest of the others with 50, then 3; network 4
// has -1 and is missing. In the second, 2 and 3 both weigh 30 and 2 goes first.
INSTANTIATE_TEST_SUITE_P(
    Orders, DrawOrderTest,
    ::testing::Values(OrderCase{"HeaviestSecondUnconfiguredLeftOut", {50, 30, 20, -1}, 2, {2, 1, 3}},
                      OrderCase{"TieGoesToTheLowerNumber", {50, 30, 30, 10}, 1, {1, 2, 3, 4}},
                      OrderCase{"ThreeEqualOthersAreShuffled", {50, 20, 20, 20}, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawTest, WithoutAnyWeightOfFiveTheZeroWeightedAreTried) {
    // Weights of 0 put nothing into the bag, so all four are returned in random order and the bag
    // stays empty.
    percentages(0, 0, 0, 0);
    Order order = video_->randGet();
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (Order{1, 2, 3, 4}));
    EXPECT_TRUE(video_->isPlayPriority.empty());
    // 4 and 3 are too small for an entry of 5 per cent, yet they are not 0 either, so neither is
    // tried. Only network 3 with its 0 remains, as -1 rules out network 4.
    percentages(4, 3, 0, -1);
    EXPECT_EQ(video_->randGet(), Order{3});
}

TEST_F(VideoTest, SettingsFromTheServerSetEveryNetworkUp) {
    settle();
    EXPECT_TRUE(video_->isVungleCreated);
    EXPECT_TRUE(video_->isMaioCreated);
    EXPECT_TRUE(video_->isNendCreated);
    EXPECT_TRUE(video_->isAdmobCreated);
    EXPECT_EQ(video_->priority_vungle_per, 50);
    EXPECT_EQ(video_->priority_maio_per, 30);
    EXPECT_EQ(video_->priority_nend_per, 20);
    // admob has a key, so it is set up and gets 0 instead of -1, but a weight of 0 earns no entry
    // in the bag.
    EXPECT_EQ(video_->priority_admob_per, 0);
    EXPECT_EQ(video_->priority_nend_per_inter, 20);
    // maio never serves interstitials.
    EXPECT_EQ(video_->maio_use_inter, 0);
    EXPECT_EQ(video_->priority_maio_per_inter, -1);
    EXPECT_TRUE(video_->isAdAvailable());
    EXPECT_TRUE(video_->isAdAvailable_Inter());
}

class PercentTextTest : public VideoTest {
protected:
    PercentTextTest()
        : VideoTest(rewardConfig({{"vungle", {"v", "12.9"}}, {"maio", {"m", ""}}, {"nend", {"", "50"}}})) {}
};

TEST_F(PercentTextTest, FractionsAreCutEmptyIsZeroAndNoKeyKeepsMinusOne) {
    settle();
    // "12.9" is cut to 12, not rounded to 13.
    EXPECT_EQ(video_->priority_vungle_per, 12);
    // With a key but no percentage maio counts as 0 and stays usable as a fallback; nend has a
    // percentage but no key, and its 50 is ignored.
    EXPECT_EQ(video_->priority_maio_per, 0);
    EXPECT_EQ(video_->priority_nend_per, -1);
    EXPECT_FALSE(video_->isNendCreated);
    EXPECT_FALSE(video_->isAdmobCreated);
}

class NotJapaneseTest : public VideoTest {
protected:
    NotJapaneseTest() : VideoTest({}, "en") {}
};

TEST_F(NotJapaneseTest, NendAndMaioAreDroppedWhereVungleOrAdmobIsWeighted) {
    settle();
    EXPECT_TRUE(video_->isVungleCreated);
    EXPECT_FALSE(video_->isNendCreated);
    // The default settings give vungle 50 per cent, which is enough to drop maio and nend outside
    // Japanese.
    EXPECT_EQ(video_->maio_use, 0);
    EXPECT_EQ(video_->nend_use_inter, 0);
}

// One network alone, played to its end or closed early.
struct PlayCase {
    const char* name;
    const char* network;
    // Whether the test taps the close button after a second; otherwise the video runs to its end.
    bool skip;
    bool earned;
};

class RewardPlayTest : public VideoTest, public ::testing::WithParamInterface<PlayCase> {
protected:
    // The parameter is already set when the fixture is constructed, so it can choose the settings.
    // Only the named network gets a key, hence no other can step in and hide a failure.
    RewardPlayTest()
        : VideoTest(rewardConfig({{GetParam().network, {std::string("sim-") + GetParam().network, "100"}}})) {}
};

TEST_P(RewardPlayTest, ReportsTheRewardOnlyWhenEarned) {
    settle();
    // The footer has to be running beforehand, or its removal and return below would prove
    // nothing.
    ASSERT_TRUE(footer_->is_start());
    std::vector<bool> results;
    ASSERT_TRUE(video_->playAd([&](bool earned) { results.push_back(earned); }));
    EXPECT_TRUE(video_->isVideoPlaying());
    // These flags go to 1 as soon as the play starts and must all be 0 again once it is over.
    EXPECT_EQ(ads_->fukki_no_ad, 1);
    EXPECT_EQ(ads_->auto_active_ng, 1);
    EXPECT_EQ(root_.chudanFlg, 1);
    // A video removes the banner's view altogether, whereas the interstitial only moves it off the
    // screen.
    EXPECT_EQ(footer_->view(), nullptr);
    // A second request during a play is refused. Its callback would add an entry to results, so
    // the comparison below also shows that it was never called.
    EXPECT_FALSE(video_->playAd([&](bool) { results.push_back(true); }));
    if (GetParam().skip) {
        runSeconds(1);
        platform_.tap(platform::VideoPlayer::kCloseX, platform::VideoPlayer::kCloseY);
    }
    ASSERT_TRUE(runUntil([&] { return video_->isVideoFinished(); }, 24 * 10));
    // Two further ticks give a callback that fires twice the chance to show up in results.
    platform_.ticks(2);
    EXPECT_EQ(results, std::vector<bool>{GetParam().earned});
    EXPECT_FALSE(video_->isVideoPlaying());
    EXPECT_EQ(ads_->fukki_no_ad, 0);
    EXPECT_EQ(ads_->auto_active_ng, 0);
    EXPECT_EQ(root_.chudanFlg, 0);
    // The view was dropped, so the footer has to load again and is waited for instead of checked
    // at once.
    ASSERT_TRUE(runUntil([&] { return footer_->is_start(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Networks, RewardPlayTest,
    ::testing::Values(PlayCase{"VungleToTheEnd", "vungle", false, true},
                      PlayCase{"VungleClosed", "vungle", true, false}, PlayCase{"MaioToTheEnd", "maio", false, true},
                      PlayCase{"MaioClosed", "maio", true, false}, PlayCase{"NendToTheEnd", "nend", false, true},
                      PlayCase{"NendClosed", "nend", true, false}, PlayCase{"AdmobToTheEnd", "admob", false, true},
                      PlayCase{"AdmobClosed", "admob", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

class InterPlayTest : public VideoTest, public ::testing::WithParamInterface<PlayCase> {
protected:
    InterPlayTest()
        : VideoTest(rewardConfig({{GetParam().network, {std::string("sim-") + GetParam().network, "100"}}})) {}
};

TEST_P(InterPlayTest, ReportsOnlyWhatVungleSawWatched) {
    settle();
    std::vector<bool> results;
    // The same key and weight also stand in the inter section. Both networks play to the end here,
    // but vungle reports true and admob false, so a caller cannot take false for an interstitial
    // that was not shown.
    ASSERT_TRUE(video_->playAd_Inter([&](bool earned) { results.push_back(earned); }));
    ASSERT_TRUE(runUntil([&] { return video_->isVideoFinished(); }, 24 * 10));
    EXPECT_EQ(results, std::vector<bool>{GetParam().earned});
}

// maio and nend have no case, as neither plays interstitials.
INSTANTIATE_TEST_SUITE_P(Networks, InterPlayTest,
                         ::testing::Values(PlayCase{"Vungle", "vungle", false, true},
                                           PlayCase{"Admob", "admob", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class NendOnlyTest : public VideoTest {
protected:
    NendOnlyTest() : VideoTest(rewardConfig({{"nend", {"n", "100"}}})) {}
};

TEST_F(NendOnlyTest, NendTakesPartInTheInterstitialDrawButNeverPlaysOne) {
    settle();
    EXPECT_EQ(video_->nend_use_inter, 1);
    EXPECT_EQ(video_->priority_nend_per_inter, 100);
    EXPECT_FALSE(video_->isAdAvailable_Inter());
    EXPECT_FALSE(video_->playAd_Inter([](bool) {}));
    // The refused request still used up a draw: 100 per cent gives 20 entries and 19 are left.
    // Interstitials have a bag of their own, apart from the one for rewards.
    EXPECT_EQ(video_->isPlayPriority_inter.size(), 19u);
    EXPECT_TRUE(video_->playAd([](bool) {}));
}

// Vungle's reward is earned by watching more than 80 per cent of the video.
struct WatchCase {
    const char* name;
    int watchedMs;
    bool earned;
};

class VungleWatchTest : public VideoTest, public ::testing::WithParamInterface<WatchCase> {
protected:
    // The switch after "?" makes the simulated video 30 seconds long, so 80 per cent is 24
    // seconds.
    VungleWatchTest() : VideoTest(rewardConfig({{"vungle", {"v?seconds=30", "100"}}})) {}
};

TEST_P(VungleWatchTest, EarnsOnlyPastEightyPercent) {
    settle();
    std::vector<bool> results;
    ASSERT_TRUE(video_->playAd([&](bool earned) { results.push_back(earned); }));
    platform_.advance(GetParam().watchedMs);
    platform_.tap(platform::VideoPlayer::kCloseX, platform::VideoPlayer::kCloseY);
    // 48 ticks are two seconds, less than the five or six the video still has to run, so only the
    // tap can have ended it.
    ASSERT_TRUE(runUntil([&] { return video_->isVideoFinished(); }, 48));
    EXPECT_EQ(results, std::vector<bool>{GetParam().earned});
}

// 24 of 30 seconds is exactly 80 per cent and does not count yet; 25 is about 83 and does.
INSTANTIATE_TEST_SUITE_P(Watched, VungleWatchTest,
                         ::testing::Values(WatchCase{"TwentyFourOfThirty", 24000, false},
                                           WatchCase{"TwentyFiveOfThirty", 25000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class FallbackTest : public VideoTest {
protected:
    // vungle holds all 20 entries of the bag but has no video; maio weighs 0 and can only be
    // reached as the next in the order.
    FallbackTest() : VideoTest(rewardConfig({{"vungle", {"v?fill=0", "100"}}, {"maio", {"m", "0"}}})) {}
};

TEST_F(FallbackTest, DrawnNetworkWithoutAVideoFallsThroughToTheNext) {
    settle();
    EXPECT_TRUE(video_->isVungleCreated);
    ASSERT_TRUE(video_->playAd([](bool) {}));
    EXPECT_FALSE(platform_.video().vungle().isAdAvailable());
    // Falling through takes no second entry: one draw serves the whole request, whichever network
    // plays in the end.
    EXPECT_EQ(video_->isPlayPriority.size(), 19u);
    ASSERT_TRUE(runUntil([&] { return video_->isVideoFinished(); }, 24 * 10));
}

class NoFillTest : public VideoTest {
protected:
    NoFillTest() : VideoTest(rewardConfig({{"vungle", {"v?fill=0", "50"}}, {"nend", {"n?fill=0", "50"}}})) {}
};

TEST_F(NoFillTest, NothingToPlayIsRefusedWithoutCallbackOrSuspend) {
    settle();
    bool called = false;
    EXPECT_FALSE(video_->isAdAvailable());
    EXPECT_FALSE(video_->playAd([&](bool) { called = true; }));
    // Time for a late callback to arrive. A refusal is told by the return value alone, so a caller
    // must not wait for the callback after false.
    runSeconds(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(root_.chudanFlg, 0);
    EXPECT_EQ(ads_->fukki_no_ad, 0);
}

class FailingNetworkTest : public VideoTest {
protected:
    FailingNetworkTest()
        : VideoTest(rewardConfig({{"vungle", {"v?fail=play", "50"}}, {"admob", {"a?fail=silent", "50"}}})) {}
};

TEST_F(FailingNetworkTest, FailedPlayEndsUnearnedAndASilentNetworkKeepsTheGameWaiting) {
    settle();
    // Both networks weigh 50, so the bag is set by hand to make vungle the one that is drawn, and
    // admob further down.
    video_->isPlayPriority = {1};
    std::vector<bool> results;
    ASSERT_TRUE(video_->playAd([&](bool earned) { results.push_back(earned); }));
    // playAd() has already returned true when the play fails, so the failure reaches the caller as
    // an unearned result and no other network is tried.
    ASSERT_TRUE(runUntil([&] { return video_->isVideoFinished(); }, 48));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(root_.chudanFlg, 0);
    video_->isPlayPriority = {4};
    ASSERT_TRUE(video_->playAd([&](bool earned) { results.push_back(earned); }));
    // No end is reported within 30 seconds, and nothing cuts the wait short: the flags stay at 1
    // and results keeps its one entry from the failed play.
    runSeconds(30);
    EXPECT_TRUE(video_->isVideoPlaying());
    EXPECT_EQ(root_.chudanFlg, 1);
    EXPECT_EQ(ads_->fukki_no_ad, 1);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(VideoTest, TestModeOffersAndPlaysNothing) {
    // Waiting first makes sure that the refusal comes from the test mode and not from settings
    // still on their way.
    settle();
    video_->isTestMode = true;
    EXPECT_FALSE(video_->isAdAvailable());
    EXPECT_FALSE(video_->playAd([](bool) {}));
}

// Settings that never arrive leave every request refused; failures are tried again.
struct SettingsFault {
    const char* name;
    std::string body;
    int status;
    // Whether a second request is expected after the first answer.
    bool retried;
};

class SettingsFaultTest : public AdsTest, public ::testing::WithParamInterface<SettingsFault> {
protected:
    SettingsFaultTest() {
        answers_.answer("/api_v1/get_reword_ver2.php", GetParam().body, "text/plain", GetParam().status);
        // The domain has to point to the fixed answers before create(), so that the settings are
        // asked for there.
        root_.domain = answers_.domain();
        video_ = VideoRewardsPlus::getInstance();
        video_->create(root_, *ads_);
    }
    ~SettingsFaultTest() override { VideoRewardsPlus::releaseInstance(); }

    web_test::FixedAnswers answers_;
    VideoRewardsPlus* video_;
};

TEST_P(SettingsFaultTest, LeavesTheNetworksUnsetAndRetriesOnlyAFailure) {
    // By 11 seconds a single request has gone out. A retry, if there is one, has to follow within
    // the next 16.
    runSeconds(11);
    EXPECT_FALSE(video_->isCreated());
    EXPECT_FALSE(video_->playAd([](bool) {}));
    EXPECT_EQ(root_.chudanFlg, 0);
    const int before = answers_.requests();
    EXPECT_EQ(before, 1);
    runSeconds(16);
    // Lets a request still under way finish before the count is read.
    runUntil([&] { return platform_.http().inFlight() == 0; });
    EXPECT_EQ(answers_.requests() > before, GetParam().retried);
}

// A blank answer is accepted as settings without networks and not asked for again. Status 500 is
// retried although its body is well formed, and unreadable text is retried in spite of status 200.
INSTANTIATE_TEST_SUITE_P(Faults, SettingsFaultTest,
                         ::testing::Values(SettingsFault{"OnlySpacesAndBreaks", " \r\n \n", 200, false},
                                           SettingsFault{"ErrorStatus", "vungle_key_and=x", 500, true},
                                           SettingsFault{"Garbage", "<html>nothing here</html>", 200, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VideoRewardIDTest, DecodesFormEncodingAndRefusesGarbage) {
    // %2D becomes "-" and "+" a space, while "x=" yields an entry with an empty value.
    auto values = VideoRewardID::decodeForm("vungle_key_and=sim%2Dv&vungle_per_and=50&maio_zone_and=a+b&x=");
    ASSERT_TRUE(values);
    EXPECT_EQ((*values)["vungle_key_and"], "sim-v");
    EXPECT_EQ((*values)["maio_zone_and"], "a b");
    EXPECT_EQ((*values)["x"], "");
    EXPECT_FALSE(VideoRewardID::decodeForm("<html>garbage</html>"));
    // "zz" is not hexadecimal, and one bad escape refuses the whole text instead of passing it on
    // half decoded.
    EXPECT_FALSE(VideoRewardID::decodeForm("a=%zz"));
}

TEST_F(AdsTest, MovieAddressIsTheServersAnswerAsItCame) {
    MyMovie movie(platform_.http());
    movie._get_movie_url(ads_->domain, root_.appID);
    ASSERT_TRUE(runUntil([&] { return !movie.movie_url.empty(); }));
    EXPECT_NE(movie.movie_url.find("/vx-kabemi"), std::string::npos);
    // With the server gone the second request fails, and the address from the first one must
    // survive it.
    server_.reset();
    movie._get_movie_url(ads_->domain, root_.appID);
    runUntil([&] { return platform_.http().inFlight() == 0; });
    EXPECT_NE(movie.movie_url.find("/vx-kabemi"), std::string::npos);
}

}  // namespace
