#pragma once

#include <string>

#include "platform/LocalStore.h"

namespace platform {

// Identifiers a phone gives an application once and keeps: the advertising id and the device
// token of remote notifications. Made at random on first use and kept in the private storage
// ("device_ids.json"), so every later run gets the same ones.
class DeviceIds {
public:
    explicit DeviceIds(const Files& files) : store_(files, "device_ids") {}

    // A random (version 4) UUID in upper case, as the phones write it.
    std::string advertisingId();
    // 64 lower-case hexadecimal digits, the form of a device token.
    std::string deviceToken();

private:
    std::string kept(const std::string& field, std::string (*make)());

    LocalStore store_;
};

}  // namespace platform
