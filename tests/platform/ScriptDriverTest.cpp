/*
 * Runs short scripts through ScriptDriver against a headless device and checks the exit code, the
 * exact error text and the effect on the stage, the files and the clock. The fixture builds a
 * small scene and counts frames and clicks. Its run() feeds a script to the driver and keeps the
 * messages. Objects are addressed by paths of names starting with @, while questions about scene,
 * store and state go to a GameHooks object, here a fake one. A script stops at its first failing
 * line with code 1, so a test puts lines that must not run after the one under test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "TestSupport.h"
#include "platform/GameHooks.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ScriptDriver.h"
#include "platform/VirtualClock.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"

namespace platform {
namespace {

// The rectangle is drawn from the sprite's own origin, so (x, y) is its top left corner and the
// bounds on the stage follow directly from the arguments.
std::shared_ptr<rt::Sprite> box(const std::string& name, double x, double y, double w, double h, std::uint32_t rgb) {
    auto s = std::make_shared<rt::Sprite>();
    s->setName(name);
    s->setX(x);
    s->setY(y);
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}

// A game's answers to the driver, fixed by the test.
class FakeGame final : public GameHooks {
public:
    std::string sceneName() const override { return scene; }
    std::string popupName() const override { return popup; }
    // Knows the one key "ini"; any other is absent, which the driver reports differently from a
    // wrong value.
    std::optional<std::string> storeValue(const std::string& key) const override {
        if (key == "ini") return "1";
        return std::nullopt;
    }
    nlohmann::json state() const override {
        nlohmann::json s = {{"scene", scene}, {"popup", popup}, {"store", {{"ini", "1"}}}};
        // Merged last, so a key that `more` returns replaces a fixed one of the same name.
        if (more) s.update(more());
        return s;
    }
    std::string scene = "TitleScene";
    std::string popup;
    // Further keys of the state, asked anew each time.
    std::function<nlohmann::json()> more;
};

// A small screen: Main holds a menu with a start button, and a popup that appears after 10
// frames, as a scene's timer or loop would show it.
class ScriptDriverTest : public ::testing::Test {
protected:
    // Tests rely on this layout: the button covers x 100 to 300 and y 200 to 280, the popup starts
    // lower at y 500, and Main fills the display behind them. Main's children are menu, popup and
    // parked in that order, which the tree test reads by index.
    void SetUp() override {
        main = p.stage().addChild(box("Main", 0, 0, 640, 1120, 0x336699));
        auto menu = main->addChild(std::make_shared<rt::Sprite>());
        menu->setName("menu");
        start = menu->addChild(box("startBtn", 100, 200, 200, 80, 0xFF0000));
        start->addEventListener(rt::EventType::Release, [this](rt::Event&) { ++startClicks; });
        popup = main->addChild(box("popup", 0, 500, 640, 300, 0xFFFFFF));
        popup->setVisible(false);
        // Its visible flag stays true while it lies wholly left of the display, to tell "outside"
        // apart from "hidden".
        parked = main->addChild(box("parked", -3000, 0, 100, 100, 0x00FF00));
        // The count goes up by one on each frame the device runs, so tests can tell exactly how
        // many frames a command took.
        p.stage().addEventListener(rt::EventType::EnterFrame, [this](rt::Event&) {
            if (++frames == 10) popup->setVisible(true);
        });
    }

    // Runs a script; the exit code, with everything it said in `said`.
    int run(const std::string& script, const GameHooks* game = nullptr) {
        // Every call makes a new driver over the same device, so the scene, the frame count and
        // the clock carry over from one run to the next within a test, while `said` holds the last
        // run's messages alone.
        ScriptDriver driver(p, game);
        std::istringstream in(script);
        std::ostringstream errors;
        int code = driver.run(in, "test.txt", errors);
        said = errors.str();
        return code;
    }

    TempDir dir;
    // Takes its data folder from dir, which has to be declared first.
    HeadlessPlatform p{{.device = "desktop", .dataDir = dir / "data"}};
    std::shared_ptr<rt::Sprite> main, start, popup, parked;
    int startClicks = 0;
    int frames = 0;
    std::string said;
};

TEST_F(ScriptDriverTest, TapsObjectsByPathAndByPoint) {
    EXPECT_EQ(run("tap @Main/menu/startBtn\n"
                  "tap @Main/*/startBtn   # any one name\n"
                  "tap 150 220\n"
                  "tap 10 10\n"),
              0)
        << said;
    // The path, the path with * for one name, and the point (150, 220) hit the button; (10, 10)
    // falls on Main beside it.
    EXPECT_EQ(startClicks, 3);
}

