/*
 * Keeps two registries of sounds by name, effects and music, and turns calls made by name into
 * calls on the MySound behind it. Adding a sound only creates its entry; unknown names are ignored
 * from then on. nowBGM holds the name of the current music and links starting, stopping, fading
 * and clearing. A listener on a hidden sprite runs sound_loop every frame, which moves fades and
 * envelopes on and ends music that has faded out. Playing and stopping are refused while the app
 * is suspended, but pausing is not.
 */
#include "system/sound/MySoundManager.h"

#include <algorithm>

#include "platform/Audio.h"
#include "runtime/Sprite.h"

namespace {
constexpr double kMaxRegisteredVolume = 2.5;
}

MySoundManager::MySoundManager(platform::Audio& audio, std::filesystem::path soundFolder,
                               std::function<bool()> suspended)
    : audio_(audio), soundFolder_(std::move(soundFolder)), suspended_(std::move(suspended)),
      ticker_(std::make_shared<rt::Sprite>()) {
    ticker_->setVisible(false);
    // The ticker lives and dies with the engine, so its listener may use the engine directly.
    ticker_->addEventListener(rt::EventType::EnterFrame, [this](rt::Event&) { sound_loop(); });
}

// The listener goes first, because it captures this engine. The sounds are stopped directly, since
// stopSEAll and stopBGM would do nothing while the app is suspended.
MySoundManager::~MySoundManager() {
    ticker_->removeAllEventListeners();
    for (Registry* registry : {&mySoundSEArr, &mySoundBGMArr}) {
        for (auto& [name, sound] : *registry) sound->_stop();
    }
}

// Without a callback the engine counts as never suspended.
bool MySoundManager::suspended() const { return suspended_ && suspended_(); }

// Looks up without operator[], which would insert a null entry that the loops over the registry
// would then dereference.
MySound* MySoundManager::find(const Registry& registry, const std::string& name) {
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second.get();
}

MySound* MySoundManager::se(const std::string& name) const { return find(mySoundSEArr, name); }
MySound* MySoundManager::bgm(const std::string& name) const { return find(mySoundBGMArr, name); }

void MySoundManager::eachUnlessSuspended(Registry& registry, void (MySound::*op)()) {
    if (suspended()) return;
    for (auto& [name, sound] : registry) (sound.get()->*op)();
}

// Has no suspended() check, so it still works once the app's suspend flag is set.
void MySoundManager::pauseAll(Registry& registry) {
    // Sounds paused by an earlier suspend keep their first position.
    for (auto& [name, sound] : registry) {
        if (sound->chudanFlg) continue;
        if (sound->playFlg) {
            sound->_chudan();
        } else {
            // A sound that is not playing has no position to resume, so it is stopped and gets no
            // pause mark.
            sound->_stop();
        }
    }
}

// ---------------------------------------------------------------- registration

void MySoundManager::add(Registry& registry, const std::string& name, const std::string& soundClass,
                         double startTime, int loops, double vol) {
    // The first registration wins. Replacing the entry would destroy a MySound whose pointer se()
    // or bgm() may have handed out.
    if (name.empty() || registry.count(name)) return;
    // Only the upper end is limited: 3.0 is registered as 2.5, while 0.8 stays 0.8.
    vol = std::min(vol, kMaxRegisteredVolume);
    registry[name] = std::make_unique<MySound>(audio_, soundFolder_ / (soundClass + ".ogg"), name, soundClass,
                                               startTime, loops, vol, false);
}

void MySoundManager::addSE(const std::string& name, const std::string& soundClass, double startTime, int loops,
                           double vol, bool /*createNow*/) {
    add(mySoundSEArr, name, soundClass, startTime, loops, vol);
}

void MySoundManager::addBGM(const std::string& name, const std::string& soundClass, double startTime, int loops,
                            double vol, bool /*createNow*/) {
    add(mySoundBGMArr, name, soundClass, startTime, loops, vol);
}

// ---------------------------------------------------------------- music

void MySoundManager::startBGM(const std::string& name, double fadeInMs) {
    if (suspended()) return;
    MySound* next = bgm(name);
    // Asking for the current music again does not restart it; nowBGM must change or be cleared
    // before the same name can start anew. An unknown name leaves the current music playing.
    if (!next || name == nowBGM) return;
    // The old music is found through nowBGM, so it has to be stopped before the name is
    // overwritten.
    if (MySound* current = bgm(nowBGM)) current->_stop();
    nowBGM = name;
    next->_playFromStart(fadeInMs);
}

void MySoundManager::playBGM(const std::string& name) { startBGM(name, 0); }

void MySoundManager::playFadeBGM(const std::string& name, double msec) { startBGM(name, msec); }

void MySoundManager::stopBGM() {
    if (suspended()) return;
    if (MySound* current = bgm(nowBGM)) current->_stop();
    nowBGM.clear();
}

void MySoundManager::stopFadeBGM(double msec) {
    if (suspended()) return;
    MySound* current = bgm(nowBGM);
    if (!current) return;
    // nowBGM stays set while the fade runs, so that sound_loop can recognise this music when the
    // fade ends.
    current->_stop_fade(msec);
    // Nothing to fade (no channel, or a fade shorter than a tick): it has stopped already.
    if (!current->soundChannel) nowBGM.clear();
}

void MySoundManager::rePlayBGM() {
    if (suspended()) return;
    // Only the current music resumes, although chudanBGM goes through the whole registry.
    if (MySound* current = bgm(nowBGM)) current->_rePlay();
}

