/*
 * Tests the layer that lies beneath a popup and serves as the popup's hit area, in its three
 * kinds. The fixture puts a popup on the stage and builds a layer that stays detached until
 * `_start` inserts it as the popup's first child. From there the tests check its reach and look,
 * how it keeps presses from objects below, how its alpha is scaled, and what `_remove` undoes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ToolkitFixture.h"
#include "system/input/DummySprite.h"
#include "system/input/MyClickManager.h"

namespace {

class DummySpriteTest : public ToolkitTest {
protected:
    std::shared_ptr<rt::Sprite> popup = addBox(stage(), 120, 150, 400, 400);
    std::shared_ptr<DummySprite> dimmer = std::make_shared<DummySprite>();
};

struct KindCase {
    const char* name;
    int type;
    bool visible;
    double alpha;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class DummyKindTest : public DummySpriteTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(DummyKindTest, LiesUnderItsUserAndBecomesItsHitArea) {
    addBox(*popup, 0, 0, 50, 50);
    dimmer->_start(popup.get(), GetParam().type);
    EXPECT_EQ(popup->getChildIndex(dimmer.get()), 0);
    EXPECT_EQ(popup->hitArea(), dimmer);
    EXPECT_EQ(dimmer->visible(), GetParam().visible);
    EXPECT_DOUBLE_EQ(dimmer->alpha(), GetParam().alpha);
    // The popup stands at (120, 150), so in its own coordinates the layer begins at (-120, -150),
    // the stage's origin, and reaches beyond the popup's 400 by 400 box.
    EXPECT_EQ(dimmer->getBounds(popup.get()), (rt::Rectangle{-120, -150, 880, 1420}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DummyKindTest,
                         ::testing::Values(KindCase{"toumei", DummySprite::TYPE_TOUMEI, false, 0.75},
                                           KindCase{"black", DummySprite::TYPE_BLACK, true, 0.4},
                                           KindCase{"dark", DummySprite::TYPE_DARK, true, 0.8}),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(DummySpriteTest, AnUnknownKindDoesNothing) {
    dimmer->_start(popup.get(), 4);
    EXPECT_EQ(dimmer->parent(), nullptr);
    EXPECT_EQ(popup->hitArea(), nullptr);
}

TEST_F(DummySpriteTest, ThePopupTakesEveryPressSoNothingBeneathCanBeTouched) {
    MyClickManager mgr(-0.3);
    auto beneath = addBox(stage(), 0, 0, 100, 100);
    stage().addChild(popup);  // the popup above it
    int clicks = 0;
    mgr.addEventListener(beneath.get(), [&](rt::Event&) { ++clicks; });
    dimmer->_start(popup.get(), DummySprite::TYPE_BLACK);
    // (50, 50) lies outside the popup's own box, which begins at (120, 150), so only the layer as
    // hit area can stop this tap.
    tap(50, 50);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(stage().hitTarget(50, 50), popup.get());
    dimmer->_remove();
    tap(50, 50);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DummySpriteTest, FadesAreFractionsOfTheBaseAlpha) {
    dimmer->_start(popup.get(), DummySprite::TYPE_BLACK);
    // The calls work from the kind's base of 0.4, not from the current alpha: 0.4 * 2/8 is 0.1,
    // then 0.4 * (1 - 0.25) is 0.3, and 0.4 * 3/6 is 0.2.
    dimmer->alphaPlusLoop(2.0 / 8);
    EXPECT_DOUBLE_EQ(dimmer->alpha(), 0.1);
    dimmer->alphaPlusLoopZero(0.25);
    EXPECT_DOUBLE_EQ(dimmer->alpha(), 0.3);
    dimmer->_alpha_minus_loop(3, 6);
    EXPECT_DOUBLE_EQ(dimmer->alpha(), 0.2);
    dimmer->_alpha_minus_loop(0, 6);
    EXPECT_DOUBLE_EQ(dimmer->alpha(), 0);
}

TEST_F(DummySpriteTest, RemoveClearsOnlyItsOwnHitArea) {
    dimmer->_start(popup.get(), DummySprite::TYPE_DARK);
    auto other = std::make_shared<rt::Sprite>();
    popup->setHitArea(other);
    // The popup was given another hit area since `_start`, so removal must leave that one in
    // place.
    dimmer->_remove();
    EXPECT_EQ(dimmer->parent(), nullptr);
    EXPECT_TRUE(dimmer->graphics().empty());
    EXPECT_EQ(popup->hitArea(), other);

    dimmer->_start(popup.get(), DummySprite::TYPE_DARK);
    dimmer->_remove();
    EXPECT_EQ(popup->hitArea(), nullptr);
    dimmer->_remove();  // no parent: nothing
}

}  // namespace
