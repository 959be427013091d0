#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the game may ask of the device. The game tests the platform by these texts:
// iOS when manufacturer contains "iOS", Android when it contains "Android", Windows when os
// contains "Windows".
struct DeviceInfo {
    std::string profile;          // "desktop", "android", "ios", "ipad", "windows"
    std::string manufacturer;
    std::string os;
    int screenWidth = 640;        // pixels; in the window, the window's pixel size
    int screenHeight = 1120;
    std::string language;         // "ja", "en", "zh-CN", ...
    std::string runtimeVersion;
    std::string packagingDescriptor;  // text of the application descriptor (application.xml)
    int androidApiLevel = 0;      // the Android profile's API level; 0 elsewhere
};

// The profiles --device accepts, in the order --help lists them.
const std::vector<std::string>& deviceProfileNames();

// The facts of a profile, without language and descriptor; nothing for an unknown name.
std::optional<DeviceInfo> deviceProfile(const std::string& name);

// The language code of the environment (LC_ALL, LC_MESSAGES, LANG): "ja_JP.UTF-8" gives "ja",
// "zh_CN" gives "zh-CN", "C" or nothing gives "en".
std::string environmentLanguage();

// The descriptor shipped in the installed folder ("application.xml"); empty when absent.
std::string readPackagingDescriptor(const std::filesystem::path& installedDir);

// A whole device: the profile, the language and the descriptor. Nothing for an unknown profile.
std::optional<DeviceInfo> makeDevice(const std::string& profile, const std::string& language,
                                     const std::filesystem::path& installedDir);

}  // namespace platform
