#include <iostream>

#include "Commands.h"
#include "lib/KUtil.h"
#include "platform/HeadlessPlatform.h"
#include "system/store/MySqlLite.h"
#include "system/store/StoreJson.h"

namespace app {

namespace {

// The engine's screen text as plain text for a terminal.
std::string plainMessage(std::string message) {
    message = KUtil::xReplace(message, "<br>", "\n");
    message = KUtil::xReplace(message, "&lt;", "<");
    message = KUtil::xReplace(message, "&gt;", ">");
    return KUtil::xReplace(message, "&amp;", "&");
}

// The folders and device facts the game's store is opened with, without starting the game.
DatabaseSite siteOf(platform::HeadlessPlatform& device) {
    const platform::Files& files = device.files();
    DatabaseSite site;
    site.privateDir = files.privateStorageDir();
    site.installedDir = files.installedDir();
    site.homeDir = site.privateDir;
    site.windowsDesktop = device.device().os.find("Windows") != std::string::npos;
    site.android = device.device().manufacturer.find("Android") != std::string::npos;
    site.freeSpace = [&files](const std::filesystem::path& dir) { return files.freeSpaceBytes(dir); };
    return site;
}

}  // namespace

// Opens the store the way the game does and prints every key, its type code and its value.
int runPrintSave(const Options& options) {
    platform::HeadlessOptions headless;
    headless.device = options.device;
    headless.dataDir = dataFolder(options);
    if (options.lang) headless.language = *options.lang;
    platform::HeadlessPlatform device(headless);
    MySqlLite* store = MySqlLite::getLocal(siteOf(device), "kabemi");
    OneSQL* engine = MySqlLite::engine();
    int code = 0;
    if (!store || !engine || engine->inError()) {
        std::cerr << "kabemi: the save data cannot be opened\n"
                  << plainMessage(engine ? engine->errorMessage() : std::string()) << "\n";
        code = 1;
    } else {
        std::cout << StoreJson::keys(store->data).dump(2) << "\n";
    }
    MySqlLite::releaseAll();
    return code;
}

}  // namespace app
