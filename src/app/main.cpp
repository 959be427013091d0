/*
 * Turns the command line into an app::Options value and hands it to one of five run functions,
 * whose result becomes the exit code. parse walks the arguments through ArgReader, fills the
 * options and then checks how they fit together. A bad argument at either stage throws UsageError,
 * which main turns into a message on standard error and exit code 2. Help goes to standard output
 * with exit code 0.
 */
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "Commands.h"
#include "platform/Device.h"
#include "runtime/FreedMemory.h"

namespace {

// Printed exactly as it stands, so a new option needs an entry here as well as a branch in parse.
// The device names also appear in the error text of parse.
constexpr const char* kUsage = R"(kabemi: the mystery of the thin walls

usage:
  kabemi [options]                      play in a window
  kabemi --headless --script FILE       run a driver script without a window ("-" reads standard input)
  kabemi --preview SYMBOL --out FILE.png [--frame N] [--scale S]
                                        draw one frame of a library symbol to a PNG
  kabemi --check-assets                 load and check every library symbol and content rule
  kabemi --print-save                   print the saved progress as JSON
  kabemi --help                         this text

options:
  --device NAME      desktop (default), android, ios, ipad or windows
  --lang CODE        language code instead of the environment's
  --data-dir DIR     where saves are kept (default $XDG_DATA_HOME/kabemi)
  --server URL       use this application server (http://HOST:PORT) instead of the built-in one
  --no-server        run with no application server at all
  --frames N         close the window after N drawn frames (for smoke runs and timing)
  --until-title      close the window once the title screen is drawn, its opening transition gone
)";

struct UsageError {
    std::string message;
};

// Walks argv once from front to back. The index starts at 1 because argv[0] holds the program
// name. next() does no bounds check, so callers test done() first.
class ArgReader {
public:
    ArgReader(int argc, char** argv) : argc_(argc), argv_(argv) {}
    bool done() const { return index_ >= argc_; }
    std::string_view next() { return argv_[index_++]; }
    // Takes the next argument whatever it looks like, even one that starts with a dash. That is
    // how "--script -" gets its "-".
    std::string value(std::string_view flag) {
        if (done()) throw UsageError{std::string(flag) + " needs a value"};
        return argv_[index_++];
    }

private:
    int argc_;
    char** argv_;
    int index_ = 1;
};

// strtol stops at the first character it cannot use, so "12x" leaves end at "x" and is refused.
// Empty text needs its own test, because there end already points at the terminator.
int parseInt(std::string_view flag, const std::string& text) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') throw UsageError{std::string(flag) + " needs a whole number, not \"" + text + "\""};
    return static_cast<int>(value);
}

double parseDouble(std::string_view flag, const std::string& text) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // Written as !(value > 0) rather than value <= 0 so that "nan", which strtod accepts, is
    // refused along with zero and negative numbers.
    if (text.empty() || *end != '\0' || !(value > 0)) throw UsageError{std::string(flag) + " needs a positive number, not \"" + text + "\""};
    return value;
}

app::Options parse(int argc, char** argv) {
    app::Options o;
    ArgReader args(argc, argv);
    while (!args.done()) {
        std::string_view a = args.next();
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--script") o.script = args.value(a);
        else if (a == "--device") o.device = args.value(a);
        else if (a == "--lang") o.lang = args.value(a);
        else if (a == "--data-dir") o.dataDir = args.value(a);
        else if (a == "--server") o.serverUrl = args.value(a);
        else if (a == "--no-server") o.noServer = true;
        else if (a == "--preview") o.previewSymbol = args.value(a);
        else if (a == "--out") o.out = args.value(a);
        else if (a == "--frame") o.frame = parseInt(a, args.value(a));
        else if (a == "--frames") o.windowFrames = parseInt(a, args.value(a));
        else if (a == "--until-title") o.untilTitle = true;
        else if (a == "--scale") o.scale = parseDouble(a, args.value(a));
        else if (a == "--check-assets") o.checkAssets = true;
        else if (a == "--print-save") o.printSave = true;
        else throw UsageError{"unknown option \"" + std::string(a) + "\""};
    }
    // These checks wait until the loop is over, so options may come in any order: --out may stand
    // before or after --preview. A repeated option simply keeps its last value.
    if (o.windowFrames && *o.windowFrames < 1) throw UsageError{"--frames needs at least 1"};
    if (o.previewSymbol && o.out.empty()) throw UsageError{"--preview needs --out FILE.png"};
    if (o.headless && o.script.empty()) throw UsageError{"--headless needs --script FILE"};
    if (!platform::deviceProfile(o.device))
        throw UsageError{"unknown device \"" + o.device + "\" (desktop, android, ios, ipad or windows)"};
    if (o.serverUrl && o.noServer) throw UsageError{"--server and --no-server cannot both be given"};
    if (o.serverUrl && !app::serverDomain(*o.serverUrl))
        throw UsageError{"--server needs an address http://HOST:PORT, not \"" + *o.serverUrl + "\""};
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    rt::returnFreedMemoryPromptly();
    app::Options options;
    try {
        options = parse(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "kabemi: " << e.message << "\n(kabemi --help lists the options)\n";
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    // When several modes are given, the first match in this order wins: --check-assets with
    // --headless only checks the assets. The window is what remains when no other mode was asked
    // for.
    if (options.checkAssets) return app::runCheckAssets(options);
    if (options.previewSymbol) return app::runPreview(options);
    if (options.printSave) return app::runPrintSave(options);
    if (options.headless) return app::runHeadless(options);
    return app::runWindow(options);
}
