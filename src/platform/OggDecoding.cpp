/*
 * Decodes a Vorbis file piece by piece into a PcmSource, converting to stereo and to the output
 * rate on the way. open() must succeed before makeTarget(), which sizes the target from the rates
 * and frame total it stored, and step() is then called until it returns false. The reader's
 * position, the count of frames written and, when resampling, the input so far carry over between
 * steps.
 */
#include "platform/OggDecoding.h"

#include <vorbis/vorbisfile.h>

#include <cmath>

#include "platform/OggFile.h"
#include "platform/PcmSource.h"

namespace platform {

struct OggDecoding::Reader {
    OggVorbis_File file{};
    bool opened = false;
    ~Reader() {
        if (opened) ov_clear(&file);
    }
};

OggDecoding::OggDecoding() : reader_(std::make_unique<Reader>()) {}

OggDecoding::~OggDecoding() = default;

bool OggDecoding::open(const std::filesystem::path& path, int rate) {
    reader_->opened = ov_fopen(path.c_str(), &reader_->file) == 0;
    if (!reader_->opened || rate <= 0) return false;
    vorbis_info* info = ov_info(&reader_->file, -1);
    ogg_int64_t total = ov_pcm_total(&reader_->file, -1);
    // The total is negative when the length cannot be told, as for an unseekable stream, and the
    // target could not be sized then.
    if (!info || info->channels < 1 || info->rate <= 0 || total < 0) return false;
    channels_ = info->channels;
    sourceRate_ = static_cast<int>(info->rate);
    sourceFrames_ = static_cast<std::size_t>(total);
    rate_ = rate;
    return true;
}

std::shared_ptr<PcmSource> OggDecoding::makeTarget() const {
    return std::make_shared<PcmSource>(rate_, resampledFrames(sourceFrames_, sourceRate_, rate_));
}

bool OggDecoding::step(PcmSource& target) {
    const bool resampling = sourceRate_ != rate_;
    const double step = static_cast<double>(sourceRate_) / rate_;
    float* out = target.storage();
    const std::size_t room = target.capacity();
    long frames = 0;
    float** pcm = nullptr;
    do {
        int section = 0;
        frames = ov_read_float(&reader_->file, &pcm, 4096, &section);
    } while (frames == OV_HOLE);  // a gap in the stream: carry on after it
    if (frames <= 0) {
        // The end, or a broken stream: what came before it is kept.
        if (resampling && !source_.empty()) {
            std::size_t inFrames = source_.size() / 2;
            std::size_t total = std::min(room, resampledFrames(inFrames, sourceRate_, rate_));
            // No further neighbour will arrive, so the tail held back by earlier steps is written
            // now, with interpolateStereo() repeating the last input frame.
            for (; written_ < total; ++written_)
                interpolateStereo(source_.data(), inFrames, written_, step, out + written_ * 2);
        }
        target.finish(written_);
        return false;
    }
    for (long i = 0; i < frames; ++i) {
        float left = pcm[0][i];
        float right = channels_ > 1 ? pcm[1][i] : left;
        if (resampling) {
            source_.push_back(left);
            source_.push_back(right);
        } else if (written_ < room) {
            out[written_ * 2] = left;
            out[written_ * 2 + 1] = right;
            ++written_;
        }
    }
    if (resampling) {
        // Only the frames whose two neighbours have both arrived.
        std::size_t inFrames = source_.size() / 2;
        // From 22050 to 44100 Hz step is 0.5: with 4 input frames, output frames 0 to 5 are
        // written, and frame 6, at position 3, waits for input frame 4.
        while (written_ < room && static_cast<std::size_t>(static_cast<double>(written_) * step) + 1 < inFrames) {
            interpolateStereo(source_.data(), inFrames, written_, step, out + written_ * 2);
            ++written_;
        }
    }
    target.publish(written_);
    return true;
}

}  // namespace platform
