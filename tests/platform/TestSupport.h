#pragma once

#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform_test {


// Writes an OGG Vorbis file of a sine tone.
void writeTone(const std::filesystem::path& file, int rate, int channels, double seconds, double frequency = 440,
               double amplitude = 0.5);

// Sets (or, with nullptr, unsets) an environment variable for one test and puts it back after.
// Everything the process writes to its standard error (its own and its libraries') while alive.
class CapturedStderr {
public:
    CapturedStderr();
    ~CapturedStderr();
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;
    // What was written so far.
    std::string text() const;

private:
    TempDir dir_;
    int saved_ = -1;
};

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};


}  // namespace platform_test