TEST_F(ScriptDriverTest, UntilWaitsForTheObjectToShow) {
    EXPECT_EQ(run("expect @Main/popup hidden\nuntil @Main/popup 50\nexpect @Main/popup visible\n"), 0) << said;
    // The wait ends on the frame that shows the popup and leaves the rest of its 50 unused. The
    // two expect lines run no frames of their own.
    EXPECT_EQ(frames, 10);
}

TEST_F(ScriptDriverTest, UntilGivesUpAfterItsFramesAndSaysWhy) {
    EXPECT_EQ(run("frames 1\nuntil @Main/popup 5\nframes 100\n"), 1);
    EXPECT_EQ(said, "test.txt:2: until @Main/popup 5: @Main/popup did not become visible within 5 frames: it is hidden (visible is false)\n");
    // One frame from the first line and five from the wait make 6.
    EXPECT_EQ(frames, 6) << "the run stops at the failing line";
}

TEST_F(ScriptDriverTest, FailedExpectationsNameTheLineAndWhatWasFound) {
    struct Case {
        std::string script, message;
    };
    for (const Case& c : std::vector<Case>{
             {"expect @Main/popup visible",
              "test.txt:1: expect @Main/popup visible: expected @Main/popup visible, but it is hidden (visible is "
              "false)\n"},
             {"\n# comment\nexpect @Main/menu/startBtn absent",
              "test.txt:3: expect @Main/menu/startBtn absent: expected @Main/menu/startBtn absent, but "
              "@Main/menu/startBtn (rt::Sprite) exists\n"},
             {"expect @Main/menu/stopBtn visible",
              "test.txt:1: expect @Main/menu/stopBtn visible: expected @Main/menu/stopBtn visible, but no object "
              "matches @Main/menu/stopBtn (nothing named \"stopBtn\" below @Main/menu)\n"},
             {"expect @Main/parked visible",
              "test.txt:1: expect @Main/parked visible: expected @Main/parked visible, but it lies outside the "
              "display, at (-3000, 0) 100 x 100\n"},
             {"expect @Main/menu/startBtn hidden",
              "test.txt:1: expect @Main/menu/startBtn hidden: expected @Main/menu/startBtn hidden, but it is visible "
              "at (100, 200) 200 x 80\n"},
             {"tap @Nowhere",
              "test.txt:1: tap @Nowhere: no object matches @Nowhere (nothing named \"Nowhere\" below the stage)\n"},
             {"frames many",
              "test.txt:1: frames many: needs a number of frames: frames N (decimal digits, at most 1000000000)\n"},
             {"jump 3", "test.txt:1: jump 3: unknown command \"jump\" (docs/driver.md lists the commands)\n"},
         }) {
        EXPECT_EQ(run(c.script), 1) << c.script;
        EXPECT_EQ(said, c.message);
    }
}

TEST_F(ScriptDriverTest, AHiddenAncestorHidesTheObject) {
    // The button's own flag stays true; what hides it is the menu above it, and the message has to
    // name that ancestor.
    main->getChildByName("menu")->setVisible(false);
    EXPECT_EQ(run("expect @Main/menu/startBtn visible"), 1);
    EXPECT_NE(said.find("its ancestor @Main/menu is hidden"), std::string::npos) << said;
    EXPECT_EQ(run("expect @Main/menu/startBtn hidden"), 0) << said;
}

TEST_F(ScriptDriverTest, DragPressesMovesOneTickApartAndReleases) {
    std::vector<std::string> seen;
    start->addEventListener(rt::EventType::Press, [&](rt::Event& e) { seen.push_back("press " + std::to_string(int(e.stageX))); });
    start->addEventListener(rt::EventType::Move, [&](rt::Event& e) { seen.push_back("move " + std::to_string(int(e.stageX))); });
    EXPECT_EQ(run("drag 110 210 170 210 3"), 0) << said;
    // The way of 60 is split into 3 equal moves of 20, so the last one lands exactly on the end
    // point.
    EXPECT_EQ(seen, (std::vector<std::string>{"press 110", "move 130", "move 150", "move 170"}));
    EXPECT_EQ(frames, 4);
    // The release at x 170 is still over the button, so the drag also counts as a click on it.
    EXPECT_EQ(startClicks, 1);
}

