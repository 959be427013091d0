#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/PcmBuffer.h"

namespace platform {

class PcmSource;

// Decodes a whole OGG Vorbis file to stereo at `rate` (mono is doubled, channels past the second
// are dropped, other rates are resampled linearly).
std::optional<PcmBuffer> decodeOgg(const std::filesystem::path& path, int rate);

// The same decoding on a thread of its own: the file is opened here (null when it is not an OGG
// Vorbis file), and its frames arrive in the source while it plays.
std::shared_ptr<PcmSource> streamOgg(const std::filesystem::path& path, int rate);

// The playing time of an OGG Vorbis file without decoding it.
std::optional<double> oggLengthMs(const std::filesystem::path& path);

// Linear resampling of interleaved stereo from one rate to another.
std::vector<float> resampleStereo(const std::vector<float>& samples, int fromRate, int toRate);

}  // namespace platform
