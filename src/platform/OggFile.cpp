/*
 * Turns OGG Vorbis files into stereo float buffers through libvorbisfile. decodeOgg() reads the
 * stream block by block into interleaved pairs at the file's own rate, then has resampleStereo()
 * convert the whole at once, while oggLengthMs() only asks the library for the duration. Both
 * report a file that cannot be opened as an empty optional.
 */
#include "platform/OggFile.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace platform {

namespace {

// OggVorbis_File with its cleanup; open() reports whether the file is an OGG Vorbis stream.
class VorbisReader {
public:
    bool open(const std::filesystem::path& path) {
        opened_ = ov_fopen(path.c_str(), &file_) == 0;
        return opened_;
    }
    ~VorbisReader() {
        // Only a successful open leaves something to clear; ov_clear() closes the file as well.
        if (opened_) ov_clear(&file_);
    }
    OggVorbis_File* get() { return &file_; }

private:
    OggVorbis_File file_{};
    bool opened_ = false;
};

}  // namespace

// Each output frame blends the two input frames around its position. From 22050 to 44100, three
// frames become six and step is 0.5, so output frame 3 lies at 1.5: half of input 1, half of input
// 2. Equal or non-positive rates return the samples unchanged.
std::vector<float> resampleStereo(const std::vector<float>& samples, int fromRate, int toRate) {
    if (fromRate == toRate || fromRate <= 0 || toRate <= 0) return samples;
    std::size_t inFrames = samples.size() / 2;
    if (inFrames == 0) return {};
    auto outFrames = static_cast<std::size_t>(std::llround(static_cast<double>(inFrames) * toRate / fromRate));
    std::vector<float> out(outFrames * 2);
    double step = static_cast<double>(fromRate) / toRate;
    for (std::size_t i = 0; i < outFrames; ++i) {
        double at = static_cast<double>(i) * step;
        auto a = static_cast<std::size_t>(at);
        // The last input frame has no successor and is blended with itself: in the example above,
        // output frame 5 at 2.5 repeats input frame 2.
        std::size_t b = a + 1 < inFrames ? a + 1 : a;
        if (a >= inFrames) a = b = inFrames - 1;
        auto t = static_cast<float>(at - static_cast<double>(a));
        for (int c = 0; c < 2; ++c) out[i * 2 + c] = samples[a * 2 + c] * (1 - t) + samples[b * 2 + c] * t;
    }
    return out;
}

std::optional<PcmBuffer> decodeOgg(const std::filesystem::path& path, int rate) {
    VorbisReader reader;
    if (!reader.open(path)) return std::nullopt;
    vorbis_info* info = ov_info(reader.get(), -1);
    if (!info || info->channels < 1) return std::nullopt;
    int channels = info->channels;
    auto sourceRate = static_cast<int>(info->rate);

    std::vector<float> stereo;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // The count is in frames per channel, and pcm points into the decoder's own buffers, so
        // the samples are copied before the next call. Zero means the end of the file.
        long frames = ov_read_float(reader.get(), &pcm, 4096, &section);
        if (frames == 0) break;
        if (frames == OV_HOLE) continue;  // a gap in the stream: carry on after it
        if (frames < 0) return std::nullopt;
        for (long i = 0; i < frames; ++i) {
            float left = pcm[0][i];
            float right = channels > 1 ? pcm[1][i] : left;
            stereo.push_back(left);
            stereo.push_back(right);
        }
    }
    PcmBuffer buffer;
    buffer.rate = rate;
    buffer.samples = resampleStereo(stereo, sourceRate, rate);
    return buffer;
}

std::optional<double> oggLengthMs(const std::filesystem::path& path) {
    VorbisReader reader;
    if (!reader.open(path)) return std::nullopt;
    // -1 asks for the whole file; errors come back negative.
    double seconds = ov_time_total(reader.get(), -1);
    if (seconds < 0) return std::nullopt;
    return seconds * 1000.0;
}

}  // namespace platform
