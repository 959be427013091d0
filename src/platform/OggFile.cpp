/*
 * Holds the linear resampling arithmetic that whole buffers and piecewise decoding share, and
 * reads a file's sound or just its length in one call. decodeOgg() runs an OggDecoding to its end
 * on the calling thread and copies the result out.
 */
#include "platform/OggFile.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <memory>

#include "platform/OggDecoding.h"
#include "platform/PcmSource.h"

namespace platform {

std::size_t resampledFrames(std::size_t inFrames, int fromRate, int toRate) {
    if (fromRate == toRate || fromRate <= 0 || toRate <= 0) return inFrames;
    // Rounded to the nearest frame: 1000 frames from 48000 to 44100 Hz come to 918.75, so 919.
    return static_cast<std::size_t>(std::llround(static_cast<double>(inFrames) * toRate / fromRate));
}

void interpolateStereo(const float* in, std::size_t inFrames, std::size_t i, double step, float* out) {
    double at = static_cast<double>(i) * step;
    auto a = static_cast<std::size_t>(at);
    std::size_t b = a + 1 < inFrames ? a + 1 : a;
    // Past the input's end both neighbours are the last frame, so the weights cancel out whatever
    // t is. inFrames must be at least 1, which the callers ensure.
    if (a >= inFrames) a = b = inFrames - 1;
    auto t = static_cast<float>(at - static_cast<double>(a));
    for (int c = 0; c < 2; ++c) out[c] = in[a * 2 + c] * (1 - t) + in[b * 2 + c] * t;
}

std::vector<float> resampleStereo(const std::vector<float>& samples, int fromRate, int toRate) {
    if (fromRate == toRate || fromRate <= 0 || toRate <= 0) return samples;
    std::size_t inFrames = samples.size() / 2;
    if (inFrames == 0) return {};
    std::size_t outFrames = resampledFrames(inFrames, fromRate, toRate);
    std::vector<float> out(outFrames * 2);
    double step = static_cast<double>(fromRate) / toRate;
    for (std::size_t i = 0; i < outFrames; ++i)
        interpolateStereo(samples.data(), inFrames, i, step, out.data() + i * 2);
    return out;
}

std::optional<PcmBuffer> decodeOgg(const std::filesystem::path& path, int rate) {
    OggDecoding decoding;
    if (!decoding.open(path, rate)) return std::nullopt;
    std::shared_ptr<PcmSource> source = decoding.makeTarget();
    while (decoding.step(*source)) {
    }
    PcmBuffer buffer;
    buffer.rate = rate;
    // After the last step() frames() is the length really written, so a broken stream gives a
    // shorter buffer and no unwritten storage is read.
    buffer.samples.assign(source->samples(), source->samples() + source->frames() * 2);
    return buffer;
}

std::optional<double> oggLengthMs(const std::filesystem::path& path) {
    OggVorbis_File file{};
    if (ov_fopen(path.c_str(), &file) != 0) return std::nullopt;
    double seconds = ov_time_total(&file, -1);
    ov_clear(&file);
    if (seconds < 0) return std::nullopt;
    return seconds * 1000.0;
}

}  // namespace platform