TEST_F(ScriptDriverTest, ScreenshotAndTreeWriteFilesThatParse) {
    std::string png = (dir / "shot.png").string(), tree = (dir / "tree.json").string();
    // An ASSERT, because everything below reads the two files that this run writes.
    ASSERT_EQ(run("frames 2\nscreenshot " + png + "\ntree " + tree + "\n"), 0) << said;

    auto picture = rt::BitmapData::fromPngFile(png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 640);
    EXPECT_EQ(picture->height(), 1120);
    EXPECT_EQ(picture->getPixel(150, 220), 0xFF0000u) << "the start button is drawn where it stands";
    EXPECT_EQ(picture->getPixel(10, 10), 0x336699u);

    nlohmann::json t = nlohmann::json::parse(readFile(tree));
    EXPECT_EQ(t["class"], "rt::Stage");
    const nlohmann::json& mainNode = t["children"][0];
    EXPECT_EQ(mainNode["name"], "Main");
    const nlohmann::json& button = mainNode["children"][0]["children"][0];
    EXPECT_EQ(button["name"], "startBtn");
    // The bounds are in stage coordinates and match the values passed to box().
    EXPECT_EQ(button["bounds"], (nlohmann::json{{"x", 100}, {"y", 200}, {"width", 200}, {"height", 80}}));
    // The popup is listed although it is hidden; after 2 frames it has not been shown yet.
    EXPECT_EQ(mainNode["children"][1]["visible"], false);
}

TEST_F(ScriptDriverTest, AScreenshotOfATallDeviceShowsItsMargins) {
    TempDir other;
    HeadlessPlatform tall({.device = "ios", .dataDir = other / "data"});
    ScriptDriver driver(tall, nullptr);
    std::string png = (other / "tall.png").string();
    // execute() runs a single line and returns no message when it succeeds.
    ASSERT_EQ(driver.execute("screenshot " + png), std::nullopt);
    auto picture = rt::BitmapData::fromPngFile(png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 640);
    // The same width as the desktop picture but 1385 - 1120 = 265 rows more.
    EXPECT_EQ(picture->height(), 1385);
}

TEST_F(ScriptDriverTest, GameQuestionsNeedAGame) {
    // run() passes no hooks by default, and each kind of question has to fail with a reason
    // instead of being taken as answered.
    for (const char* line : {"expect scene TitleScene", "expect store ini 1", "state out.json"}) {
        EXPECT_EQ(run(line), 1);
        EXPECT_NE(said.find("no game is loaded"), std::string::npos) << said;
    }
}

TEST_F(ScriptDriverTest, GameQuestionsGoToItsHooks) {
    FakeGame game;
    std::string state = (dir / "state.json").string();
    EXPECT_EQ(run("expect scene TitleScene\nexpect store ini 1\nstate " + state + "\n", &game), 0) << said;
    EXPECT_EQ(nlohmann::json::parse(readFile(state))["scene"], "TitleScene");
    EXPECT_EQ(run("expect scene GameScene", &game), 1);
    EXPECT_EQ(said, "test.txt:1: expect scene GameScene: expected scene GameScene, but the scene is TitleScene\n");
    EXPECT_EQ(run("expect store op 1", &game), 1);
    EXPECT_EQ(said, "test.txt:1: expect store op 1: expected store key op to be \"1\", but it is absent\n");
}

