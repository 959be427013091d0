// Reading library files: every malformed entry is reported with its file, symbol, field and
// line, and leaves the well-formed symbols of the same file usable.

#include <gtest/gtest.h>

#include "AssetTestFolder.h"
#include "runtime/library/Library.h"

namespace {

using kabemi_test::AssetTestFolder;

// Feeds the library loader small YAML files written into a fresh temporary folder and checks what
// it keeps and what it complains about. Two tables drive two parameterised tests: a BadEntry body
// is put after a good symbol and has to give exactly one problem, while an ActionEntry is put on
// frame 1 and has to come back as one parsed action. The plain tests at the end deal with whole
// files and folders. Each test loads into a Library of its own, so problems cannot carry over from
// one case to the next.
struct BadEntry {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* title;
    // Indented by at least two spaces, so that it nests below the "Bad:" line the test writes.
    const char* yaml;  // the body of symbol Bad
    // The path to the fault inside the symbol. List indexes count from 0 and frames from 1:
    // actions.1[0] is the first action of frame 1. Empty when the symbol's whole body is wrong.
    const char* field;
    const char* message;  // a part of the message
};

// gtest finds this through the argument's namespace; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const BadEntry& c, std::ostream* os) { *os << c.title; }

class MalformedEntry : public ::testing::TestWithParam<BadEntry> {};

TEST_P(MalformedEntry, IsReportedByFileSymbolAndField) {
    AssetTestFolder folder;
    folder.writeLibrary("broken.yaml", std::string("Good:\n  children:\n    - shape: {rect: [0, 0, 10, 10], fill: \"#112233\"}\n"
                                                   "Bad:\n") + GetParam().yaml);
    rt::Library library;
    // False says that something was reported, not that nothing was loaded: Good is still expected
    // below.
    EXPECT_FALSE(library.loadFolder(folder.library(), folder.art()));
    // One fault, one problem: a follow-on complaint about the same entry fails here. It is an
    // ASSERT because p refers to the first element.
    ASSERT_EQ(library.problems().size(), 1u) << library.problems()[0].describe();
    const auto& p = library.problems()[0];
    EXPECT_EQ(p.file, "broken.yaml");
    EXPECT_EQ(p.symbol, "Bad");
    // The field path is compared whole, the message only by a part, so its other wording can
    // change without touching the table.
    EXPECT_EQ(p.field, GetParam().field);
    EXPECT_NE(p.message.find(GetParam().message), std::string::npos) << p.message;
    // Lines are counted from the top of the file, not from the top of the symbol; anything below 4
    // would point into Good.
    EXPECT_GE(p.line, 4);
    EXPECT_NE(p.describe().find("broken.yaml:" + std::to_string(p.line) + ": symbol Bad"), std::string::npos) << p.describe();
    EXPECT_TRUE(library.has("Good"));
    // A symbol with a fault is left out whole, even when a single child or action in it is wrong.
    EXPECT_FALSE(library.has("Bad"));
}

// Some rows turn on a detail. In UnquotedColour the # after a space starts a YAML comment, so fill
// is left without a value and the message advises quotes. LabelOutside puts a label on frame 9 of
// 4, hence "outside 1..4". ContinueNothing has a key without a symbol, which would carry on an
// earlier instance, but it is the first key. The word hide is an action by itself, so beside stop
// it makes two actions, whereas beside hitArea it is an option that takes true or false.
INSTANTIATE_TEST_SUITE_P(
    Entries, MalformedEntry,
    ::testing::Values(
        BadEntry{"FramesNotANumber", "  frames: many\n", "frames", "expected a number"},
        BadEntry{"NoFrames", "  frames: 0\n", "frames", "at least 1 frame"},
        BadEntry{"UnknownSymbolField", "  frame: 3\n", "frame", "not a known field"},
        BadEntry{"LabelOutside", "  frames: 4\n  labels: {open: 9}\n", "labels.open", "outside 1..4"},
        BadEntry{"UnquotedColour", "  children:\n    - shape:\n        rect: [0, 0, 1, 1]\n        fill: #ff0000\n",
                 "children[0].shape.fill", "quote colours"},
        BadEntry{"BadColour", "  children:\n    - shape: {rect: [0, 0, 1, 1], fill: \"#ff00\"}\n",
                 "children[0].shape.fill", "expected a colour"},
        BadEntry{"RectNeedsFour", "  children:\n    - shape: {rect: [0, 0, 1], fill: \"#ff0000\"}\n",
                 "children[0].shape.rect", "[x, y, width, height]"},
        BadEntry{"TwoOutlines",
                 "  children:\n    - shape: {rect: [0, 0, 1, 1], circle: [0, 0, 1], fill: \"#ff0000\"}\n",
                 "children[0].shape", "exactly one of"},
        BadEntry{"NoPaint", "  children:\n    - shape: {rect: [0, 0, 1, 1]}\n", "children[0].shape",
                 "a fill or a stroke"},
        BadEntry{"BadPath", "  children:\n    - shape: {path: \"M 0 0 L 5\", fill: \"#ff0000\"}\n",
                 "children[0].shape.path", "L needs x y"},
        BadEntry{"OneStopGradient",
                 "  children:\n    - shape: {rect: [0, 0, 1, 1], fill: {linear: {from: [0, 0], to: [1, 0]}, stops: "
                 "[[0, \"#000000\"]]}}\n",
                 "children[0].shape.fill.stops", "at least two stops"},
        BadEntry{"TwoContents", "  children:\n    - {symbol: Good, text: {text: x}}\n", "children[0]", "one of symbol"},
        BadEntry{"ChildWithoutContent", "  children:\n    - {name: lonely, x: 3}\n", "children[0]", "places one of"},
        BadEntry{"TextBadAlign", "  children:\n    - text: {text: x, align: middle}\n", "children[0].text.align",
                 "left, center, right"},
        BadEntry{"TextBadKey", "  children:\n    - text: {text: x, colour: \"#000000\"}\n", "children[0].text.colour",
                 "not a known field"},
        BadEntry{"AlphaOutOfRange", "  children:\n    - {symbol: Good, alpha: 2}\n", "children[0].alpha",
                 "between 0 and 1"},
        BadEntry{
            "KeyframesOutOfOrder",
            "  frames: 5\n  layers:\n    - keys:\n        - {frame: 3, symbol: Good}\n        - {frame: 2, x: 1}\n",
            "layers[0].keys[1].frame", "frame order"},
        BadEntry{"KeyframeBeyondEnd", "  frames: 5\n  layers:\n    - keys:\n        - {frame: 6, symbol: Good}\n",
                 "layers[0].keys[0].frame", "outside 1..5"},
        BadEntry{"ContinueNothing", "  frames: 5\n  layers:\n    - keys:\n        - {frame: 1, x: 3}\n",
                 "layers[0].keys[0]", "no instance before it"},
        BadEntry{"BadEase", "  frames: 5\n  layers:\n    - keys:\n        - {frame: 1, symbol: Good, tween: 300}\n",
                 "layers[0].keys[0].tween", "between -100"},
        BadEntry{"UnknownAction", "  actions:\n    1: [jump]\n", "actions.1[0]", "not a frame action"},
        BadEntry{"GotoWithoutValue", "  actions:\n    1: [gotoAndPlay]\n", "actions.1[0]", "needs a value"},
        BadEntry{"ActionFrameOutside", "  frames: 2\n  actions:\n    3: [stop]\n", "actions.3", "within 1..2"},
        BadEntry{"TwoActionsInOne", "  actions:\n    1: [{stop: a, play: b}]\n", "actions.1[0]",
                 "one frame action to an entry"},
        BadEntry{"HideBesideAnotherAction", "  actions:\n    1: [{stop: a, hide: b}]\n", "actions.1[0]",
                 "one frame action to an entry; found stop and hide"},
        BadEntry{"OnlyATarget", "  actions:\n    1: [{target: a}]\n", "actions.1[0]", "target only says which child"},
        BadEntry{"EmptyAction", "  actions:\n    1: [{}]\n", "actions.1[0]", "expected a frame action"},
        BadEntry{"HideWithATarget", "  actions:\n    1: [{hide: a, target: b}]\n", "actions.1[0].target",
                 "the value of hide names its child already"},
        BadEntry{"HitAreaHideNotAYesOrNo", "  actions:\n    1: [{hitArea: a, hide: maybe}]\n", "actions.1[0].hide",
                 "true or false"},
        BadEntry{"SymbolNotAMapping", "  - 1\n  - 2\n", "", "expected a mapping"}),
    [](const auto& info) { return std::string(info.param.title); });

struct ActionEntry {
    const char* title;
    const char* yaml;  // one entry of a frame's action list
    // The action the entry must be read as; for hitArea entries this is SetHitArea even when hide
    // is written too.
    rt::FrameAction::Kind kind;
    // The child the action is for; empty when the entry names none, as in the bare word hide.
    const char* target;
    // The option of hitArea, not the action: it is true when hitArea leaves it out, and stays
    // false for the Hide and Show actions.
    bool hide;
};

void PrintTo(const ActionEntry& c, std::ostream* os) { *os << c.title; }

class WellFormedAction : public ::testing::TestWithParam<ActionEntry> {};

TEST_P(WellFormedAction, IsReadAsWritten) {
    AssetTestFolder folder;
    // The entry goes between the brackets of frame 1's list, giving for example "1: [{show:
    // child}]", so both a bare word and a mapping fit.
    folder.writeLibrary("clip.yaml", std::string("Clip:\n  actions:\n    1: [") + GetParam().yaml + "]\n");
    rt::Library library;
    ASSERT_TRUE(library.loadFolder(folder.library(), folder.art())) << library.problems()[0].describe();
    const auto& actions = library.timeline("Clip")->actions;
    // Actions are keyed by frame number, starting at 1. Both sizes are asserted before the element
    // is read, since at(1) throws on a missing frame and [0] needs an entry.
    ASSERT_EQ(actions.count(1), 1u);
    ASSERT_EQ(actions.at(1).size(), 1u);
    const rt::FrameAction& a = actions.at(1)[0];
    EXPECT_EQ(a.kind, GetParam().kind);
    EXPECT_EQ(a.target, GetParam().target);
    EXPECT_EQ(a.hide, GetParam().hide);
}

// The three hitArea rows cover the default, an explicit false, and false written before hitArea:
// the order of keys in the mapping must not decide which one is the action.
INSTANTIATE_TEST_SUITE_P(
    Actions, WellFormedAction,
    ::testing::Values(
        ActionEntry{"HideTheClip", "hide", rt::FrameAction::Kind::Hide, "", false},
        ActionEntry{"HideAChild", "{hide: child}", rt::FrameAction::Kind::Hide, "child", false},
        ActionEntry{"ShowAChild", "{show: child}", rt::FrameAction::Kind::Show, "child", false},
        ActionEntry{"HitAreaHidden", "{hitArea: dummy}", rt::FrameAction::Kind::SetHitArea, "dummy", true},
        ActionEntry{"HitAreaShown", "{hitArea: dummy, hide: false}", rt::FrameAction::Kind::SetHitArea, "dummy", false},
        ActionEntry{"HideOptionFirst", "{hide: false, hitArea: dummy}", rt::FrameAction::Kind::SetHitArea, "dummy",
                    false}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(LibraryFiles, FileThatIsNotYamlIsReportedAndOthersLoad) {
    AssetTestFolder folder;
    folder.writeLibrary("a.yaml", "Fine:\n  frames: 2\n");
    // The bracket is never closed, so the YAML parser itself fails and no symbol can be read from
    // the file.
    folder.writeLibrary("b.yaml", "Broken: [unclosed\n");
    // This one is valid YAML, but its top level is a list where symbol names are expected, so it
    // fails at a later step than b.yaml.
    folder.writeLibrary("c.yaml", "- just\n- a list\n");
    // Must be skipped for its extension: read as a library it would add a third problem.
    folder.writeLibrary("notes.txt", "not a library file");
    rt::Library library;
    EXPECT_FALSE(library.loadFolder(folder.library(), folder.art()));
    ASSERT_EQ(library.problems().size(), 2u);
    // The order of the problems is relied on here: files are taken by name, b before c.
    EXPECT_EQ(library.problems()[0].file, "b.yaml");
    EXPECT_NE(library.problems()[0].message.find("not valid YAML"), std::string::npos);
    EXPECT_EQ(library.problems()[1].file, "c.yaml");
    EXPECT_EQ(library.symbolNames(), std::vector<std::string>{"Fine"});
}

TEST(LibraryFiles, SymbolDefinedTwiceKeepsTheFirst) {
    AssetTestFolder folder;
    folder.writeLibrary("a.yaml", "Twice:\n  frames: 2\n");
    folder.writeLibrary("b.yaml", "Twice:\n  frames: 7\n");
    rt::Library library;
    // The result is not looked at; the problem list and the surviving definition tell what
    // happened.
    library.loadFolder(folder.library(), folder.art());
    ASSERT_EQ(library.problems().size(), 1u);
    // The later file gets the blame and the message names the earlier one, so both places can be
    // found.
    EXPECT_EQ(library.problems()[0].file, "b.yaml");
    EXPECT_NE(library.problems()[0].message.find("first in a.yaml"), std::string::npos);
    // 2 comes from a.yaml; 7 would mean that the second definition had replaced the first.
    EXPECT_EQ(library.definition("Twice")->frames, 2);
}

TEST(LibraryFiles, MissingFolderIsAProblemNotACrash) {
    rt::Library library;
    EXPECT_FALSE(library.loadFolder("/nonexistent/kabemi/library", "/nonexistent/art"));
    EXPECT_EQ(library.problems().size(), 1u);
    // An unknown name gives null from create, but timeline still gives an object that can be read,
    // with a single frame.
    EXPECT_EQ(library.create("Anything"), nullptr);
    EXPECT_EQ(library.timeline("Anything")->totalFrames, 1);
}

}  // namespace
