#include "ToolkitFixture.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::filesystem::path makeTempDir() {
    const char* base = std::getenv("KABEMI_TEST_TMP");
    std::filesystem::path root = base != nullptr ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "toolkit-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void drawRect(rt::Sprite& sprite, std::uint32_t rgb, double x, double y, double w, double h) {
    sprite.graphics().beginFill(rgb);
    sprite.graphics().drawRect(0, 0, w, h);
    sprite.graphics().endFill();
    sprite.setX(x);
    sprite.setY(y);
}

}  // namespace

ToolkitTest::ToolkitTest() : dir_(makeTempDir()) {
    platform_ = std::make_unique<platform::HeadlessPlatform>(platform::HeadlessOptions{.dataDir = dir_});
}

ToolkitTest::~ToolkitTest() {
    platform_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::shared_ptr<rt::Sprite> addBox(rt::DisplayObjectContainer& parent, double x, double y,
                                   double w, double h) {
    auto box = std::make_shared<rt::Sprite>();
    drawRect(*box, 0x808080, x, y, w, h);
    parent.addChild(box);
    return box;
}

std::shared_ptr<rt::MovieClip> addTwoFrameButton(rt::DisplayObjectContainer& parent, double x,
                                                 double y, double w, double h) {
    auto timeline = std::make_shared<rt::TimelineDef>();
    timeline->totalFrames = 2;
    rt::FrameAction stop;
    stop.kind = rt::FrameAction::Kind::Stop;
    timeline->actions[1].push_back(stop);
    auto button = std::make_shared<rt::MovieClip>(timeline);
    drawRect(*button, 0x3366CC, x, y, w, h);
    parent.addChild(button);
    return button;
}

double redOf(const rt::DisplayObject& obj) { return obj.colorTransform().redMultiplier; }
