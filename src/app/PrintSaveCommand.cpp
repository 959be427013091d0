#include <iostream>

#include "Commands.h"
#include "Main.h"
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

}  // namespace

// Opens the store the way the game does and prints every key, its type code and its value.
int runPrintSave(const Options& options) {
    platform::HeadlessOptions headless;
    headless.device = options.device;
    headless.dataDir = options.dataDir ? std::filesystem::path(*options.dataDir) : platform::Files::defaultPrivateStorageDir();
    if (options.lang) headless.language = *options.lang;
    platform::HeadlessPlatform device(headless);
    Main root(device.services());
    OneSQL* engine = MySqlLite::engine();
    if (!root.so || !engine || engine->inError()) {
        std::cerr << "kabemi: the save data cannot be opened\n"
                  << plainMessage(engine ? engine->errorMessage() : std::string()) << "\n";
        return 1;
    }
    std::cout << StoreJson::keys(root.so->data).dump(2) << "\n";
    return 0;
}

}  // namespace app
