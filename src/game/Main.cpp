#include "Main.h"

#include "SaveDataManager.h"
#include "lib/Pro.h"
#include "lib/SoundMaster.h"
#include "platform/Services.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "system/input/MyClickManager.h"
#include "system/store/MySqlLite.h"
#include "system/text/TextManager.h"

namespace {
Main* instance = nullptr;
}

Main::Main(platform::Services& services) : services_(services) {
    if (instance) return;
    instance = this;
    isRoot_ = true;
    root_ = std::make_shared<rt::Sprite>();
    root_->setName("root");
    services_.stage.addChild(root_);
    textManager = std::make_unique<TextManager>(services_.files);
    so = MySqlLite::getLocal(appPrefix);
    myClickManager = std::make_unique<MyClickManager>(-0.3);
    pro = std::make_unique<Pro>(*textManager);
    soundMaster = std::make_unique<SoundMaster>(services_.audio, services_.files.installedDir() / "sound", *so,
                                                [this] { return chudanFlg != 0; });
    saveData = std::make_unique<SaveDataManager>(*so);
}

Main::~Main() {
    if (!isRoot_) return;
    // Services go in the reverse order of their making; the store's registry after its users.
    saveData.reset();
    soundMaster.reset();
    pro.reset();
    myClickManager.reset();
    so = nullptr;
    MySqlLite::releaseAll();
    textManager.reset();
    if (root_->parent()) root_->parent()->removeChild(root_);
    instance = nullptr;
}

Main* Main::getInstance() { return instance; }

bool Main::isIOS() const { return services_.device.manufacturer.find("iOS") != std::string::npos; }
bool Main::isAndroid() const { return services_.device.manufacturer.find("Android") != std::string::npos; }
bool Main::isWindows() const { return services_.device.os.find("Windows") != std::string::npos; }
