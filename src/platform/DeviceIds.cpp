/*
 * Hands out two lasting identifiers, each drawn at random the first time it is asked for. Both go
 * through one routine that looks in the local store first and runs the matching generator only
 * when nothing usable is there.
 */
#include "platform/DeviceIds.h"

#include <random>

namespace platform {

namespace {

std::string randomHex(int digits, bool upper) {
    static const char* lower = "0123456789abcdef";
    static const char* upperDigits = "0123456789ABCDEF";
    std::random_device device;
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string out;
    for (int i = 0; i < digits; ++i) out += (upper ? upperDigits : lower)[nibble(device)];
    return out;
}

std::string makeUuid() {
    std::string hex = randomHex(32, true);
    hex[12] = '4';                          // version 4
    // The drawn digit picks one of the four by its character code: 'F' is 70, 70 % 4 is 2, giving
    // 'A'.
    hex[16] = "89AB"[hex[16] % 4];          // the variant's two bits
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

std::string makeToken() { return randomHex(64, false); }

}  // namespace

std::string DeviceIds::advertisingId() { return kept("advertisingId", makeUuid); }

std::string DeviceIds::deviceToken() { return kept("deviceToken", makeToken); }

std::string DeviceIds::kept(const std::string& field, std::string (*make)()) {
    std::optional<nlohmann::json> value = store_.get(field);
    // A value that is not text, or is empty, counts as absent and is overwritten below.
    if (value && value->is_string() && !value->get<std::string>().empty()) return value->get<std::string>();
    std::string made = make();
    // Kept in memory for this run even when the file cannot be written.
    store_.set(field, made);
    return made;
}

}  // namespace platform