TEST_F(ScriptDriverTest, StateValuesAreFoundByTheirPathAndAwaited) {
    FakeGame game;
    // sinsaCheck turns true on the tenth frame. The driver has to ask for the state again while it
    // waits, or it would keep seeing the first answer.
    game.more = [this] {
        return nlohmann::json{{"adverts", {{"sinsaCheck", frames >= 10}, {"name", "two words"}}}, {"list", {3, "x"}}};
    };
    // A path is split at slashes, and a number picks an element of an array. Values are compared
    // as text, so the number 3 matches "3", and an expected value may hold spaces. For until, the
    // last word here is the frame limit.
    EXPECT_EQ(run("expect state adverts/sinsaCheck false\n"
                  "until state adverts/sinsaCheck true 20\n"
                  "expect state list/0 3\n"
                  "expect state list/1 x\n"
                  "expect state adverts/name two words\n"
                  "expect state scene TitleScene\n",
                  &game),
              0)
        << said;
    EXPECT_EQ(frames, 10) << "until stops as soon as the value is there";
    struct Case {
        std::string script, message;
    };
    // An index past the end and a step below a plain string both read as absent. In the fourth
    // case "maybe" is the value and 3 the limit, and the state is already "true" because ten
    // frames have run.
    for (const Case& c : std::vector<Case>{
             {"expect state adverts/missing 1",
              "test.txt:1: expect state adverts/missing 1: expected state adverts/missing to be \"1\", but it is "
              "absent\n"},
             {"expect state list/2 3",
              "test.txt:1: expect state list/2 3: expected state list/2 to be \"3\", but it is absent\n"},
             {"expect state scene/x 3",
              "test.txt:1: expect state scene/x 3: expected state scene/x to be \"3\", but it is absent\n"},
             {"until state adverts/sinsaCheck maybe 3",
              "test.txt:1: until state adverts/sinsaCheck maybe 3: state adverts/sinsaCheck did not become \"maybe\" "
              "within 3 frames: expected state adverts/sinsaCheck to be \"maybe\", but it is \"true\"\n"},
             {"until state adverts/sinsaCheck", "test.txt:1: until state adverts/sinsaCheck: needs until state KEY VALUE [FRAMES]\n"},
         }) {
        EXPECT_EQ(run(c.script, &game), 1) << c.script;
        EXPECT_EQ(said, c.message);
    }
    EXPECT_EQ(run("expect state scene TitleScene"), 1) << "the state is the game's";
    EXPECT_NE(said.find("no game is loaded"), std::string::npos) << said;
}

TEST_F(ScriptDriverTest, ExpectOpenedLooksForTheTextInTheAddressesTheGameOpened) {
    EXPECT_EQ(run("expect opened page=fotter"), 1);
    EXPECT_EQ(said, "test.txt:1: expect opened page=fotter: expected an opened address holding \"page=fotter\", but "
                    "the game opened none\n");
    // Opened before the next driver is made, so the list of addresses belongs to the device's
    // browser and outlasts a single run. Any part of an address is enough to match.
    p.browser().open("http://127.0.0.1:8080/ad/kabemi/landing.php?page=fotter");
    EXPECT_EQ(run("expect opened page=fotter\nexpect opened http://127.0.0.1:"), 0) << said;
    EXPECT_EQ(run("expect opened page=header"), 1);
    EXPECT_EQ(said, "test.txt:1: expect opened page=header: expected an opened address holding \"page=header\", but "
                    "the game opened only [\"http://127.0.0.1:8080/ad/kabemi/landing.php?page=fotter\"]\n");
}

TEST_F(ScriptDriverTest, SuspendResumeAndAdvanceReachTheDeviceAndTheClock) {
    std::vector<std::string> heard;
    p.frameLoop().onDeactivate([&] { heard.push_back("deactivate"); });
    p.frameLoop().onActivate([&] { heard.push_back("activate"); });
    EXPECT_EQ(run("suspend\nadvance 900\nresume\n"), 0) << said;
    EXPECT_EQ(heard, (std::vector<std::string>{"deactivate", "activate"}));
    // Exactly the 900 seconds of the advance: suspending and resuming add no time.
    EXPECT_EQ(p.clock().nowMs(), 900000u);
}

// One script line and the reason it is refused for, without the file, line number and command that
// the driver puts in front.
struct RefusedNumber {
    std::string name, line, message;
};

void PrintTo(const RefusedNumber& c, std::ostream* os) { *os << c.line; }

// WithParamInterface adds the parameter alone; TestWithParam would bring in ::testing::Test a
// second time beside the one from ScriptDriverTest.
class RefusedNumberTest : public ScriptDriverTest, public ::testing::WithParamInterface<RefusedNumber> {};

