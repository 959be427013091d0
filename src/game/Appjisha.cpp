/*
 * Builds and drives a full-screen wall that shows a web page through AdAppJisha. create makes the
 * wall from its library timeline, fits it to the display, composes the page address and leaves the
 * wall parked off screen at -3000, -3000 as a child of the root. _start brings it to the front and
 * starts the page, whose outcome is kept in stat by _complete and _error. call_stop parks it again
 * and reports to the ad manager, while _remove takes it off the display tree.
 */
#include "Appjisha.h"

#include <algorithm>

#include "Main.h"
#include "common/AdAppJisha.h"
#include "platform/DisplayArea.h"
#include "platform/Services.h"
#include "runtime/Cast.h"
#include "runtime/Sprite.h"
#include "runtime/library/Library.h"
#include "system/ads/AdManager.h"
#include "system/input/MyClickManager.h"

namespace {

// Does nothing if the holder is missing, is not a container, or there is no picture, so each of
// the three pictures is optional.
void fill(const std::shared_ptr<rt::DisplayObject>& holder, std::shared_ptr<rt::DisplayObject> picture) {
    auto container = rt::as<rt::DisplayObjectContainer>(holder);
    if (container && picture) container->addChild(std::move(picture));
}

}  // namespace

std::shared_ptr<Appjisha> Appjisha::create(Main& root, AdManager& adManager, const std::string& domain, int appID,
                                           const std::string& vNo, int, std::shared_ptr<rt::DisplayObject> background,
                                           std::shared_ptr<rt::DisplayObject> closeButton,
                                           std::shared_ptr<rt::DisplayObject> title) {
    auto wall = std::make_shared<Appjisha>(rt::Library::shared().timeline("Appjisha"), root, adManager);
    fill(wall->haikei_, std::move(background));
    fill(wall->close_btn_, std::move(closeButton));
    fill(wall->moji_, std::move(title));
    // The layout is drawn for 640 by 1120, and these are half the surplus on each axis. A display
    // 1280 high gives up = 80, so the button, title and page area rise by 80. A width of 768 gives
    // side = 64, moving the button right and the other two left by 64.
    const double up = (wall->displaynHeight - 1120) / 2.0, side = (wall->displayWidth - 640) / 2.0;
    if (wall->close_btn_) {
        wall->close_btn_->setY(wall->close_btn_->y() - up);
        wall->close_btn_->setX(wall->close_btn_->x() + side);
    }
    for (auto* moved : {wall->moji_.get(), wall->in_.get()}) {
        if (!moved) continue;
        moved->setY(moved->y() - up);
        moved->setX(moved->x() - side);
    }
    if (wall->in_) {
        wall->in_->setWidth(wall->displayWidth - 20);
        wall->in_->setHeight(wall->displaynHeight - 120);
    }
    // The width sent is a fixed 620, matching pageWidth below, while the height follows the
    // display: 1280 gives 1160.
    wall->adUrl = domain + "/prof/index_ver3.php?app_id=" + std::to_string(appID) + "&v_no=" + vNo +
                  "&width=" + std::to_string(640 - 20) + "&height=" + std::to_string(wall->displaynHeight - 120) +
                  "&airVer=" + std::to_string(adManager.airVer);
    wall->adZengamen = std::make_unique<AdAppJisha>(root, *wall, wall->adUrl);
    wall->adZengamen->pageWidth = 640 - 20;
    // The listener holds only a weak pointer, so the click manager does not keep the wall alive
    // and a late press on a destroyed wall does nothing.
    std::weak_ptr<Appjisha> weak = wall;
    if (root.myClickManager && wall->close_btn_)
        root.myClickManager->addEventListenerDown(wall->close_btn_.get(), [weak](rt::Event&) {
            if (auto self = weak.lock()) self->call_stop(0);
        });
    wall->setX(-3000);
    wall->setY(-3000);
    root.root()->addChild(wall);
    if (wall->in_) wall->adZengamen->_set(*wall->in_, root.root()->y());
    return wall;
}

Appjisha::Appjisha(std::shared_ptr<const rt::TimelineDef> timeline, Main& root, AdManager& adManager)
    : MovieClip(std::move(timeline)), root_(root), adManager_(adManager) {
    // Named after its class, so that the driver and the display tree can point at it.
    setName("Appjisha");
    const platform::DisplayArea display =
        root.isWindows()
            ? platform::DisplayArea{}
            : platform::DisplayArea::forScreen(root.services().device.screenWidth, root.services().device.screenHeight);
    // The cap bounds everything create derives from the height, such as the shift of the parts and
    // the height in the address.
    displayWidth = display.width;
    displaynHeight = std::min(display.height, MAX_DISPLAY_HEIGHT);
    in_ = getChildByName("_in");
    close_btn_ = getChildByName("close_btn");
    haikei_ = getChildByName("haikei");
    moji_ = getChildByName("moji");
    loading_ = getChildByName("loading");
    if (loading_) loading_->setVisible(false);
}

Appjisha::~Appjisha() {
    // The listener is registered under the button's raw pointer, so it has to go while close_btn_
    // still holds the button.
    if (root_.myClickManager && close_btn_) root_.myClickManager->removeEventListener(close_btn_.get());
}

// Being on the display tree proves nothing, since a parked wall stays there; the page's own flag
// decides.
bool Appjisha::shown() const { return adZengamen && adZengamen->StartFlg == 1; }

void Appjisha::_start() {
    auto root = root_.root();
    // After _remove the wall has no parent and must be added again. shared_from_this needs a
    // shared_ptr owner, which create provides.
    if (parent() != root.get()) root->addChild(std::static_pointer_cast<Appjisha>(shared_from_this()));
    root->setChildIndex(this, root->numChildren() - 1);
    // Without a view an earlier success no longer counts, so stat falls back to 0 and the busy
    // indicator shows again.
    if (!adZengamen->view()) stat = 0;
    setX(0);
    setY(0);
    if (stat != 2 && loading_) loading_->setVisible(true);
    adZengamen->_start();
}

void Appjisha::_complete() {
    if (loading_) loading_->setVisible(false);
    stat = 2;
    setX(0);
    setY(0);
}

// Any value but 2 makes the next _start show the busy indicator again.
void Appjisha::_error() { stat = 9; }

void Appjisha::call_stop(int code) {
    setX(-3000);
    setY(-3000);
    adZengamen->_stop();
    adManager_.call_appJisha_stop(code);
}

void Appjisha::_remove() {
    if (root_.myClickManager && close_btn_) root_.myClickManager->removeEventListener(close_btn_.get());
    if (parent()) parent()->removeChild(this);
    adZengamen->_stop();
}

void Appjisha::_chudan() { adZengamen->_chudan(); }
void Appjisha::_onActive() { adZengamen->_onActive(); }
