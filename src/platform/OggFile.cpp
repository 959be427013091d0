#include "platform/OggFile.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <stop_token>

#include "platform/PcmSource.h"

namespace platform {

namespace {

// OggVorbis_File with its cleanup; open() reports whether the file is an OGG Vorbis stream.
// Its parts point at each other, so it stays where it was made.
class VorbisReader {
public:
    VorbisReader() = default;
    VorbisReader(const VorbisReader&) = delete;
    VorbisReader& operator=(const VorbisReader&) = delete;
    bool open(const std::filesystem::path& path) {
        opened_ = ov_fopen(path.c_str(), &file_) == 0;
        return opened_;
    }
    ~VorbisReader() {
        if (opened_) ov_clear(&file_);
    }
    OggVorbis_File* get() { return &file_; }

private:
    OggVorbis_File file_{};
    bool opened_ = false;
};

std::size_t resampledFrames(std::size_t inFrames, int fromRate, int toRate) {
    if (fromRate == toRate) return inFrames;
    return static_cast<std::size_t>(std::llround(static_cast<double>(inFrames) * toRate / fromRate));
}

// Output frame i of linear resampling: between input frames a and a + 1 (the last input frame
// stands for those past the end).
void interpolate(const float* in, std::size_t inFrames, std::size_t i, double step, float* out) {
    double at = static_cast<double>(i) * step;
    auto a = static_cast<std::size_t>(at);
    std::size_t b = a + 1 < inFrames ? a + 1 : a;
    if (a >= inFrames) a = b = inFrames - 1;
    auto t = static_cast<float>(at - static_cast<double>(a));
    for (int c = 0; c < 2; ++c) out[c] = in[a * 2 + c] * (1 - t) + in[b * 2 + c] * t;
}

// A file opened for decoding, with what is needed to size its output.
struct OpenedOgg {
    std::unique_ptr<VorbisReader> reader = std::make_unique<VorbisReader>();
    int channels = 0;
    int sourceRate = 0;
    std::size_t sourceFrames = 0;
};

std::optional<OpenedOgg> openOgg(const std::filesystem::path& path) {
    OpenedOgg ogg;
    if (!ogg.reader->open(path)) return std::nullopt;
    vorbis_info* info = ov_info(ogg.reader->get(), -1);
    ogg_int64_t total = ov_pcm_total(ogg.reader->get(), -1);
    if (!info || info->channels < 1 || info->rate <= 0 || total < 0) return std::nullopt;
    ogg.channels = info->channels;
    ogg.sourceRate = static_cast<int>(info->rate);
    ogg.sourceFrames = static_cast<std::size_t>(total);
    return ogg;
}

// Decodes into `target` piece by piece, publishing as it goes, until the end, a broken stream
// (what came before it is kept) or a request to stop.
void decodeInto(OpenedOgg& ogg, PcmSource& target, std::stop_token stop) {
    const bool resampling = ogg.sourceRate != target.rate();
    const double step = static_cast<double>(ogg.sourceRate) / target.rate();
    std::vector<float> source;  // every input frame so far, when resampling
    std::size_t written = 0;
    float* out = target.storage();
    const std::size_t room = target.capacity();
    while (!stop.stop_requested()) {
        float** pcm = nullptr;
        int section = 0;
        long frames = ov_read_float(ogg.reader->get(), &pcm, 4096, &section);
        if (frames == 0) break;
        if (frames == OV_HOLE) continue;  // a gap in the stream: carry on after it
        if (frames < 0) break;
        for (long i = 0; i < frames; ++i) {
            float left = pcm[0][i];
            float right = ogg.channels > 1 ? pcm[1][i] : left;
            if (resampling) {
                source.push_back(left);
                source.push_back(right);
            } else if (written < room) {
                out[written * 2] = left;
                out[written * 2 + 1] = right;
                ++written;
            }
        }
        if (resampling) {
            // Only the frames whose two neighbours have both arrived.
            std::size_t inFrames = source.size() / 2;
            while (written < room && static_cast<std::size_t>(static_cast<double>(written) * step) + 1 < inFrames) {
                interpolate(source.data(), inFrames, written, step, out + written * 2);
                ++written;
            }
        }
        target.publish(written);
    }
    if (resampling && !source.empty()) {
        std::size_t inFrames = source.size() / 2;
        std::size_t total = std::min(room, resampledFrames(inFrames, ogg.sourceRate, target.rate()));
        for (; written < total; ++written) interpolate(source.data(), inFrames, written, step, out + written * 2);
    }
    target.finish(written);
}

std::shared_ptr<PcmSource> sourceFor(const OpenedOgg& ogg, int rate) {
    return std::make_shared<PcmSource>(rate, resampledFrames(ogg.sourceFrames, ogg.sourceRate, rate));
}

}  // namespace

std::vector<float> resampleStereo(const std::vector<float>& samples, int fromRate, int toRate) {
    if (fromRate == toRate || fromRate <= 0 || toRate <= 0) return samples;
    std::size_t inFrames = samples.size() / 2;
    if (inFrames == 0) return {};
    std::size_t outFrames = resampledFrames(inFrames, fromRate, toRate);
    std::vector<float> out(outFrames * 2);
    double step = static_cast<double>(fromRate) / toRate;
    for (std::size_t i = 0; i < outFrames; ++i) interpolate(samples.data(), inFrames, i, step, out.data() + i * 2);
    return out;
}

std::optional<PcmBuffer> decodeOgg(const std::filesystem::path& path, int rate) {
    std::optional<OpenedOgg> ogg = openOgg(path);
    if (!ogg) return std::nullopt;
    std::shared_ptr<PcmSource> source = sourceFor(*ogg, rate);
    decodeInto(*ogg, *source, {});
    PcmBuffer buffer;
    buffer.rate = rate;
    buffer.samples.assign(source->samples(), source->samples() + source->frames() * 2);
    return buffer;
}

std::shared_ptr<PcmSource> streamOgg(const std::filesystem::path& path, int rate) {
    std::optional<OpenedOgg> ogg = openOgg(path);
    if (!ogg) return nullptr;
    std::shared_ptr<PcmSource> source = sourceFor(*ogg, rate);
    // The thread is joined by the source before it goes, so the plain pointer stays good.
    PcmSource* target = source.get();
    source->adoptProducer(std::jthread([ogg = std::move(*ogg), target](std::stop_token stop) mutable {
        decodeInto(ogg, *target, stop);
    }));
    return source;
}

std::optional<double> oggLengthMs(const std::filesystem::path& path) {
    VorbisReader reader;
    if (!reader.open(path)) return std::nullopt;
    double seconds = ov_time_total(reader.get(), -1);
    if (seconds < 0) return std::nullopt;
    return seconds * 1000.0;
}

}  // namespace platform
