// A driver script run against a headless device without a game. Commands that write files are
// left out (a fuzzed path could land anywhere), and so are lines asking for more than a few
// hundred ticks, which would only make the run slow.
#include <regex>
#include <sstream>

#include "FuzzInput.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ScriptDriver.h"

namespace {

bool runnable(const std::string& line) {
    static const std::regex writesFiles(R"(^\s*(screenshot|tree|state)\b)");
    static const std::regex bigNumber(R"([0-9]{4,}|[0-9.]e)");
    return !std::regex_search(line, writesFiles) && !std::regex_search(line, bigNumber);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::HeadlessPlatform device({.dataDir = fuzz::scratch() / "driver"});
    std::istringstream input{std::string(fuzz::text(data, size))};
    std::string script;
    for (std::string line; std::getline(input, line);)
        if (runnable(line)) script += line + "\n";
    std::istringstream kept(script);
    std::ostringstream errors;
    platform::ScriptDriver driver(device, nullptr);
    driver.run(kept, "fuzz.txt", errors);
    return 0;
}
