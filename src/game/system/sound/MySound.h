#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Audio;
class Channel;
class Sound;
}  // namespace platform

// One registered sound: a library sound played in passes, paused at its position and resumed,
// muted with its registry, faded, and shaped by an envelope on a 100-millisecond grid.
// The decoded sound is made on demand and dropped at every stop, to keep memory low.
class MySound {
public:
    // `file` is where the library sound `soundClass` lives. A pass count below 1 becomes 1; with
    // `createNow` the sound is decoded at once instead of at its first play.
    MySound(platform::Audio& audio, std::filesystem::path file, std::string namae, std::string soundClass,
            double startTime, int loops, double defVol, bool createNow);
    ~MySound();
    MySound(const MySound&) = delete;
    MySound& operator=(const MySound&) = delete;

    // Length of one envelope tick.
    static constexpr int TICK_MS = 100;

    // One pass, from the start offset, or from the recorded position when resuming; fadeInMs > 0
    // fades in from silence. Passes after the first follow on their own, queued on the channel so
    // that they join without a gap; each pass's end is still counted.
    void _play(double fadeInMs = 0);
    // A fresh play: the passes are counted again from the first and any pause mark is forgotten.
    void _playFromStart(double fadeInMs = 0);
    // Stops and forgets: the position is recorded, the decoded sound dropped.
    void _stop();
    // Suspend: a sounding pass stops at its position and is marked paused.
    void _chudan();
    // Resumes a paused sound where it stopped.
    void _rePlay();
    // Fades the channel's present volume down to 0 over msec; the engine stops it at the end.
    void _stop_fade(double msec);

    // Envelope points: the start, the end, or a time in milliseconds.
    void startVol(double vol);
    void endVol(double vol);
    void insertVol(double ms, double vol);
    // Forgets the envelope, the play and pause marks, the decoded sound and the channel (a pass
    // that is sounding carries on unheeded).
    void reset();
    // Stops and forgets the decoded sound and the envelope values.
    void clear();

    void volOff();
    void volOn();

    // The engine's per-frame step: applies the envelope and the fades once the playback tick moves.
    // Gives true when a fade-out has reached its end and the sound should now be stopped.
    bool stepVolume();
    // Whether the per-frame step has anything to do for this sound (music also steps for fades).
    bool needsStep(bool withFades) const;

    // The envelope volume at a tick; ticks no pair of points covers take the nearest point's value.
    double envelopeVolume(int tick) const;
    // Present volume of the channel, 0 without one.
    double channelVolume() const;
    double lengthMs() const;

    std::string namae;
    std::string SoundClass;
    std::shared_ptr<platform::Sound> sound;
    std::shared_ptr<platform::Channel> soundChannel;
    double startTime = 0;
    int loops = 1;
    int loop_cnt = 0;
    double defVol = 1;
    int playFlg = 0;
    int chudanFlg = 0;
    int chudan_position = -1;
    int rePlayFlg = 0;
    int offFlg = 0;
    int soundLen = 0;
    int nowPos = 0;
    int namiFlg = 0;
    int loopFlg = 0;
    std::vector<double> volumeArr;
    std::vector<int> posArr;
    int fadeFlg = 0;  // FADE_NONE, FADE_OUT or FADE_IN
    int fadeLen = 0;
    int fadeCnt = 0;
    double fadeVol = 0;
    std::vector<double> fadeArray;

    static constexpr int FADE_NONE = 0;
    static constexpr int FADE_OUT = 1;
    static constexpr int FADE_IN = 2;

private:
    // Decodes the library sound if it is not held; false when it cannot be read.
    bool createSound();
    void setEnvelopePoint(int tick, double vol);
    void rebuildEnvelope();
    void clearEnvelope();
    double startVolume(double fadeInMs);
    void onPassEnd();
    // Asks the channel for the next pass when there is one to play after the present.
    void queueFollowingPass();
    // Forgets the channel (its end is no longer reported to us); stopChannel silences it first.
    void dropChannel();
    void stopChannel();
    void applyVolume(double vol);

    platform::Audio& audio_;
    std::filesystem::path file_;
    std::vector<double> pointVol_;  // the volume set at each tick of posArr
};
