#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class PcmSource;  // decoded samples, only the real mixer has them

// One decoded (or, without a sound device, measured) OGG file. Its samples may still be arriving
// from a decoder thread while it plays. Hold the shared pointer while the sound is wanted;
// dropping it releases the memory (and stops the decoding) once no channel still plays it.
class Sound {
public:
    Sound(std::string path, double lengthMs, std::shared_ptr<const PcmSource> pcm)
        : path_(std::move(path)), lengthMs_(lengthMs), pcm_(std::move(pcm)) {}

    const std::string& path() const { return path_; }
    double lengthMs() const { return lengthMs_; }
    const std::shared_ptr<const PcmSource>& pcm() const { return pcm_; }

private:
    std::string path_;
    double lengthMs_;
    std::shared_ptr<const PcmSource> pcm_;
};

// One pass of a sound being played. The game keeps the shared pointer for as long as it wants
// to read the position or change the volume.
class Channel {
public:
    static constexpr double kMaxVolume = 2.5;

    virtual ~Channel() = default;

    // Milliseconds from the start of the sound (the start offset included). Frozen once stopped
    // or ended; at the end it is the sound's length.
    virtual double positionMs() const = 0;
    virtual double volume() const = 0;
    // Clamped to 0 .. 2.5; above 1 the samples are amplified and clipped.
    virtual void setVolume(double volume) = 0;
    // Silences the pass at once; no end-of-pass report follows.
    virtual void stop() = 0;
    // True until stopped or the pass has played to its end.
    virtual bool playing() const = 0;
    // Once the present pass has played to its end, the channel goes straight on with one more
    // pass from startMs, with not a sample between them; the end of the finished pass is still
    // reported. A later call replaces the request; stop() drops it.
    virtual void queueNextPass(double startMs) = 0;
    // Drops a queued pass: the present one is the last.
    virtual void clearNextPass() = 0;

    // Called on the frame thread at the platform-report step of a tick, once for every pass that
    // has played to its end since the last. Replaces an earlier callback; an empty function
    // removes it.
    virtual void onEnd(std::function<void()> fn) = 0;
};

// Sound output: the real mixer over one SDL audio device, or the silent backend whose positions
// advance with the clock (headless runs and machines without sound).
class Audio {
public:
    virtual ~Audio() = default;

    // Loads an OGG Vorbis file; null when it cannot be read. The real mixer decodes it on a thread
    // of its own, so this returns at once; a pass that reaches what is not decoded yet waits there.
    virtual std::shared_ptr<Sound> load(const std::filesystem::path& path) = 0;
    double lengthMs(const Sound& sound) const { return sound.lengthMs(); }

    // Plays one pass from startMs (clamped to 0; at or past the end the pass ends at once) at a
    // volume of 0 .. 2.5. Null when every channel is in use.
    virtual std::shared_ptr<Channel> play(const std::shared_ptr<Sound>& sound, double startMs, double volume) = 0;

    // Delivers the end-of-pass reports that are due (the platform calls this at step 2 of a tick).
    virtual void deliverReports() = 0;

    // Channels playing right now.
    virtual int activeChannels() const = 0;
    static constexpr int kChannels = 32;
};

}  // namespace platform
