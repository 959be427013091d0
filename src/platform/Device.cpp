/*
 * Builds the description of a device from a fixed table of profiles, the environment's locale and
 * the installed descriptor file. makeDevice joins the parts: it looks the profile up, then adds
 * the language its caller passes in and the descriptor text. environmentLanguage stands apart, so
 * a caller that wants the environment's language has to ask for it and pass it on.
 */
#include "platform/Device.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

constexpr const char* kRuntimeVersion = "1,0,1,0";

struct Profile {
    const char* name;
    const char* manufacturer;
    const char* os;
    const char* versionPrefix;
    int width;
    int height;
    int androidApiLevel;
};

// Texts in the form the phones' runtime gives them, so that every platform branch of the game
// can be taken here.
constexpr Profile kProfiles[] = {
    {"desktop", "Kabemi Linux", "Linux", "LNX", 640, 1120, 0},
    {"android", "Android Linux", "Linux 4.14 Android", "AND", 1080, 1920, 30},
    {"ios", "Adobe iOS", "iPhone OS 16.0 iPhone10,3", "IOS", 1125, 2436, 0},
    {"ipad", "Adobe iOS", "iPhone OS 16.0 iPad7,5", "IOS", 1536, 2048, 0},
    {"windows", "Kabemi Windows", "Windows 10", "WIN", 640, 1120, 0},
};

// The first variable that is set and not empty wins, so an empty LC_ALL falls through to
// LC_MESSAGES and then LANG.
std::string firstSetLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return {};
}

}  // namespace

const std::vector<std::string>& deviceProfileNames() {
    // Built once, on the first call, in table order; later calls return the same vector.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Profile& p : kProfiles) n.emplace_back(p.name);
        return n;
    }();
    return names;
}

std::optional<DeviceInfo> deviceProfile(const std::string& name) {
    for (const Profile& p : kProfiles) {
        if (name != p.name) continue;
        DeviceInfo d;
        d.profile = p.name;
        d.manufacturer = p.manufacturer;
        d.os = p.os;
        d.screenWidth = p.width;
        d.screenHeight = p.height;
        // For the android profile this gives "AND 1,0,1,0".
        d.runtimeVersion = std::string(p.versionPrefix) + " " + kRuntimeVersion;
        d.androidApiLevel = p.androidApiLevel;
        return d;
    }
    return std::nullopt;
}

std::string environmentLanguage() {
    std::string locale = firstSetLocale();
    // "ja_JP.UTF-8@euro": the part before the encoding and modifier.
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Tested after the cut, so "C.UTF-8" also gives "en".
    if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
    // Without an underscore the whole text is the language. For "zh_CN" this is "zh", and the
    // region starts at offset 3; a bare "zh" stays as it is.
    std::string language = locale.substr(0, locale.find('_'));
    // The runtime names the two Chinese scripts by region; every other language by itself.
    if (language == "zh" && locale.size() > 3) return "zh-" + locale.substr(3);
    return language;
}

std::string readPackagingDescriptor(const std::filesystem::path& installedDir) {
    std::ifstream in(installedDir / "application.xml", std::ios::binary);
    // An absent file and an empty one give the same empty text.
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<DeviceInfo> makeDevice(const std::string& profile, const std::string& language,
                                     const std::filesystem::path& installedDir) {
    std::optional<DeviceInfo> d = deviceProfile(profile);
    if (!d) return std::nullopt;
    d->language = language;
    d->packagingDescriptor = readPackagingDescriptor(installedDir);
    return d;
}

}  // namespace platform