// Numbers a script cannot mean exactly are refused before anything runs: the clock and the frame
// count stay where they were.
TEST_P(RefusedNumberTest, IsRefusedWithoutRunningOrMovingTheClock) {
    const RefusedNumber& c = GetParam();
    EXPECT_EQ(run(c.line), 1);
    EXPECT_EQ(said, "test.txt:1: " + c.line + ": " + c.message + "\n");
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(p.clock().nowMs(), 0u);
}

// Both limits belong to the accepted range, so 1000000001 is the nearest whole number that is
// refused.
const std::string kAdvance = "needs advance SECONDS (a decimal number from 0 to 1000000000)";
const std::string kFrames = "needs a number of frames: frames N (decimal digits, at most 1000000000)";

// Some rows are too large or negative; others, such as 0x10 and inf, are forms that strtod would
// accept. For frames even 1e1 and 16.0 are refused, though they equal whole numbers. The name
// becomes part of the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Numbers, RefusedNumberTest,
                         ::testing::Values(RefusedNumber{"AdvanceBeyondTheClock", "advance 2e13", kAdvance},
                                           RefusedNumber{"AdvanceHuge", "advance 1e300", kAdvance},
                                           RefusedNumber{"AdvanceTooFar", "advance 1000000001", kAdvance},
                                           RefusedNumber{"AdvanceNegative", "advance -1", kAdvance},
                                           RefusedNumber{"AdvanceHexadecimal", "advance 0x10", kAdvance},
                                           RefusedNumber{"AdvanceInfinite", "advance inf", kAdvance},
                                           RefusedNumber{"FramesHexadecimal", "frames 0x10", kFrames},
                                           RefusedNumber{"FramesExponent", "frames 1e1", kFrames},
                                           RefusedNumber{"FramesFraction", "frames 16.0", kFrames},
                                           RefusedNumber{"FramesSigned", "frames +16", kFrames},
                                           RefusedNumber{"FramesTooMany", "frames 99999999999", kFrames},
                                           RefusedNumber{"PointHexadecimal", "tap 0x10 20", "needs a stage point X Y"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ScriptDriverTest, DecimalNumbersAreTakenAsWritten) {
    EXPECT_EQ(run("frames 16\nadvance 1.5\nadvance .25\ntap -10 20.5\n"), 0) << said;
    EXPECT_EQ(frames, 16);
    // 16 frames at 24 a second take 666667 microseconds, and the advances add 1.5 + 0.25 seconds,
    // 2416667 in all. The tap at a negative and a fractional coordinate is accepted and costs no
    // time.
    EXPECT_EQ(p.clock().nowUs(), 666667u + 1750000u);
}

TEST_F(ScriptDriverTest, AScriptThatCannotBeReadFailsInsteadOfRunningNothing) {
    // On POSIX systems a folder can be opened like a file, but reading it fails. The driver has to
    // tell that failure from an ordinary end of input, or the run would look like an empty script
    // that passed.
    std::ifstream folder(dir.path());
    ScriptDriver driver(p, nullptr);
    std::ostringstream errors;
    EXPECT_EQ(driver.run(folder, "scripts", errors), 1);
    EXPECT_EQ(errors.str(), "scripts: the script could not be read to its end\n");
}

TEST_F(ScriptDriverTest, QuitEndsTheRunAndTheGameMayQuitItself) {
    // The second line would fail if it ran, so code 0 shows that quit ended the script first.
    EXPECT_EQ(run("quit\nexpect @Nowhere visible\n"), 0) << said;
    p.stage().addEventListener(rt::EventType::EnterFrame, [this](rt::Event&) {
        // The fixture's listener was added earlier and has already counted this frame, so the loop
        // stops at 15 of the 100. The game's own code 7 becomes the result of the run, and the
        // failing line after it is not reached.
        if (frames == 15) p.frameLoop().quit(7);
    });
    EXPECT_EQ(run("frames 100\nexpect @Nowhere visible\n"), 7);
    EXPECT_EQ(frames, 15);
}

TEST_F(ScriptDriverTest, LinesOfOtherWhiteSpaceAreBlank) {
    // Form feeds and vertical tabs count as blank space, both alone on a line and before a
    // comment, so "frames 2" is the one command here.
    EXPECT_EQ(run("\f# a comment after a form feed\n\v\n \f \nframes 2\n"), 0) << said;
    EXPECT_EQ(frames, 2);
}

}  // namespace
}  // namespace platform
