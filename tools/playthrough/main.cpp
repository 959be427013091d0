// kabemi-playthrough: writes the driver script of a whole playthrough of the game, from the text
// files and room pictures of the installed folder, going on from where a save stands.
//
//   kabemi-playthrough [--assets DIR] [--data-dir DIR] [--snapshots DIR] [--rooms N] [--out FILE]
//
// Run the script with `kabemi --headless --script FILE --data-dir DIR`.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "playthrough/PlaythroughScript.h"
#include "playthrough/PlaythroughSource.h"
#include "system/store/OneSQL.h"
#include "system/store/StoreInspection.h"

namespace {

const char* const kUsage =
    "usage: kabemi-playthrough [--assets DIR] [--data-dir DIR] [--snapshots DIR] [--rooms N] [--out FILE]\n"
    "  --assets DIR     the installed folder the game reads (default: this build's)\n"
    "  --data-dir DIR   go on from the save in DIR (none there: from a first start)\n"
    "  --snapshots DIR  have the script write the game's state into DIR after every step that saves\n"
    "  --rooms N        stop on the select screen after playing N rooms, leaving the save there\n"
    "  --out FILE       the script (default: standard output)\n";

const std::string kStoreName = "kabemi";  // the root's appPrefix, which names the store

}  // namespace

// Returns 0 on success or --help, 2 for a bad command line, and 1 when the folder, the save or the
// output fails.
int main(int argc, char** argv) {
    std::filesystem::path assets = KABEMI_INSTALLED_DIR, dataDir, out;
    PlaythroughScript::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last has no value, so it matches no branch that needs one and ends in
        // the error below.
        bool hasValue = i + 1 < argc;
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--assets" && hasValue) {
            assets = argv[++i];
        } else if (a == "--data-dir" && hasValue) {
            dataDir = argv[++i];
        } else if (a == "--snapshots" && hasValue) {
            options.snapshots = argv[++i];
        } else if (a == "--rooms" && hasValue) {
            options.rooms = std::atoi(argv[++i]);
            // atoi gives 0 for text that is not a number, so "abc" is refused just like 0. Without
            // the option, rooms keeps its default 0, which means no limit.
            if (options.rooms < 1) {
                std::cerr << "kabemi-playthrough: --rooms needs a number of rooms from 1\n" << kUsage;
                return 2;
            }
        } else if (a == "--out" && hasValue) {
            out = argv[++i];
        } else {
            std::cerr << "kabemi-playthrough: unknown option or missing value: " << a << "\n" << kUsage;
            return 2;
        }
    }

    PlaythroughSource source(assets);
    for (const std::string& problem : source.problems()) std::cerr << "kabemi-playthrough: " << problem << "\n";
    // The problems are all printed before stopping, and no script is written from an incomplete
    // folder.
    if (!source.problems().empty()) return 1;

    std::optional<StoreInspection> save;
    // Without --data-dir this stays empty and the playthrough begins from a first start.
    if (!dataDir.empty()) save.emplace(dataDir / OneSQL::userDatabaseName(kStoreName), kStoreName);
    // A broken save stops the run instead of passing for a first start, which would give a script
    // that does not match it.
    if (save && save->finding() == StoreInspection::Finding::Broken) {
        std::cerr << "kabemi-playthrough: the save in " << dataDir.string() << " is broken: " << save->problem() << "\n";
        return 1;
    }
    bool fromSave = save && save->finding() == StoreInspection::Finding::Keys;
    // Progress keeps a reference to the source's Pro, and the script one to the source itself, so
    // `source` has to outlive both.
    Progress progress = fromSave ? Progress(source.pro(), save->data()) : Progress(source.pro());

    std::string script = PlaythroughScript(source, std::move(progress), options).text();
    if (out.empty()) {
        std::cout << script;
        // The stream's state tells whether writing failed, so a failed write gives a non-zero exit
        // code.
        return std::cout ? 0 : 1;
    }
    // Binary mode keeps line ends as plain '\n' on every platform, and an existing file is
    // replaced.
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << script;
    // This also catches a file that could not be opened, since writing to it leaves the stream
    // failed.
    if (!file) {
        std::cerr << "kabemi-playthrough: cannot write " << out.string() << "\n";
        return 1;
    }
    return 0;
}
