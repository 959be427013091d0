/*
 * Runs AD_NG against a loopback server whose answers are fixed in each test. An AD_NG is built on
 * a bare root, the platform is ticked until the request has ended, and the list is then read back
 * with get_ng_list. Tests that need an earlier list put it into the local store before building
 * AD_NG. Time is virtual at 24 ticks to the second, so the retry and timeout periods pass without
 * real waiting.
 */
#include <gtest/gtest.h>

#include "FixedAnswers.h"
#include "Main.h"
#include "platform/HeadlessPlatform.h"
#include "platform/LocalStore.h"
#include "support/TempDir.h"
#include "system/ads/AD_NG.h"

namespace {

using List = std::vector<std::string>;

// The block list against a loopback server of fixed answers, on a root of its own.
class NgListTest : public ::testing::Test {
protected:
    // The answer must be registered before AD_NG is built. The wait asks for a served request as
    // well as an idle client, since the client is also idle before anything has been sent.
    List fetch(const std::string& answer) {
        answers_.answer("/api_v1/ad_ng_list.php", answer, "text/plain");
        AD_NG ng(answers_.url(""), root_);
        run([&] { return answers_.requests() > 0 && platform_.http().inFlight() == 0; });
        return ng.get_ng_list();
    }
    // Gives up after 240 ticks without failing, so a missing answer shows up in the caller's
    // expectations. One more tick follows in either case.
    void run(const std::function<bool()>& done) {
        for (int i = 0; i < 240 && !done(); ++i) platform_.tick();
        platform_.tick();
    }

    // The declaration order matters: the platform takes its data folder from dir_, and the root
    // takes its services from the platform. Destruction runs the other way round.
    web_test::FixedAnswers answers_;
    TempDir dir_{"ng"};
    platform::HeadlessPlatform platform_{{.dataDir = dir_.path()}};
    Main root_{platform_.services()};
};

struct Answer {
    const char* name;
    std::string text;
    List list;
};

class NgAnswerTest : public NgListTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(NgAnswerTest, IsSplitAtCarriageReturnLineFeed) { EXPECT_EQ(fetch(GetParam().text), GetParam().list); }

// Only the answer as a whole is trimmed, not its lines: the outer blanks and breaks of PaddedWhole
// fall away and leave "x", while the line of three spaces between two entries is kept. A lone line
// feed does not split, so "a\nb" stays one entry.
INSTANTIATE_TEST_SUITE_P(Answers, NgAnswerTest,
                         ::testing::Values(Answer{"TwoWithTrailingBreak",
                                                  "about:blank\r\n/ad/kabemi/kabemi_\r\n",
                                                  {"about:blank", "/ad/kabemi/kabemi_"}},
                                           Answer{"LineFeedsOnly", "a\nb", {"a\nb"}},
                                           Answer{"SpacesLineKept", "a\r\n   \r\nb", {"a", "   ", "b"}},
                                           Answer{"PaddedWhole", "  \r\n x \r\n ", {"x"}}, Answer{"Empty", "", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A blank answer does not replace the stored list. The inner block ends the seeding store object
// before AD_NG is built.
TEST_F(NgListTest, EmptyAnswerKeepsTheListOfTheLastRun) {
    {
        platform::LocalStore stored(platform_.files(), "ng_ad_string");
        stored.set("ngArray", nlohmann::json(List{"kept"}));
    }
    EXPECT_EQ(fetch(" \r\n"), List{"kept"});
}

TEST_F(NgListTest, UnreachableServerRetriesEveryFifteenSecondsAndKeepsTheList) {
    {
        platform::LocalStore stored(platform_.files(), "ng_ad_string");
        stored.set("ngArray", nlohmann::json(List{"kept"}));
    }
    AD_NG ng("http://127.0.0.1:1", root_);
    run([&] { return platform_.http().inFlight() == 0; });
    EXPECT_EQ(ng.get_ng_list(), List{"kept"});
    // A server that comes up later is reached by the next retry.
    answers_.answer("/api_v1/ad_ng_list.php", "fresh", "text/plain");
    ng.url = answers_.url("/api_v1/ad_ng_list.php");
    // 14 seconds are 336 ticks, just short of the retry period; the 2 seconds that follow carry
    // the clock past 15.
    platform_.ticks(24 * 14);
    EXPECT_EQ(answers_.requests(), 0);
    platform_.ticks(24 * 2);
    run([&] { return answers_.requests() > 0 && platform_.http().inFlight() == 0; });
    EXPECT_EQ(ng.get_ng_list(), List{"fresh"});
}

// A failure under a suspended root is only noted in the fetcher's own chudanFlg. Forty seconds
// would hold two retries, yet none is sent; _fukki clears the note, and a request follows within
// the next 16 seconds or so.
TEST_F(NgListTest, FailureWhileSuspendedRetriesOnlyAfterResume) {
    root_.chudanFlg = 1;
    AD_NG ng("http://127.0.0.1:1", root_);
    run([&] { return platform_.http().inFlight() == 0; });
    EXPECT_EQ(ng.chudanFlg, 1);
    answers_.answer("/api_v1/ad_ng_list.php", "fresh", "text/plain");
    ng.url = answers_.url("/api_v1/ad_ng_list.php");
    platform_.ticks(24 * 40);
    EXPECT_EQ(answers_.requests(), 0);
    root_.chudanFlg = 0;
    ng._fukki();
    EXPECT_EQ(ng.chudanFlg, 0);
    platform_.ticks(24 * 16);
    run([&] { return answers_.requests() > 0 && platform_.http().inFlight() == 0; });
    EXPECT_EQ(ng.get_ng_list(), List{"fresh"});
}

TEST_F(NgListTest, SilentServerTimesOutAfterTenSeconds) {
    answers_.answer("/api_v1/ad_ng_list.php", "late", "text/plain");
    AD_NG ng(answers_.url(""), root_);
    // No tick delivers the answer: ten virtual seconds pass first.
    platform_.advance(10'000);
    // The root is marked suspended only now, so that the timeout handled in the next tick leaves
    // its mark in ng.chudanFlg, as a failure under suspension does.
    root_.chudanFlg = 1;
    platform_.tick();
    EXPECT_EQ(ng.chudanFlg, 1);
}

}  // namespace
