/*
 * Checks the helpers of MyUtil, KUtil and Utility against small display trees, text fields,
 * bitmaps and lists built on the spot, with no state passed from one test to another. The expected
 * values are worked out by hand from the inputs. Several tests also look at what a helper must
 * leave alone, such as alpha, the source list or the clips outside a selection.
 */
#include <gtest/gtest.h>

#include <map>

#include "ContentTestSupport.h"
#include "common/MyUtil.h"
#include "lib/KUtil.h"
#include "lib/Utility.h"
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Sprite.h"
#include "runtime/TextField.h"

TEST(DisplayUtilities, BrightnessRoundTripKeepsAlpha) {
    auto clip = std::make_shared<rt::Sprite>();
    clip->setAlpha(0.4);
    // Darkening by 0.5 leaves a multiplier of 1 - 0.5 = 0.5. The alpha multiplier shares the same
    // transform and must survive.
    MyUtil::meidoChange(*clip, -0.5);
    EXPECT_DOUBLE_EQ(clip->colorTransform().redMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(clip->alpha(), 0.4);
    // Brightening by 0.5 also halves the colour but adds 255 * 0.5 = 127.5. The result replaces
    // the earlier change; on top of it the multiplier would be 0.25.
    MyUtil::meidoChange(*clip, 0.5);
    EXPECT_DOUBLE_EQ(clip->colorTransform().greenMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(clip->colorTransform().blueOffset, 127.5);
    clip->setVisible(false);  // applied even when hidden
    MyUtil::meidoChange(*clip, 0);
    rt::ColorTransform untouched;
    untouched.alphaMultiplier = 0.4;
    EXPECT_EQ(clip->colorTransform(), untouched);
}

TEST(DisplayUtilities, GlobalPointOfANestedOrigin) {
    auto outer = std::make_shared<rt::Sprite>();
    auto inner = outer->addChild(std::make_shared<rt::Sprite>());
    outer->setX(100);
    outer->setScaleX(2);
    inner->setX(10);
    inner->setY(5);
    // The inner x is scaled by its parent before the parent's offset is added: 100 + 10 * 2 = 120.
    // Only x is scaled, so y stays 5.
    EXPECT_EQ(MyUtil::getGlobalPoint(*inner), (rt::Point{120, 5}));
}

TEST(DisplayUtilities, TextFieldsToTables) {
    rt::TextField field;
    field.setText(" a\tb\r c\t\td\r");
    // An empty entry stands first, the first line loses its leading space while the second keeps
    // it, and the closing \r adds no entry at the end.
    EXPECT_EQ(MyUtil::textFieldToArray(field, "\r"), (std::vector<std::string>{"", "a\tb", " c\t\td"}));
    auto table = MyUtil::textFieldToArrayArray(field, "\t", 0, 0);
    ASSERT_EQ(table.size(), 2u);
    // The second line has an empty cell between its two tabs. Neither that cell nor the d after it
    // appears in the row.
    EXPECT_EQ(table[1], (std::vector<std::string>{"c"}));
}

TEST(DisplayUtilities, PressesStayOnlyOnTheKeptClips) {
    auto container = std::make_shared<rt::Sprite>();
    auto header = container->addChild(std::make_shared<rt::Sprite>());
    auto button = container->addChild(std::make_shared<rt::Sprite>());
    auto other = container->addChild(std::make_shared<rt::Sprite>());
    auto label = container->addChild(std::make_shared<rt::TextField>());
    // Lists may be nested among the clips to keep, and a null entry in them is passed over.
    std::vector<std::shared_ptr<rt::Sprite>> list{button, nullptr};
    // With true the kept clips still take presses themselves but their children do not; with
    // false, further down, the children stay enabled too.
    KUtil::mcExceptAllMouseEnaChildFalse(*container, true, {header, list});
    EXPECT_TRUE(header->mouseEnabled());
    EXPECT_FALSE(header->mouseChildren());
    EXPECT_TRUE(button->mouseEnabled());
    EXPECT_FALSE(other->mouseEnabled());
    EXPECT_FALSE(other->mouseChildren());
    EXPECT_FALSE(label->mouseEnabled());

    auto again = std::make_shared<rt::Sprite>();
    auto kept = again->addChild(std::make_shared<rt::Sprite>());
    KUtil::mcExceptAllMouseEnaChildFalse(*again, false, {kept.get()});
    EXPECT_TRUE(kept->mouseChildren());

    rt::TextField notAClip;
    // This one switches off the named clips themselves. A text field in the list is left as it
    // was.
    KUtil::mcSelfMouseEnaChildFalse({kept.get(), &notAClip});
    EXPECT_FALSE(kept->mouseEnabled());
    EXPECT_FALSE(kept->mouseChildren());
    EXPECT_TRUE(notAClip.mouseEnabled());
}

TEST(DisplayUtilities, SortYReusesTheSameStackingPlaces) {
    auto container = std::make_shared<rt::Sprite>();
    std::vector<std::shared_ptr<rt::DisplayObject>> all;
    for (int i = 0; i < 6; ++i) {
        auto child = container->addChild(std::make_shared<rt::Sprite>());
        child->setName("c" + std::to_string(i));
        all.push_back(child);
    }
    // c1, c3, c4 are sorted; c0, c2, c5 keep their places.
    all[1]->setY(300);
    all[3]->setY(100);
    all[4]->setY(200);
    // The three clips occupy places 1, 3 and 4. By rising y they are c3 (100), c4 (200) and c1
    // (300), and they fill those places in that order.
    Utility::sortY({all[1], all[3], all[4]}, *container);
    std::vector<std::string> names;
    for (const auto& child : container->children()) names.push_back(child->name());
    EXPECT_EQ(names, (std::vector<std::string>{"c0", "c3", "c2", "c4", "c1", "c5"}));
}

TEST(DisplayUtilities, QuarterTurns) {
    std::vector<std::vector<int>> rows{{1, 2, 3}, {4, 5, 6}};
    // Two rows of three become three rows of two. Clockwise, the first new row is the old first
    // column read upwards, 4 then 1; the reverse turn starts with the last column, 3 then 6.
    EXPECT_EQ(Utility::around2dArray(rows), (std::vector<std::vector<int>>{{4, 1}, {5, 2}, {6, 3}}));
    EXPECT_EQ(Utility::around2dArrayReverse(rows), (std::vector<std::vector<int>>{{3, 6}, {2, 5}, {1, 4}}));
    EXPECT_EQ(rows, (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_TRUE(Utility::around2dArray({}).empty());
}

TEST(DisplayUtilities, SlicingCutsTilesRowByRow) {
    auto picture = std::make_shared<rt::BitmapData>(40, 20, true, 0);
    // The filled area is exactly the lower right quarter. Tiles of 20 by 10 are numbered along a
    // row first, so it must be tile 3, while tile 0 stays transparent.
    picture->fillRect({20, 10, 20, 10}, 0xFFFF0000);
    auto tiles = Utility::bitmapSlicer(picture, 2, 2);
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[1]->x(), 20);
    EXPECT_EQ(tiles[2]->y(), 10);
    EXPECT_TRUE(tiles[3]->smoothing());
    EXPECT_EQ(tiles[3]->bitmapData()->getPixel32(5, 5), 0xFFFF0000u);
    EXPECT_EQ(tiles[0]->bitmapData()->getPixel32(5, 5), 0u);
    EXPECT_EQ(tiles[0]->bitmapData()->width(), 20);

    auto drawn = std::make_shared<rt::Sprite>();
    drawn->graphics().beginFill(0x0000FF);
    drawn->graphics().drawRect(0, 0, 100, 100);
    // The two fours give 4 * 4 = 16 tiles. The last one still lies inside the drawn square, so it
    // has to be blue.
    auto cut = Utility::mcSlicer(*drawn, 8, 8, 4, 4);
    ASSERT_EQ(cut.size(), 16u);
    EXPECT_EQ(cut[15]->bitmapData()->getPixel(1, 1), 0x0000FFu);
}

TEST(DisplayUtilities, ListsAndGeometry) {
    std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> shuffled = Utility::shuffle(list);
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, list);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::map<int, int> firsts;
    // Each of the eight values should come first at some time. The chance that one is absent from
    // 400 fair shuffles is far below one in a billion, so the test does not fail by luck.
    for (int i = 0; i < 400; ++i) ++firsts[Utility::shuffle(list).front()];
    EXPECT_EQ(firsts.size(), 8u);

    EXPECT_EQ(Utility::_abs2pt(3, -4.5), 7.5);
    EXPECT_EQ(Utility::_absXY({0, 0}, {3, 4}), 5);
    // Commas group the whole part only, and decimals stay as they are, without rounding or
    // exponent notation.
    EXPECT_EQ(Utility::numberFormat_precise(1234567.25), "1,234,567.25");
    EXPECT_EQ(Utility::numberFormat_precise(0.5), "0.5");
    EXPECT_EQ(Utility::numberFormat_precise(0.0001), "0.0001");
    EXPECT_EQ(Utility::numberFormat_precise(-1234.5), "-1,234.5");
    EXPECT_EQ(Utility::numberFormat_precise(42), "42");
    StoreValue data = StoreValue::list({StoreValue::list({1, "a"})});
    StoreValue copy = Utility::clone(data);
    // Changing the copy must not reach the original, so the clone cannot share its list with it.
    copy.set(0, 2);
    EXPECT_EQ(data[0], StoreValue::list({1, "a"}));
    std::array<int, 3> fixed{3, 2, 1};
    EXPECT_EQ(Utility::toArray(fixed), (std::vector<int>{3, 2, 1}));
}
