#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "system/sound/MySound.h"

namespace platform {
class Audio;
}
namespace rt {
class Sprite;
}

// The game's sound engine: two registries of named sounds, effects and music. At most one music
// plays at a time; effects play side by side. Suspend pauses everything at its position and
// resume picks it up there; each registry mutes as a whole; music fades in and out.
// While the app is suspended the play, stop, mute and resume operations do nothing.
class MySoundManager {
public:
    // Library sounds are the OGG files `<soundFolder>/<kind>.ogg`. `suspended` tells whether the
    // app is suspended (the root's `chudanFlg`).
    MySoundManager(platform::Audio& audio, std::filesystem::path soundFolder, std::function<bool()> suspended);
    ~MySoundManager();
    MySoundManager(const MySoundManager&) = delete;
    MySoundManager& operator=(const MySoundManager&) = delete;

    static constexpr double VOLME_0 = 0.0;
    static constexpr double VOLME_10 = 0.1;
    static constexpr double VOLME_20 = 0.2;
    static constexpr double VOLME_30 = 0.3;
    static constexpr double VOLME_40 = 0.4;
    static constexpr double VOLME_50 = 0.5;
    static constexpr double VOLME_60 = 0.6;
    static constexpr double VOLME_70 = 0.7;
    static constexpr double VOLME_80 = 0.8;
    static constexpr double VOLME_90 = 0.9;
    static constexpr double VOLME_100 = 1.0;
    static constexpr double VOLME_110 = 1.1;
    static constexpr double VOLME_120 = 1.2;
    static constexpr double VOLME_130 = 1.3;
    static constexpr double VOLME_140 = 1.4;
    static constexpr double VOLME_150 = 1.5;
    static constexpr double VOLME_160 = 1.6;
    static constexpr double VOLME_170 = 1.7;
    static constexpr double VOLME_180 = 1.8;
    static constexpr double VOLME_190 = 1.9;
    static constexpr double VOLME_200 = 2.0;
    static constexpr double VOLME_210 = 2.1;
    static constexpr double VOLME_220 = 2.2;
    static constexpr double VOLME_230 = 2.3;
    static constexpr double VOLME_240 = 2.4;
    static constexpr double VOLME_250 = 2.5;

    // Registration. An empty name or one already registered is ignored. The create-now flag is
    // taken for compatibility only: every sound is decoded at its first play.
    void addSE(const std::string& name, const std::string& soundClass, double startTime, int loops, double vol,
               bool createNow = false);
    void addBGM(const std::string& name, const std::string& soundClass, double startTime, int loops, double vol,
                bool createNow = false);

    void playBGM(const std::string& name);
    void playFadeBGM(const std::string& name, double msec);
    void stopBGM();
    void stopFadeBGM(double msec);
    void rePlayBGM();
    void chudanBGM();

    void playSE(const std::string& name);
    void stopSE(const std::string& name);
    void stopSEAll();
    void chudanSEAll();
    void rePlaySEAll();

    void volOffBGM();
    void volOffSE();
    void volOnBGM();
    void volOnSE();

    // Stops every sound that is not sounding, releasing its decoded sound and any pause mark.
    void no_play_del_all();

    void startVolSE(const std::string& name, double vol);
    void startVolBGM(const std::string& name, double vol);
    void endVolSE(const std::string& name, double vol);
    void endVolBGM(const std::string& name, double vol);
    void insertVolSE(const std::string& name, double ms, double vol);
    void insertVolBGM(const std::string& name, double ms, double vol);
    void resetSE(const std::string& name);
    void resetBGM(const std::string& name);
    // Music that fades in and out on every pass over msec.
    void setLoopFedeBGM(const std::string& name, double msec);

    void clearSE(const std::string& name);
    void clearBGM(const std::string& name);
    void clearSEAll();
    void clearBGMAll();

    // The per-frame step: fades and envelopes follow the playback.
    void sound_loop();

    // The registered sound, or null.
    MySound* se(const std::string& name) const;
    MySound* bgm(const std::string& name) const;

    using Registry = std::map<std::string, std::unique_ptr<MySound>>;
    Registry mySoundSEArr;
    Registry mySoundBGMArr;
    std::string nowBGM;

private:
    void add(Registry& registry, const std::string& name, const std::string& soundClass, double startTime,
             int loops, double vol);
    void startBGM(const std::string& name, double fadeInMs);
    bool suspended() const;
    void eachUnlessSuspended(Registry& registry, void (MySound::*op)());
    static void pauseAll(Registry& registry);
    static MySound* find(const Registry& registry, const std::string& name);

    platform::Audio& audio_;
    std::filesystem::path soundFolder_;
    std::function<bool()> suspended_;
    // Invisible; its frame event runs sound_loop for the life of the engine.
    std::shared_ptr<rt::Sprite> ticker_;
};
