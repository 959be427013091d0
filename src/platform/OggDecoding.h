#pragma once

#include <filesystem>
#include <memory>
#include <vector>

namespace platform {

class PcmSource;

// The decoding of one OGG Vorbis file to stereo at an output rate (mono is doubled, channels past
// the second are dropped, other rates are resampled linearly), a piece at a time, into a
// PcmSource sized for it. Stays where it was made (libvorbisfile's parts point at each other).
class OggDecoding {
public:
    OggDecoding();
    ~OggDecoding();
    OggDecoding(const OggDecoding&) = delete;
    OggDecoding& operator=(const OggDecoding&) = delete;

    // Reads the file's headers; false when it is not an OGG Vorbis file.
    bool open(const std::filesystem::path& path, int rate);
    // An empty source with room for the whole file.
    std::shared_ptr<PcmSource> makeTarget() const;
    // Decodes the next piece into `target` and publishes it; false once the file is done and the
    // target finished (at the end, or at a broken stream, keeping what came before it).
    bool step(PcmSource& target);

private:
    struct Reader;
    std::unique_ptr<Reader> reader_;
    int channels_ = 0;
    int sourceRate_ = 0;
    int rate_ = 0;
    std::size_t sourceFrames_ = 0;
    std::vector<float> source_;  // every input frame so far, when resampling
    std::size_t written_ = 0;
};

}  // namespace platform
