#include "system/sound/MySound.h"

#include <algorithm>
#include <cmath>

#include "platform/Audio.h"

MySound::MySound(platform::Audio& audio, std::filesystem::path file, std::string namae_, std::string soundClass,
                 double startTime_, int loops_, double defVol_, bool createNow)
    : namae(std::move(namae_)),
      SoundClass(std::move(soundClass)),
      startTime(startTime_),
      loops(std::max(1, loops_)),
      defVol(defVol_),
      audio_(audio),
      file_(std::move(file)) {
    if (createNow) createSound();
}

MySound::~MySound() { dropChannel(); }

bool MySound::createSound() {
    if (sound) return true;
    sound = audio_.load(file_);
    if (!sound) return false;
    int len = static_cast<int>((sound->lengthMs() - startTime) / TICK_MS);
    soundLen = std::max(0, len);
    // The points outlive the decoded sound, so a sound made again keeps its envelope.
    volumeArr.assign(static_cast<std::size_t>(soundLen) + 1, -1.0);
    rebuildEnvelope();
    return true;
}

double MySound::lengthMs() const { return sound ? sound->lengthMs() : 0; }

double MySound::channelVolume() const { return soundChannel ? soundChannel->volume() : 0; }

void MySound::applyVolume(double vol) {
    if (soundChannel) soundChannel->setVolume(vol);
}

void MySound::dropChannel() {
    if (!soundChannel) return;
    // A forgotten channel plays out its present pass and no more.
    soundChannel->clearNextPass();
    soundChannel->onEnd({});
    soundChannel.reset();
}

void MySound::stopChannel() {
    if (soundChannel) soundChannel->stop();
    dropChannel();
}

double MySound::startVolume(double fadeInMs) {
    if (!rePlayFlg) nowPos = 0;
    if (offFlg) return 0;
    if (namiFlg) return envelopeVolume(nowPos);
    if (fadeInMs > 0) {
        fadeLen = static_cast<int>(fadeInMs / TICK_MS);
        // A fade shorter than one tick has no steps: it is simply the registered volume.
        if (fadeLen <= 0) return defVol;
        fadeFlg = FADE_IN;
        fadeCnt = 0;
        fadeArray.assign(static_cast<std::size_t>(fadeLen) + 1, 0.0);
        for (int i = 0; i <= fadeLen; ++i) fadeArray[i] = std::min(defVol, defVol / fadeLen * i);
        return 0;
    }
    if (fadeFlg != FADE_NONE && fadeCnt >= 0 && fadeCnt < static_cast<int>(fadeArray.size())) return fadeArray[fadeCnt];
    return defVol;
}

void MySound::_play(double fadeInMs) {
    if (!createSound()) return;
    stopChannel();
    double vol = startVolume(fadeInMs);
    double from = (rePlayFlg && chudan_position >= 0) ? chudan_position : startTime;
    // Repetition is ours: the platform plays one pass at a time.
    soundChannel = audio_.play(sound, from, vol);
    rePlayFlg = 0;
    if (!soundChannel) {
        playFlg = 0;  // every channel of the device is busy
        return;
    }
    platform::Channel* pass = soundChannel.get();
    soundChannel->onEnd([this, pass] {
        if (pass == soundChannel.get()) onPassEnd();
    });
    queueFollowingPass();
    playFlg = 1;
}

void MySound::queueFollowingPass() {
    // The channel goes on into the next pass by itself, so a loop has no gap.
    if (loop_cnt + 1 < loops) soundChannel->queueNextPass(startTime);
}

void MySound::_playFromStart(double fadeInMs) {
    loop_cnt = 0;
    chudanFlg = 0;
    rePlayFlg = 0;
    fadeFlg = FADE_NONE;
    fadeCnt = 0;
    _play(fadeInMs);
}

void MySound::onPassEnd() {
    ++loop_cnt;
    if (loop_cnt >= loops) {
        playFlg = 0;
        // The report runs on the finished channel; keep it alive until we are done with it.
        std::shared_ptr<platform::Channel> finished = std::move(soundChannel);
        return;
    }
    if (!soundChannel->playing()) {
        _play();
        return;
    }
    // The channel is already in the pass it had queued: it starts as a fresh pass would.
    applyVolume(startVolume(0));
    queueFollowingPass();
}

void MySound::_stop() {
    playFlg = 0;
    chudanFlg = 0;
    loop_cnt = 0;
    fadeFlg = FADE_NONE;
    fadeCnt = 0;
    sound.reset();
    if (soundChannel) chudan_position = static_cast<int>(soundChannel->positionMs());
    stopChannel();
}

void MySound::_chudan() {
    if (!playFlg) return;
    // A paused sound carries on as it was: its fade and the passes it has already played.
    int keptFade = fadeFlg;
    int keptStep = fadeCnt;
    int keptPasses = loop_cnt;
    _stop();
    chudanFlg = 1;
    fadeFlg = keptFade;
    fadeCnt = keptStep;
    loop_cnt = keptPasses;
}

void MySound::_rePlay() {
    if (!chudanFlg) return;
    chudanFlg = 0;
    if (chudan_position >= 0) rePlayFlg = 1;
    _play();
}

