#pragma once

#include <memory>
#include <string>

namespace platform {
struct Services;
}
namespace rt {
class Sprite;
}

class MyClickManager;
class MySqlLite;
class Pro;
class SaveDataManager;
class SoundMaster;
class TextManager;

// The application root: the game's settings and the long-lived services every screen reaches
// through getInstance(). Only one root lives at a time; a second one built while the first lives
// stays empty and getInstance() keeps giving the first.
class Main {
public:
    explicit Main(platform::Services& services);
    ~Main();
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    static Main* getInstance();

    platform::Services& services() const { return services_; }
    // The bottom of the game's display tree, on the stage; everything the game shows is in it.
    const std::shared_ptr<rt::Sprite>& root() const { return root_; }

    // Device tests, from the platform's device facts.
    bool isIOS() const;
    bool isAndroid() const;
    bool isWindows() const;

    // Settings.
    std::string domain = "127.0.0.1";
    int appID = 142;
    std::string appName = "カベミミ";
    std::string appPrefix = "kabemi";
    std::string vNo = "1.0.1";
    static constexpr int stageWidth = 640;
    static constexpr int stageHeight = 1120;
    int displayWidth = 640;
    int displaynHeight = 1120;
    int fps = 24;
    int HEADER_HOSEI = 80;
    int chudanFlg = 0;
    std::string push_domain = "127.0.0.1";
    std::string push_client_id = "1";
    std::string push_app_id = "vx-" + appPrefix;

    // Services. The store belongs to its registry (MySqlLite::getLocal); the root releases the
    // registry when it goes.
    MySqlLite* so = nullptr;
    std::unique_ptr<TextManager> textManager;
    std::unique_ptr<MyClickManager> myClickManager;
    std::unique_ptr<Pro> pro;
    std::unique_ptr<SoundMaster> soundMaster;
    std::unique_ptr<SaveDataManager> saveData;

private:
    platform::Services& services_;
    std::shared_ptr<rt::Sprite> root_;
    bool isRoot_ = false;
};
