/*
 * Reads a network's behaviour from the query part of its key, starting from the defaults and
 * overriding one setting per recognised pair. Unknown names are passed over, and a later pair
 * overrides an earlier one of the same name.
 */
#include "platform/video/SimulatedVideoSettings.h"

#include <algorithm>
#include <charconv>

namespace platform {

namespace {

// The whole text must be a number: "2s" or a value too big for an int gives the fallback, while
// 900 with a high of 600 gives 600.
int number(const std::string& text, int fallback, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return fallback;
    return std::clamp(value, low, high);
}

}  // namespace

SimulatedVideoSettings SimulatedVideoSettings::fromKey(const std::string& key) {
    SimulatedVideoSettings s;
    const std::size_t mark = key.find('?');
    if (mark == std::string::npos) return s;
    std::size_t start = mark + 1;
    while (start <= key.size()) {
        // For the last pair find returns npos, which min turns into the key's length; start then
        // lands one past it and the loop ends.
        const std::size_t end = std::min(key.find('&', start), key.size());
        const std::string pair = key.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        const std::string name = pair.substr(0, equals);
        // A bare name such as "skip" gets an empty value, which is not "0" and so counts as on.
        const std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
        if (name == "fill")
            s.fill = value != "0";
        else if (name == "cache_ms")
            s.cacheMs = number(value, s.cacheMs, 0, 600000);
        else if (name == "seconds")
            s.seconds = number(value, s.seconds, 1, 600);
        else if (name == "skip")
            s.skippable = value != "0";
        else if (name == "fail" && value == "play")
            s.failure = Failure::Play;
        else if (name == "fail" && value == "silent")
            s.failure = Failure::Silent;
        start = end + 1;
    }
    return s;
}

}  // namespace platform
