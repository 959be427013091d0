#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Listeners.h"

namespace platform {
struct Services;
}
namespace rt {
class Shape;
class Sprite;
}  // namespace rt

class Ad;
class InterMoviePacing;
class Main;
class MainShori;
class MyClickManager;
class MyDB;
class MyTweet;
class MySqlLite;
class Pro;
class SaveDataManager;
class SceneAds;
class SceneController;
class SceneVideos;
class SoundMaster;
class TextManager;

// What the program decides before the root is built.
struct MainSetup {
    // The application server and the push server as "host:port" (see Main::domain); empty when
    // the game runs without a server.
    std::string domain = "127.0.0.1";
    std::string push_domain = "127.0.0.1";
    // Makes the ad manager for the root's settings; the root then sets it up and makes its two
    // banners. Without one the game runs without adverts.
    std::function<std::unique_ptr<SceneAds>(Main&)> makeAdManager;
    // Takes the video-ad mediation and lets it create its networks (after the ad manager, which
    // it suspends the game through); without it no video plays. The root lets it go at its end.
    std::function<SceneVideos*(Main&)> makeVideoRewards;
    // Registers the scene kinds with the controller at their step of the start-up (TitleScene,
    // GameScene, SelectScene, EndingScene, in that order).
    std::function<void(SceneController&)> registerScenes;
};

// The application root: the game's settings and the long-lived services every screen reaches
// through getInstance(). Its construction is the start-up of the whole game, ending with the
// change to the title scene. Only one root lives at a time; a second one built while the first
// lives stays empty and getInstance() keeps giving the first.
class Main {
public:
    explicit Main(platform::Services& services, MainSetup setup = {});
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

    // The store opened without an error; otherwise its error screen is showing.
    bool storeReady() const;

    // Builds the stage catalogue from the two text files; the controller calls it just before it
    // constructs the very first scene.
    void _start();
    // Raises the two side bars to the top of the root's children (every scene's construction).
    void barLayerTop();
    // The store-review gate of the ad manager (`sinsaCheck`); shut without one.
    bool sinsaCheck() const;
    // The review-request check of the select screen: the store-review gate is open and at least
    // REVIEW_CHECK_CNT rooms are cleared.
    bool clearCntCheck() const;
    // Counts cleared rooms for the interstitial-video pacing (until two are found).
    void clearCntCalc();
    // The change to the title scene, once that scene is registered.
    void toTitleScene();

    // The full-screen house ad and the house app wall report here.
    void call_zengamen_ok() {}
    void call_zengamen_stop(int = 0);
    void call_zengamen_ng();
    void call_appJisha_stop(int = 0);

    // The display the game may draw on, from the device's screen (640 x 1120 on Windows).
    void computeDisplaySize();
    // Header correction: half the extra height of a tall display, rounded up, above the stage and
    // the same below; scenes move their top-anchored controls up by headerHosei().
    int displayMarginTop() const;
    int displayMarginBottom() const { return displayMarginTop(); }
    int headerHosei() const;

    static constexpr double JISHA_ZENGAMEN_ALPHA = 0.6;
    static constexpr int AD_RECTANGLE_WIDTH = 540;
    static constexpr int SCENE_CHANGE_DISP_CNT = 5;
    static constexpr int SCENE_CHANGE_DISP_SEC = 120;
    static constexpr int HOUCHI_DISP_SEC = 60;

    // Settings. `domain` and `push_domain` are "host:port" of the application server and the push
    // server: every request is "http://" + domain + its path. In the program both name the server
    // started with the game (or the one --server gives); empty means no server, and every
    // request then fails at once.
    std::string domain;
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
    std::string push_domain;
    std::string push_client_id = "1";
    std::string push_app_id;

    static constexpr int INTER_MOVIE_PLAY_CHECK_CLEAR_CNT = 2;
    static constexpr int REVIEW_CHECK_CNT = 3;
    // The side bars' wood and their edge.
    static constexpr std::uint32_t BAR_COLOR = 0x7A5536;
    static constexpr std::uint32_t BAR_EDGE_COLOR = 0x4E3423;

    // Services. The store belongs to its registry (MySqlLite::getLocal); the root releases the
    // registry after every service that uses it. Without an ad manager and a video mediation
    // everything runs without adverts; `videoRewards` is the mediation's single instance.
    MySqlLite* so = nullptr;
    std::unique_ptr<TextManager> textManager;
    std::unique_ptr<MainShori> mainShori;
    std::unique_ptr<SceneAds> adManager;
    std::unique_ptr<SceneController> sceneController;
    std::unique_ptr<MyClickManager> myClickManager;
    std::unique_ptr<Pro> pro;
    std::unique_ptr<SoundMaster> soundMaster;
    std::unique_ptr<SaveDataManager> saveData;
    std::unique_ptr<MyTweet> myTW;
    std::unique_ptr<MyDB> myDB;
    SceneVideos* videoRewards = nullptr;
    // The footer banner and the answer popup's 540-wide rectangle banner; the ad manager owns them.
    Ad* ad_fotter = nullptr;
    Ad* ad_rectan_540 = nullptr;
    std::shared_ptr<rt::Shape> dummyBarLeft;
    std::shared_ptr<rt::Shape> dummyBarRight;

private:
    void subscribeLifecycle();
    void unsubscribeLifecycle();
    void makeSideBars();
    void setUpAdverts();
    void firstRun();
    int clearedRooms() const;

    platform::Services& services_;
    std::shared_ptr<rt::Sprite> root_;
    std::unique_ptr<InterMoviePacing> interMovie_;
    platform::ListenerId activateListener_ = 0;
    platform::ListenerId deactivateListener_ = 0;
    platform::ListenerId exitingListener_ = 0;
    bool isRoot_ = false;
};
