/*
 * Checks the review request: which buttons lead from its first page to its last, what each way
 * opens in the browser, and when the answer is stored. The fixture hosts one ReviewPop with a
 * cleared answer; tests reserve it, let it come to rest and press buttons by their names under
 * animIn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "Popup/PopupParts.h"
#include "Popup/ReviewPop.h"
#include "system/store/MySqlLite.h"

namespace {

class ReviewPopTest : public PopupTest {
protected:
    ReviewPopTest() {
        scene = host(popup);
        scene->open = [this](BasePopup::CloseFunc f) { popup->_set(std::move(f)); };
        scene->step = [this] { return popup->play_loop_flg(); };
        // Starts every test unanswered, so a stored 1 can only come from the buttons pressed.
        root().so->data[ReviewPop::REVIEW_KEY] = 0;
    }
    void openAndRest() {
        scene->reserve();
        tick(8);
    }
    int page() const { return popupPart(popup.get(), "animIn")->currentFrame(); }
    void tapButton(const char* name) {
        tapOn(*popupPart<rt::DisplayObject>(popup.get(), std::string("animIn/") + name));
    }
    int stored() const { return root().so->data[ReviewPop::REVIEW_KEY].toInt(); }

    std::shared_ptr<ReviewPop> popup = std::make_shared<ReviewPop>();
    std::shared_ptr<PopupHost> scene;
};

struct PathCase {
    const char* name;
    std::vector<const char*> buttons;
    std::vector<std::string> opened;
};

// GoogleTest finds this by argument lookup and prints the case name in place of the struct's raw
// bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ReviewPathTest : public ReviewPopTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ReviewPathTest, EveryWayToTheLastPageAnswersTheRequestForGood) {
    openAndRest();
    EXPECT_EQ(page(), ReviewPop::REVIEW_FRAME_BEGIN);
    for (const char* button : GetParam().buttons) {
        // Checked before each press, so on the two-button ways toNext must leave the answer at 0
        // and only the last button may set it.
        EXPECT_EQ(stored(), 0);
        tapButton(button);
    }
    EXPECT_EQ(page(), ReviewPop::REVIEW_FRAME_END);
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(opened(), GetParam().opened);
    // Stored in the database too: a fresh start of the store reads it back.
    MySqlLite::releaseAll();
    EXPECT_EQ(MySqlLite::getLocal(root().appPrefix)->data[ReviewPop::REVIEW_KEY].toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ReviewPathTest,
    ::testing::Values(PathCase{"not_really", {"toEnd1"}, {}}, PathCase{"later", {"toEnd2"}, {}},
                      PathCase{"review", {"toNext", "toReview"}, {"http://127.0.0.1/api_v1/review.php?app_id=142"}},
                      PathCase{"no_review", {"toNext", "toEnd"}, {}}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(ReviewPopTest, ButtonsDoNothingWhileOpening) {
    // The first tick opens the popup and the second leaves it still short of its rest frame, where
    // presses on both buttons must change neither the page nor the stored answer.
    scene->reserve();
    tick(2);
    tapButton("toNext");
    tapButton("toEnd1");
    EXPECT_EQ(page(), ReviewPop::REVIEW_FRAME_BEGIN);
    EXPECT_EQ(stored(), 0);
}

TEST_F(ReviewPopTest, ClosingOnTheLastPageHidesAtOnce) {
    openAndRest();
    tapButton("toEnd1");
    EXPECT_EQ(effectsSounding(), std::vector<std::string>{"enter_se"});
    quiet();
    tapButton("toClose");
    EXPECT_EQ(effectsSounding(), std::vector<std::string>{"pi_se"});
    EXPECT_EQ(scene->closes, 1);
    EXPECT_FALSE(popup->visible());
    std::vector<int> results;
    // The popup is already hidden and its owner told, yet its closing frames still run. The test
    // collects the value of its own call after each tick: the fourth gives 1, the fifth is back to
    // 0, and no second notice is sent.
    for (int frame = 0; frame < 5; ++frame) {
        tick();
        results.push_back(popup->play_loop_flg());
    }
    EXPECT_EQ(scene->closes, 1);
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 1, 0})) << "1 on the frame it finishes closing";
}

}  // namespace