void MySound::_stop_fade(double msec) {
    fadeLen = static_cast<int>(msec / TICK_MS);
    if (!soundChannel || fadeLen <= 0) {
        _stop();
        return;
    }
    fadeFlg = FADE_OUT;
    fadeCnt = 0;
    fadeVol = channelVolume();
    fadeArray.assign(static_cast<std::size_t>(fadeLen) + 1, 0.0);
    for (int i = 0; i <= fadeLen; ++i) fadeArray[i] = std::max(0.0, fadeVol - fadeVol / fadeLen * i);
}

bool MySound::needsStep(bool withFades) const {
    if (!playFlg || !soundChannel) return false;
    return loopFlg || (withFades && fadeFlg != FADE_NONE);
}

bool MySound::stepVolume() {
    if (!soundChannel) return false;
    int tick = static_cast<int>(std::ceil(soundChannel->positionMs() / TICK_MS));
    if (tick == nowPos) return false;
    // Muted sounds still move on, so an envelope or a fade is where it should be when unmuted
    // and a fade-out still ends on time.
    nowPos = tick;
    double target;
    if (fadeFlg == FADE_OUT) {
        if (++fadeCnt >= fadeLen) return true;
        target = fadeArray[fadeCnt];
    } else if (fadeFlg == FADE_IN) {
        if (++fadeCnt >= fadeLen) {
            fadeFlg = FADE_NONE;
            target = defVol;
        } else {
            target = fadeArray[fadeCnt];
        }
    } else {
        target = envelopeVolume(nowPos);
    }
    if (offFlg) target = 0;
    if (target != channelVolume()) applyVolume(target);
    return false;
}

void MySound::volOff() {
    offFlg = 1;
    if (playFlg) applyVolume(0);
}

void MySound::volOn() {
    offFlg = 0;
    if (!playFlg) return;
    if (namiFlg) {
        applyVolume(envelopeVolume(nowPos));
    } else if (fadeFlg != FADE_NONE && fadeCnt < static_cast<int>(fadeArray.size())) {
        applyVolume(fadeArray[fadeCnt]);
    } else {
        applyVolume(defVol);
    }
}

// ---------------------------------------------------------------- envelope

double MySound::envelopeVolume(int tick) const {
    if (posArr.empty() || volumeArr.empty()) return defVol;
    tick = std::clamp(tick, 0, static_cast<int>(volumeArr.size()) - 1);
    double v = volumeArr[tick];
    if (v >= 0) return v;
    // Outside the points the envelope stays at its first or last point.
    return tick < posArr.front() ? volumeArr[posArr.front()] : volumeArr[posArr.back()];
}

void MySound::startVol(double vol) { setEnvelopePoint(0, vol); }

void MySound::endVol(double vol) {
    if (!createSound()) return;
    setEnvelopePoint(soundLen, vol);
}

void MySound::insertVol(double ms, double vol) {
    if (!createSound()) return;
    int tick = static_cast<int>(std::max(ms, static_cast<double>(TICK_MS)) / TICK_MS);
    setEnvelopePoint(std::min(tick, soundLen), vol);
}

void MySound::setEnvelopePoint(int tick, double vol) {
    if (!createSound()) return;
    vol = std::max(0.0, vol);
    namiFlg = 1;
    auto at = std::lower_bound(posArr.begin(), posArr.end(), tick);
    std::size_t index = static_cast<std::size_t>(at - posArr.begin());
    if (at == posArr.end() || *at != tick) {
        posArr.insert(at, tick);
        pointVol_.insert(pointVol_.begin() + static_cast<std::ptrdiff_t>(index), vol);
    } else {
        pointVol_[index] = vol;
    }
    rebuildEnvelope();
}

void MySound::rebuildEnvelope() {
    if (volumeArr.empty()) return;
    std::fill(volumeArr.begin(), volumeArr.end(), -1.0);
    for (std::size_t p = 0; p < posArr.size(); ++p) {
        if (posArr[p] <= soundLen) volumeArr[posArr[p]] = pointVol_[p];
    }
    for (std::size_t p = 0; p + 1 < posArr.size(); ++p) {
        int a = posArr[p];
        int b = std::min(posArr[p + 1], soundLen);
        if (b <= a) continue;
        for (int t = a; t <= b; ++t) {
            double v = pointVol_[p] + (pointVol_[p + 1] - pointVol_[p]) * (t - a) / (b - a);
            volumeArr[t] = std::max(0.0, v);
        }
    }
    loopFlg = (posArr.size() > 2 || volumeArr.front() != volumeArr.back()) ? 1 : 0;
}

void MySound::reset() {
    clearEnvelope();
    playFlg = 0;
    chudanFlg = 0;
    rePlayFlg = 0;
    sound.reset();
    dropChannel();
}

void MySound::clear() {
    _stop();
    clearEnvelope();
}

void MySound::clearEnvelope() {
    namiFlg = 0;
    loopFlg = 0;
    posArr.clear();
    pointVol_.clear();
    std::fill(volumeArr.begin(), volumeArr.end(), -1.0);
}
