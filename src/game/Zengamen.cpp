/*
 * Runs a full-screen ad panel from loading to closing. create builds the panel off screen, wires
 * the close button and prepares the web view; _start then brings the panel to the front, starts
 * the page and arms a one-shot timer. The page answers through _complete or _error, and if neither
 * has come when the timer fires, the panel closes itself. stat carries the outcome between these
 * paths: 2 after _complete, 9 after a failure. Each outcome is passed on to the ad manager.
 */
#include "Zengamen.h"

#include "Main.h"
#include "common/AdZengamen.h"
#include "platform/DisplayArea.h"
#include "platform/Services.h"
#include "runtime/Cast.h"
#include "runtime/Sprite.h"
#include "runtime/library/Library.h"
#include "system/ads/AdManager.h"
#include "system/input/MyClickManager.h"

namespace {

// The display size by the start-up rule: the stage widened or heightened to the screen's shape,
// except on Windows.
platform::DisplayArea displayOf(const Main& root) {
    if (root.isWindows()) return {};
    return platform::DisplayArea::forScreen(root.services().device.screenWidth, root.services().device.screenHeight);
}

void stopClip(const std::shared_ptr<rt::DisplayObject>& clip, bool playing) {
    if (auto mc = rt::as<rt::MovieClip>(clip)) playing ? mc->play() : mc->stop();
}

}  // namespace

std::shared_ptr<Zengamen> Zengamen::create(Main& root, AdManager& adManager, const std::string& domain, int appID,
                                           const std::string& vNo, int kind) {
    // The constructor does not make adZengamen, and _start, _error and the stop methods use it
    // unchecked, so a usable panel has to come from create.
    auto panel = std::make_shared<Zengamen>(rt::Library::shared().timeline("Zengamen"), root, adManager);
    panel->domain = domain;
    panel->appID = appID;
    panel->vNo = vNo;
    if (auto frame = rt::as<rt::MovieClip>(panel->ad_waku_)) frame->gotoAndStop(kind == 0 || kind == 1 ? 1 : 2);
    // A shared pointer captured by the handler would keep the panel alive as long as the click
    // manager held it, and the destructor that removes the handler could not run.
    std::weak_ptr<Zengamen> weak = panel;
    if (root.myClickManager && panel->close_btn_)
        root.myClickManager->addEventListenerDown(panel->close_btn_.get(), [weak](rt::Event&) {
            if (auto self = weak.lock()) self->call_zengamen_stop(0);
        });
    // domain goes in unchanged at the front, so it must already carry its scheme.
    const std::string url = domain + "/app_cm/300x250_disp_ver2.php?app_id=" + std::to_string(appID) +
                            "&d_h=" + std::to_string(panel->displaynHeight) +
                            "&d_w=" + std::to_string(panel->displayWidth) + "&v_no=" + vNo +
                            "&airVer=" + std::to_string(adManager.airVer);
    panel->adZengamen = std::make_unique<AdZengamen>(root, *panel, url);
    // Multiplying before the integer division keeps the scale: a displayWidth of 768 gives 300 *
    // 768 / 640 = 360.
    panel->adZengamen->pageWidth = 300 * panel->displayWidth / 640;
    return panel;
}

Zengamen::Zengamen(std::shared_ptr<const rt::TimelineDef> timeline, Main& root, AdManager& adManager)
    : MovieClip(std::move(timeline)), root_(root), adManager_(adManager) {
    // Named after its class, so that the driver and the display tree can point at it.
    setName("Zengamen");
    const platform::DisplayArea display = displayOf(root);
    displayWidth = display.width;
    displaynHeight = display.height;
    // A child missing from the art stays null, which is why later uses of these four are guarded.
    haikei_ = getChildByName("haikei");
    ad_waku_ = getChildByName("ad_waku");
    loading_ = getChildByName("loading");
    if (auto frame = rt::as<rt::DisplayObjectContainer>(ad_waku_)) close_btn_ = frame->getChildByName("close_btn");
    if (ad_waku_) ad_waku_->setVisible(false);
    stopClip(loading_, false);
    park();
    timer = root.services().timers.create(GIVE_UP_MS, 1);
}

Zengamen::~Zengamen() {
    cancelTimer();
    if (root_.myClickManager && close_btn_) root_.myClickManager->removeEventListener(close_btn_.get());
}

void Zengamen::park() {
    setX(-3000);
    setY(-3000);
}

void Zengamen::cancelTimer() {
    // The listeners go as well as the countdown, because the callback holds a bare this and _start
    // registers a new one each time.
    timer->stop();
    timer->removeAllListeners();
    timerFlg = 0;
}

bool Zengamen::shown() const { return adZengamen && adZengamen->StartFlg == 1; }

void Zengamen::_start() {
    adZengamen->_set(PAGE_X, PAGE_Y, PAGE_W, PAGE_H);
    setVisible(true);
    if (ad_waku_) ad_waku_->setVisible(false);
    if (loading_) loading_->setVisible(true);
    stopClip(loading_, true);
    auto root = root_.root();
    // A panel already under the root is not added twice; the index change then lifts it above its
    // siblings in either case.
    if (parent() != root.get()) root->addChild(std::static_pointer_cast<Zengamen>(shared_from_this()));
    root->setChildIndex(this, root->numChildren() - 1);
    // After a failure the panel gets no further: it is not moved to the origin, and neither the
    // page nor the timer starts.
    if (stat == 9) return;
    setX(0);
    setY(0);
    adZengamen->_start();
    cancelTimer();
    timer->onComplete([this] {
        if (stat == 2 || stat == 9) return;
        cancelTimer();
        try {
            call_zengamen_stop(0);
        } catch (const std::exception&) {
            // If closing throws, the panel is marked failed and taken down without another call to
            // the ad manager.
            stat = 9;
            _remove();
        }
    });
    timer->start();
    timerFlg = 1;
}

void Zengamen::_complete() {
    if (ad_waku_) ad_waku_->setVisible(true);
    cancelTimer();
    if (loading_) loading_->setVisible(false);
    stopClip(loading_, false);
    stat = 2;
    setX(0);
    setY(0);
    adManager_.call_zengamen_ok();
}

void Zengamen::_error() {
    // The panel is only parked here, not taken off the display list, and the ad manager hears of
    // the failure once the web view is released.
    stat = 9;
    cancelTimer();
    park();
    adZengamen->_stop();
    adManager_.call_zengamen_ng();
}

void Zengamen::call_zengamen_stop(int code) {
    // The close button's handler stays registered, unlike in _remove, so the panel can be started
    // again. The ad manager is told last, when the panel is already hidden and its web view
    // released.
    if (parent()) parent()->removeChild(this);
    setVisible(false);
    park();
    stopClip(loading_, false);
    adZengamen->_stop();
    adZengamen->compFlg = 0;
    adManager_.call_zengamen_stop(code);
}

void Zengamen::set_alpha(double alpha) {
    if (haikei_) haikei_->setAlpha(alpha);
}

void Zengamen::_remove() {
    // Only create registers this handler, so after _remove the close button no longer responds.
    if (root_.myClickManager && close_btn_) root_.myClickManager->removeEventListener(close_btn_.get());
    cancelTimer();
    if (parent()) parent()->removeChild(this);
    adZengamen->_stop();
}

void Zengamen::_chudan() { adZengamen->_chudan(); }
void Zengamen::_onActive() { adZengamen->_onActive(); }
