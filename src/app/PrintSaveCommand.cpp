#include <iostream>

#include "Commands.h"
#include "platform/Files.h"
#include "system/store/OneSQL.h"
#include "system/store/StoreInspection.h"
#include "system/store/StoreJson.h"

namespace app {

namespace {

const std::string kStoreName = "kabemi";  // the root's appPrefix, which names the store

}  // namespace

// Prints every key of the saved progress with its type code and value. An inspection: it opens
// the save read-only and changes nothing, whatever it finds.
int runPrintSave(const Options& options) {
    std::filesystem::path dataDir =
        options.dataDir ? std::filesystem::path(*options.dataDir) : platform::Files::defaultPrivateStorageDir();
    std::filesystem::path userDatabase = dataDir / OneSQL::userDatabaseName(kStoreName);
    StoreInspection inspection(userDatabase, kStoreName);
    switch (inspection.finding()) {
    case StoreInspection::Finding::Missing:
        std::cerr << "kabemi: no save data: " << userDatabase.string() << " does not exist\n";
        return 1;
    case StoreInspection::Finding::Broken:
        std::cerr << "kabemi: the save data is broken: " << userDatabase.string() << ": " << inspection.problem()
                  << "\n";
        return 1;
    case StoreInspection::Finding::Keys: break;
    }
    std::cout << StoreJson::keys(inspection.data()).dump(2) << "\n";
    return 0;
}

}  // namespace app
