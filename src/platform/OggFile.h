#pragma once

#include <filesystem>
#include <optional>

#include "platform/PcmBuffer.h"

namespace platform {

// Decodes a whole OGG Vorbis file to stereo at `rate` (mono is doubled, channels past the second
// are dropped, other rates are resampled linearly).
std::optional<PcmBuffer> decodeOgg(const std::filesystem::path& path, int rate);

// The playing time of an OGG Vorbis file without decoding it.
std::optional<double> oggLengthMs(const std::filesystem::path& path);

// Linear resampling of interleaved stereo from one rate to another.
std::vector<float> resampleStereo(const std::vector<float>& samples, int fromRate, int toRate);

}  // namespace platform
