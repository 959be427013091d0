#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/PcmBuffer.h"

namespace platform {

// Decodes a whole OGG Vorbis file to stereo at `rate` on this thread (see OggDecoding).
std::optional<PcmBuffer> decodeOgg(const std::filesystem::path& path, int rate);

// The playing time of an OGG Vorbis file without decoding it.
std::optional<double> oggLengthMs(const std::filesystem::path& path);

// Linear resampling of interleaved stereo from one rate to another.
std::vector<float> resampleStereo(const std::vector<float>& samples, int fromRate, int toRate);
// How many frames resampling gives.
std::size_t resampledFrames(std::size_t inFrames, int fromRate, int toRate);
// Output frame i of linear resampling, between input frames i × step and the next (the last input
// frame stands for those past the end); step is fromRate / toRate.
void interpolateStereo(const float* in, std::size_t inFrames, std::size_t i, double step, float* out);

}  // namespace platform
