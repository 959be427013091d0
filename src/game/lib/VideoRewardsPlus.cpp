/*
 * Chooses, plays and settles full-screen video ads from four networks behind one set of calls.
 * create starts the settings request, and the create functions then record percentages and zones
 * and hook up the networks' events. A play takes its candidate order from randGet, shows the first
 * network that ready accepts and keeps the caller's callback. The network's events later answer
 * through callBack and end the play through onAdFinished. playDotti, 0 for reward and 1 for
 * interstitial, links the steps: it selects the bag, the zone and what the event handlers count as
 * earned.
 */
#include "lib/VideoRewardsPlus.h"

#include <algorithm>
#include <charconv>

#include "Main.h"
#include "common/MyUtil.h"
#include "lib/VideoRewardID.h"
#include "platform/Services.h"
#include "platform/video/AdmobSdk.h"
#include "platform/video/MaioSdk.h"
#include "platform/video/NendVideo.h"
#include "platform/video/VungleSdk.h"
#include "system/scene/SceneAds.h"

namespace {

// The slot outlives the object, so after releaseInstance the next getInstance builds a fresh one,
// which needs create again.
std::unique_ptr<VideoRewardsPlus>& instance() {
    static std::unique_ptr<VideoRewardsPlus> one;
    return one;
}

// "30" -> 30, "12.9" -> 12, "" or "abc" -> 0.
int percentOf(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The common rules of a network's set-up, for one kind: a key gives the use flag, the
// percentage and the zone.
void record(const std::string& key, const std::string& zone, const std::string& per, int& use, int& percentage,
            std::string& zoneField) {
    // Without a key the percentage keeps its initial -1, which differs from 0: randGet drops a
    // network at -1 but keeps one at 0 as a fallback.
    if (key.empty()) return;
    use = 1;
    percentage = percentOf(per);
    zoneField = zone;
}

}  // namespace

VideoRewardsPlus* VideoRewardsPlus::getInstance() {
    if (!instance()) instance().reset(new VideoRewardsPlus());
    return instance().get();
}

void VideoRewardsPlus::releaseInstance() { instance().reset(); }

void VideoRewardsPlus::videoNGFukki() {
    if (videoNG) videoNG->_fukki();
}

VideoRewardsPlus::~VideoRewardsPlus() {
    // The timer's callback captures this, so it must not fire once the members are gone.
    if (admobTimer_) admobTimer_->stop();
    detachAll();
}

bool VideoRewardsPlus::create(Main& root, SceneAds& adManager) {
    // The pointers come before the settings request, because the create functions it leads to
    // dereference networks_ and root_.
    root_ = &root;
    adManager_ = &adManager;
    networks_ = &root.services().video;
    videoNG = std::make_unique<VideoRewardID>(*this, root);
    return isCreated();
}

bool VideoRewardsPlus::isCreated() const {
    return isVungleCreated || isMaioCreated || isNendCreated || isNendCreated_inter || isAdmobCreated;
}

bool VideoRewardsPlus::isAdAvailable() const {
    if (isTestMode || !networks_) return false;
    return (isMaioCreated && networks_->maio().canShow(maio_zone)) ||
           (isNendCreated && nendVideo && nendVideo->isLoaded()) ||
           (isVungleCreated && networks_->vungle().isAdAvailable()) ||
           (isAdmobCreated && networks_->admob().isRewardedReady());
}

bool VideoRewardsPlus::isAdAvailable_Inter() const {
    if (isTestMode || !networks_) return false;
    return (isMaioCreated && networks_->maio().canShow(maio_zone_inter)) ||
           (isNendCreated_inter && nendVideo_inter && nendVideo_inter->isLoaded()) ||
           (isVungleCreated && networks_->vungle().isAdAvailable()) ||
           (isAdmobCreated && networks_->admob().isInterstitialLoaded());
}

bool VideoRewardsPlus::playAd(std::function<void(bool)> onViewed) { return play(0, std::move(onViewed)); }
bool VideoRewardsPlus::playAd_Inter(std::function<void(bool)> onViewed) { return play(1, std::move(onViewed)); }

void VideoRewardsPlus::removeAllEventListener() {
    onAdViewedFunction = nullptr;
    onAdPlayableFunction = nullptr;
    onAdStartedFunction = nullptr;
    onAdCanceledFunction = nullptr;
}

std::array<int, VideoRewardsPlus::VIDEO_LENGTH + 1> VideoRewardsPlus::percentages(int kind) const {
    // The order must follow the Priority numbers, 1 Vungle, 2 maio, 3 nend, 4 AdMob, because
    // randSet and randGet use the index as the network number.
    if (kind == 0) return {0, priority_vungle_per, priority_maio_per, priority_nend_per, priority_admob_per};
    return {0, priority_vungle_per_inter, priority_maio_per_inter, priority_nend_per_inter, priority_admob_per_inter};
}

void VideoRewardsPlus::shuffle(std::vector<int>& list) {
    if (list.empty()) return;
    for (std::size_t i = 0; i < list.size(); ++i)
        std::swap(list[i], list[static_cast<std::size_t>(MyUtil::xGetRandom(0, static_cast<int>(list.size()) - 1))]);
}

void VideoRewardsPlus::randSet(std::vector<int>& bag, const std::array<int, VIDEO_LENGTH + 1>& per) {
    // One bag entry stands for 5 percent, rounded down: 50, 30, 20 and -1 give 10, 6, 4 and 0
    // entries. Entries are drawn without being put back, so the shares are exact over the 20 draws
    // that empty this bag.
    for (int n = 1; n <= VIDEO_LENGTH; ++n)
        for (int i = 0; i < per[n] / 5; ++i) bag.push_back(n);
    shuffle(bag);
}

std::vector<int> VideoRewardsPlus::normalRandGet(const std::array<int, VIDEO_LENGTH + 1>& per) {
    std::vector<int> order;
    // The fallback when no network has a bag entry. Only a percentage of exactly 0 qualifies,
    // since -1 marks a network without a key for this kind.
    for (int n = 1; n <= VIDEO_LENGTH; ++n)
        if (per[n] == 0) order.push_back(n);
    shuffle(order);
    return order;
}

std::vector<int> VideoRewardsPlus::randGet() {
    const auto per = percentages(playDotti);
    std::vector<int>& bag = playDotti == 0 ? isPlayPriority : isPlayPriority_inter;
    // A bag lasts over many plays and keeps the percentages it was filled with; changed ones count
    // from the next refill.
    if (bag.empty()) randSet(bag, per);
    if (bag.empty()) return normalRandGet(per);
    const int drawn = bag.back();
    bag.pop_back();
    std::vector<int> others;
    for (int n = 1; n <= VIDEO_LENGTH; ++n)
        if (n != drawn) others.push_back(n);
    // With percentages 50, 30, 20, -1 and maio drawn, Vungle is the heaviest of the others, nend
    // goes to rest and AdMob is dropped, so the order is 2, 1, 3. On a tie the lower number wins,
    // because the comparison is strict.
    int heaviest = 0;
    // The three indexes rely on VIDEO_LENGTH being 4. Equal percentages leave heaviest at 0, and
    // the others are then shuffled instead of favouring the lowest number.
    const bool allEqual = per[others[0]] == per[others[1]] && per[others[1]] == per[others[2]];
    for (int n : others)
        if (per[n] > 0 && !allEqual && (heaviest == 0 || per[n] > per[heaviest])) heaviest = n;
    std::vector<int> order{drawn};
    std::vector<int> rest;
    if (heaviest) order.push_back(heaviest);
    for (int n : others)
        if (n != heaviest && per[n] >= 0) rest.push_back(n);
    if (!heaviest) shuffle(rest);
    order.insert(order.end(), rest.begin(), rest.end());
    return order;
}

// Callers must have checked networks_ for null, as play does. A network whose set-up failed keeps
// its percentage and can still be drawn; its created flag turns it down here.
bool VideoRewardsPlus::ready(int network, int kind) const {
    switch (network) {
        case PriorityVungleNum:
            return isVungleCreated && networks_->vungle().isAdAvailable();
        case PriorityMaioNum:
            return isMaioCreated && networks_->maio().canShow(kind == 0 ? maio_zone : maio_zone_inter);
        case PriorityNendNum:
            return kind == 0 ? isNendCreated && nendVideo && nendVideo->isLoaded()
                             : isNendCreated_inter && nendVideo_inter && nendVideo_inter->isLoaded();
        case PriorityAdmobNum:
            return isAdmobCreated &&
                   (kind == 0 ? networks_->admob().isRewardedReady() : networks_->admob().isInterstitialLoaded());
        default:
            return false;
    }
}

bool VideoRewardsPlus::play(int kind, std::function<void(bool)> onViewed) {
    playDotti = kind;
    if (_isVideoPlaying || isTestMode || !networks_) return false;
    // Drawing from a filled bag uses up an entry even if no network turns out to be ready. In that
    // case play returns false and onViewed is not called.
    for (int network : randGet()) {
        if (!ready(network, kind)) continue;
        _isVideoPlaying = true;
        _isVideoFinished = false;
        onAdViewedFunction = std::move(onViewed);
        isComplete = false;
        show(network);
        adManager_->_videoStart();
        return true;
    }
    return false;
}

void VideoRewardsPlus::show(int network) {
    switch (network) {
        case PriorityVungleNum:
            networks_->vungle().playAd(true);
            break;
        case PriorityMaioNum: {
            // The flag collects the result until the ad closes. A finish sets it by whether the ad
            // was skipped, and a click after that still turns it true; an interstitial leaves it
            // false.
            isMaioEndView = false;
            platform::MaioListener listener;
            listener.onFinishedAd = [this](const std::string&, int, bool skipped, const std::string&) {
                if (playDotti == 0) isMaioEndView = !skipped;
            };
            listener.onClickedAd = [this](const std::string&) {
                if (playDotti == 0) isMaioEndView = true;
            };
            listener.onClosedAd = [this](const std::string&) {
                callBack(std::exchange(isMaioEndView, false));
                onAdFinished();
            };
            networks_->maio().setListener(std::move(listener));
            networks_->maio().show(playDotti == 0 ? maio_zone : maio_zone_inter);
            break;
        }
        case PriorityNendNum:
            isNendEndView = false;
            if (playDotti == 0)
                nendVideo->showAd();
            else
                nendVideo_inter->showAd();
            break;
        case PriorityAdmobNum:
            isAdmobEndView = false;
            if (playDotti == 0)
                networks_->admob().showRewarded();
            else
                networks_->admob().showInterstitial();
            break;
    }
}

void VideoRewardsPlus::callBack(bool earned) {
    // Emptying the member before the call lets one play answer at most once. The network handlers
    // call this before onAdFinished, so a new play requested inside the callback is refused while
    // _isVideoPlaying is still true.
    auto fn = std::move(onAdViewedFunction);
    onAdViewedFunction = nullptr;
    if (fn) fn(earned);
}

void VideoRewardsPlus::onAdFinished() {
    _isVideoFinished = true;
    _isVideoPlaying = false;
    if (adManager_) adManager_->_videoEnd();
}

void VideoRewardsPlus::onVungleViewed(double watched, double length) {
    if (isComplete) return;
    isComplete = true;
    // More than 80 percent must be watched: 25 of 30 seconds passes, 24 of 30 does not. The length
    // test also keeps a zero length out of the division.
    callBack(length > 0 && watched / length > 0.8);
}

void VideoRewardsPlus::onVungleFinished(bool clicked) {
    // A click earns a reward play when no viewed report came before it; isComplete then makes a
    // late viewed report do nothing.
    if (clicked && !isComplete) {
        callBack(playDotti == 0);
        isComplete = true;
    }
    onAdFinished();
}

void VideoRewardsPlus::onNendClosed() {
    callBack(std::exchange(isNendEndView, false));
    if (nendVideo) nendVideo->loadAd();
    onAdFinished();
}

void VideoRewardsPlus::onAdmobClosed() {
    callBack(std::exchange(isAdmobEndView, false));
    if (playDotti == 0)
        networks_->admob().requestRewarded(admob_zone);
    else
        networks_->admob().requestInterstitial();
    onAdFinished();
}

void VideoRewardsPlus::createVungle(Keys key, Keys zone, Keys per, Keys keyInter, Keys zoneInter, Keys perInter) {
    if (isVungleCreated || (key.empty() && keyInter.empty())) return;
    record(key, zone, per, vungle_use, priority_vungle_per, vungle_zone);
    record(keyInter, zoneInter, perInter, vungle_use_inter, priority_vungle_per_inter, vungle_zone_inter);
    try {
        platform::VungleSdk& sdk = networks_->vungle();
        sdk.init(key.empty() ? keyInter : key);
        listeners_.push_back(sdk.playable.add([this] {
            if (onAdPlayableFunction) onAdPlayableFunction();
        }));
        listeners_.push_back(sdk.started.add([this] {
            if (onAdStartedFunction) onAdStartedFunction();
        }));
        // Kept out of listeners_ because _all_event_cancel removes this handler without touching
        // the other Vungle ones.
        vungleFinished_ = sdk.finished.add([this](bool clicked) { onVungleFinished(clicked); });
        listeners_.push_back(sdk.viewed.add([this](double w, double l) { onVungleViewed(w, l); }));
        isVungleCreated = true;
    } catch (const std::exception&) {
        isVungleCreated = false;
    }
}

void VideoRewardsPlus::createMaio(Keys key, Keys zone, Keys per, Keys keyInter, Keys, Keys) {
    // maio serves no interstitials: its interstitial key is ignored.
    if (isMaioCreated || (key.empty() && keyInter.empty())) return;
    // Only the reward percentage is recorded. While priority_maio_per_inter keeps its initial -1,
    // randGet gives maio no place in an interstitial order.
    record(key, zone, per, maio_use, priority_maio_per, maio_zone);
    try {
        if (!key.empty()) networks_->maio().start(key);
        isMaioCreated = true;
    } catch (const std::exception&) {
        isMaioCreated = false;
        maio_use = maio_use_inter = 0;
    }
}

void VideoRewardsPlus::createNend(Keys key, Keys zone, Keys per, Keys keyInter, Keys zoneInter, Keys perInter) {
    if (isNendCreated || (key.empty() && keyInter.empty())) return;
    record(key, zone, per, nend_use, priority_nend_per, nend_zone);
    record(keyInter, zoneInter, perInter, nend_use_inter, priority_nend_per_inter, nend_zone_inter);
    if (key.empty()) return;
    try {
        nendVideo = std::make_unique<platform::NendVideo>(*networks_, zone, key);
        nendVideo->loadAd();
        nendVideo->completed.add([this] {
            if (playDotti == 0) isNendEndView = true;
        });
        nendClosed_ = nendVideo->closed.add([this] { onNendClosed(); });
        isNendCreated = true;
        nend_use = 1;
    } catch (const std::exception&) {
        nendVideo = nullptr;
        isNendCreated = false;
        nend_use = 0;
    }
}

void VideoRewardsPlus::createAdmob(Keys key, Keys zone, Keys per, Keys keyInter, Keys zoneInter, Keys perInter) {
    if (isAdmobCreated || (key.empty() && keyInter.empty())) return;
    record(key, zone, per, admob_use, priority_admob_per, admob_zone);
    record(keyInter, zoneInter, perInter, admob_use_inter, priority_admob_per_inter, admob_zone_inter);
    // The parameters are references that may be gone when the timer fires, so setUpAdmob works
    // from these copies.
    admobRewardsBannerKey = key;
    admobInterBannerKey = keyInter;
    // isAdmobCreated stays false until setUpAdmob runs 4 seconds later, so ready passes AdMob over
    // until then.
    admobTimer_ = root_->services().timers.create(ADMOB_SETUP_DELAY_MS, 1);
    admobTimer_->onComplete([this] { setUpAdmob(); });
    admobTimer_->start();
}

void VideoRewardsPlus::setUpAdmob() {
    try {
        platform::AdmobSdk& sdk = networks_->admob();
        sdk.initialize(admobRewardsBannerKey.empty() ? admobInterBannerKey : admobRewardsBannerKey);
        listeners_.push_back(sdk.closed.add([this] { onAdmobClosed(); }));
        // A delivered reward and leaving the application both count as earned in a reward play,
        // hence one handler for both events.
        auto earned = [this] {
            if (playDotti == 0) isAdmobEndView = true;
        };
        listeners_.push_back(sdk.rewardDelivered.add(earned));
        listeners_.push_back(sdk.leftApplication.add(earned));
        listeners_.push_back(sdk.failed.add([](const std::string&) {}));
        // requestInterstitial takes no unit, so the unit must be set before it.
        sdk.setInterstitialUnit(admob_zone_inter);
        sdk.requestInterstitial();
        sdk.requestRewarded(admob_zone);
        isAdmobCreated = true;
    } catch (const std::exception&) {
        isAdmobCreated = false;
        admob_use = admob_use_inter = 0;
    }
}

void VideoRewardsPlus::_all_event_cancel() {
    if (!networks_) return;
    if (vungle_use == 1 && isVungleCreated && vungleFinished_) networks_->vungle().finished.remove(vungleFinished_);
    if (nend_use == 1 && isNendCreated && nendVideo && nendClosed_) nendVideo->closed.remove(nendClosed_);
    if ((maio_use == 1 || maio_use_inter == 1) && isMaioCreated) networks_->maio().removeListener();
    if ((admob_use == 1 || admob_use_inter == 1) && isAdmobCreated) networks_->admob().release();
}

void VideoRewardsPlus::detachAll() {
    // networks_ is null if create never ran, and then nothing was attached. nend has no step here
    // because its event lists belong to a player this object owns.
    if (!networks_) return;
    networks_->maio().removeListener();
    platform::VungleSdk& vungle = networks_->vungle();
    vungle.finished.remove(vungleFinished_);
    platform::AdmobSdk& admob = networks_->admob();
    for (platform::ListenerId id : listeners_) {
        // listeners_ does not record which event an id came from, so each id is offered to the
        // lists in turn until a remove returns true and the || chain stops.
        vungle.playable.remove(id) || vungle.started.remove(id) || vungle.viewed.remove(id) ||
            admob.closed.remove(id) || admob.rewardDelivered.remove(id) || admob.leftApplication.remove(id) ||
            admob.failed.remove(id);
    }
    listeners_.clear();
}