void MySoundManager::chudanBGM() { pauseAll(mySoundBGMArr); }

// ---------------------------------------------------------------- effects

void MySoundManager::playSE(const std::string& name) {
    if (suspended()) return;
    if (MySound* sound = se(name)) sound->_playFromStart();
}

void MySoundManager::stopSE(const std::string& name) {
    if (suspended()) return;
    if (MySound* sound = se(name)) sound->_stop();
}

void MySoundManager::stopSEAll() { eachUnlessSuspended(mySoundSEArr, &MySound::_stop); }

void MySoundManager::chudanSEAll() { pauseAll(mySoundSEArr); }

void MySoundManager::rePlaySEAll() { eachUnlessSuspended(mySoundSEArr, &MySound::_rePlay); }

// ---------------------------------------------------------------- mute

void MySoundManager::volOffBGM() { eachUnlessSuspended(mySoundBGMArr, &MySound::volOff); }

void MySoundManager::volOffSE() { eachUnlessSuspended(mySoundSEArr, &MySound::volOff); }

void MySoundManager::volOnBGM() { eachUnlessSuspended(mySoundBGMArr, &MySound::volOn); }

void MySoundManager::volOnSE() { eachUnlessSuspended(mySoundSEArr, &MySound::volOn); }

void MySoundManager::no_play_del_all() {
    if (suspended()) return;
    for (Registry* registry : {&mySoundSEArr, &mySoundBGMArr}) {
        for (auto& [name, sound] : *registry) {
            if (!sound->playFlg) sound->_stop();
        }
    }
}

// ---------------------------------------------------------------- envelopes

void MySoundManager::startVolSE(const std::string& name, double vol) {
    // The setters for envelope points and the resets below also work while the app is suspended.
    if (MySound* sound = se(name)) sound->startVol(vol);
}

void MySoundManager::startVolBGM(const std::string& name, double vol) {
    if (MySound* sound = bgm(name)) sound->startVol(vol);
}

void MySoundManager::endVolSE(const std::string& name, double vol) {
    if (MySound* sound = se(name)) sound->endVol(vol);
}

void MySoundManager::endVolBGM(const std::string& name, double vol) {
    if (MySound* sound = bgm(name)) sound->endVol(vol);
}

void MySoundManager::insertVolSE(const std::string& name, double ms, double vol) {
    if (MySound* sound = se(name)) sound->insertVol(ms, vol);
}

void MySoundManager::insertVolBGM(const std::string& name, double ms, double vol) {
    if (MySound* sound = bgm(name)) sound->insertVol(ms, vol);
}

void MySoundManager::resetSE(const std::string& name) {
    if (MySound* sound = se(name)) sound->reset();
}

void MySoundManager::resetBGM(const std::string& name) {
    if (MySound* sound = bgm(name)) sound->reset();
}

// Shapes each pass as a rise, a level stretch and a fall. With a length of 10500, a start offset
// of 500 and msec 2000, the pass lasts 10000: volume 0 at the start, defVol from 2000 to 8000, and
// 0 at the end. The level stretch exists only if msec is less than half the pass.
void MySoundManager::setLoopFedeBGM(const std::string& name, double msec) {
    if (suspended()) return;
    MySound* sound = bgm(name);
    if (!sound) return;
    sound->startVol(0);
    if (!sound->namiFlg) return;  // the library sound cannot be read
    double length = sound->lengthMs() - sound->startTime;
    sound->insertVol(msec, sound->defVol);
    sound->insertVol(length - msec, sound->defVol);
    sound->endVol(0);
}

// ---------------------------------------------------------------- clearing

void MySoundManager::clearSE(const std::string& name) {
    if (MySound* sound = se(name)) sound->clear();
}

void MySoundManager::clearBGM(const std::string& name) {
    MySound* sound = bgm(name);
    if (!sound) return;
    if (name == nowBGM) {
        sound->_stop();
        // The name may be a reference to nowBGM itself, as when clearBGMAll calls, and is then
        // empty after this line. The sound must therefore be looked up beforehand.
        nowBGM.clear();
    }
    sound->clear();
}

void MySoundManager::clearSEAll() {
    for (auto& [name, sound] : mySoundSEArr) sound->clear();
}

void MySoundManager::clearBGMAll() {
    // Going through clearBGM empties nowBGM as well; otherwise startBGM would go on ignoring that
    // name.
    if (!nowBGM.empty()) clearBGM(nowBGM);
    for (auto& [name, sound] : mySoundBGMArr) sound->clear();
}

// ---------------------------------------------------------------- per frame

void MySoundManager::sound_loop() {
    // Fades and envelopes stand still during a suspend and carry on afterwards.
    if (suspended()) return;
    bool fadedOut = false;
    for (auto& [name, sound] : mySoundBGMArr) {
        if (!sound->needsStep(true) || !sound->stepVolume()) continue;
        if (name == nowBGM) {
            // Only noted here; stopBGM runs after the loops and clears nowBGM too. Music that is
            // no longer current is stopped on the spot, without touching nowBGM.
            fadedOut = true;
        } else {
            sound->_stop();
        }
    }
    for (auto& [name, sound] : mySoundSEArr) {
        // Effects are not stepped for fades alone, so the fade-out result is not used.
        if (sound->needsStep(false)) sound->stepVolume();
    }
    // The current music that has faded out stops being current.
    if (fadedOut) stopBGM();
}
