#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Event.h"
#include "system/scene/SceneKind.h"

class AntenSprite;
class BaseScene;
class Main;
class SceneAds;
namespace rt {
class DisplayObject;
class MovieClip;
}  // namespace rt

// Every screen change goes through here. A change closes the transition clip Loading over
// everything, swaps the scenes behind it at its frame 10 (the old one deleted, the new one
// created, the database backup refreshed), and starts the new scene only when the device has
// run a full measuring window at the gate's frame rate and no advert is in the way; that pause is
// where interstitials are placed. Up to two scenes wait on standby for a return.
//
// The two programming errors (a third push, a change to a kind that was never registered) throw
// std::logic_error with the fixed texts below.
class SceneController {
public:
    static constexpr const char* ADD_SCENE_ERROR = "★ERROR:addSceneは二回まで！！！";
    static std::string unregisteredError(const std::string& kindName);

    // The transition clip's frames.
    static constexpr int LOADING_CLOSE_FRAME = 2;
    static constexpr int LOADING_SWAP_FRAME = 10;
    static constexpr int LOADING_HOLD_FRAME = 11;
    static constexpr int LOADING_OPEN_FRAME = 12;
    static constexpr double LOADING_PARK_X = -3000;
    static constexpr double LOADING_CENTRE_X = 320;
    static constexpr double LOADING_CENTRE_Y = 560;

    enum ChangeDiv { CHANGE_REPLACE = 0, CHANGE_PUSH = 1, CHANGE_RETURN = 2 };

    // `adManager` may be null: changes then run with no interstitial.
    SceneController(Main& root, SceneAds* adManager);
    ~SceneController();
    SceneController(const SceneController&) = delete;
    SceneController& operator=(const SceneController&) = delete;

    void registScence(SceneKind kind);
    bool isRegistered(const std::string& kindName) const;

    // Change requests.
    void toScene(const SceneKind& kind, bool interAD_display = true);
    void addScene(const SceneKind& kind, bool interAD_display = true);
    void toTaikiFukki(bool interAD_display = true);
    void toTaikiAndTaikiFukki(bool interAD_display = true);

    // The frame-rate gate: the standing one, and one for the next change only.
    void set_fps_ok_per(int percent = 80);
    void set_fps_ok_sec(double seconds = 0.5);
    void onetime_set_fps_ok_per(int percent = 80);
    void onetime_set_fps_ok_sec(double seconds = 0.5);

    // Interstitials.
    void showInterAD();
    void checkInterMovie();
    bool showInterAD_NOW(const std::string& color = "000000");
    void _interMovieEndFunction(bool viewed = true);

    // The one-time push registration, when the title screen starts (not on Android).
    void push_display();

    // Suspend and resume of the running scene; a change under way freezes with them.
    void _chudan();
    void _active();

    // Queries.
    BaseScene* getParentScene(const rt::DisplayObject* object) const;
    SceneKind getStartClass() const;
    std::shared_ptr<BaseScene> getStartScene() const;
    SceneKind getBeforeClass() const;
    SceneKind getTaikiClass() const { return taikiClass; }
    std::shared_ptr<BaseScene> getTaikiScene() const { return taikiScene; }
    SceneKind getTaikiAndTaikiClass() const { return taikiClass2; }
    std::shared_ptr<BaseScene> getTaikiAndTaikiScene() const { return taikiScene2; }
    // A change is under way (its per-frame loop is on).
    bool changing() const { return changeListener_ != 0; }
    const std::shared_ptr<rt::MovieClip>& loading() const { return loading_; }
    const AntenSprite& anten() const { return *anten_; }

    // Gate settings and pending flags, read by the suspend handling and tests.
    double def_fps_ok_per = 0.8;
    double def_fps_ok_sec = 0.5;
    double onetime_fps_ok_per = 0;
    double onetime_fps_ok_sec = 0;
    double use_fps_ok_per = 0;
    double use_fps_ok_sec = 0;
    bool showInterMovie_FLG = false;
    int pushCnt = 0;

private:
    void startChange();
    void changeLoop();
    void swap();
    void deleteLeftScenes();
    void createTarget();
    bool gatePassed();
    void startTarget();
    bool cm_disp_check();
    bool playInterMovie();
    bool startOrdinaryInterstitial();
    bool interstitialInTheWay() const;
    void countChange();
    void leave(std::shared_ptr<BaseScene> scene, SceneKind kind);
    void deleteScene(std::shared_ptr<BaseScene>& scene);
    void raiseToTop(const std::shared_ptr<rt::DisplayObject>& object);
    const SceneKind* registered(const std::string& kindName) const;
    std::int64_t nowSeconds() const;

    Main& root_;
    SceneAds* adManager_;
    std::vector<SceneKind> sceneArr;
    SceneKind targetClass, beforeClass, taikiClass, taikiClass2;
    std::shared_ptr<BaseScene> targetScene, beforeScene, taikiScene, taikiScene2;
    std::weak_ptr<BaseScene> chudanScene;
    std::shared_ptr<rt::MovieClip> loading_;
    std::unique_ptr<AntenSprite> anten_;
    int changeDiv = CHANGE_REPLACE;
    // A two-level return deletes the nearer standby scene at the swap.
    bool dropTaikiAtSwap_ = false;
    bool is_start = false;
    bool interAD_display = true;
    int fpsCnt = 0;
    std::uint64_t fpsCheckTime = 0;
    int firstLoadFlg = 0;
    bool cm_disp_checkFlg = false;
    // The transition was playing when the app was suspended.
    bool loadingFrozen_ = false;
    rt::ListenerId changeListener_ = 0;
};
