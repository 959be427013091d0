#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "system/sound/MySoundManager.h"

class MySqlLite;

// The game's sound vocabulary: every sound registered under its fixed name, the player's two
// mute settings (kept in the store), and the numbered background tracks that the music button
// steps through.
class SoundMaster {
public:
    // Library sounds are read from `soundFolder`; the mute settings from `store`. `suspended`
    // tells whether the app is suspended (the root's `chudanFlg`).
    SoundMaster(platform::Audio& audio, std::filesystem::path soundFolder, MySqlLite& store,
                std::function<bool()> suspended);

    static constexpr const char* SE_WRONG = "wrong_se";
    static constexpr const char* SE_ENTER = "enter_se";
    static constexpr const char* SE_CLEAR = "clear_se";
    static constexpr const char* SE_PI = "pi_se";
    static constexpr const char* SE_CHIKACHIKA = "chika_se";
    static constexpr const char* SE_ZURUZURU = "zuru_se";
    static constexpr const char* BGM_MAIN = "main_bgm";
    static constexpr int MAX_BGM_NO = 5;

    bool bgmNGFlg() const;
    bool seNGFlg() const;
    // Switch a mute setting and apply it at once; it reaches the database with the next flush.
    void bgmNGChange();
    void seNGChange();

    // Next track (after the last, the first), played at once; gives its number.
    int soundChange();
    int currentNo() const { return currentBGMNo; }
    void playCurrentNoBGM();

    void playSEClick();
    void playSEOpenDoor();
    void playSECloseDoor();

    void playBGM(const std::string& name) { sm.playBGM(name); }
    void playFadeBGM(const std::string& name, double msec = 1000) { sm.playFadeBGM(name, msec); }
    void stopBGM() { sm.stopBGM(); }
    void stopFadeBGM(double msec = 1000) { sm.stopFadeBGM(msec); }
    void chudanBGM() { sm.chudanBGM(); }
    void rePlayBGM() { sm.rePlayBGM(); }
    void volOffBGM() { sm.volOffBGM(); }
    void volOnBGM() { sm.volOnBGM(); }
    void resetBGM(const std::string& name) { sm.resetBGM(name); }
    void clearBGM(const std::string& name) { sm.clearBGM(name); }
    void clearBGMAll() { sm.clearBGMAll(); }
    void playSE(const std::string& name) { sm.playSE(name); }
    void stopSE(const std::string& name) { sm.stopSE(name); }
    void stopSEAll() { sm.stopSEAll(); }
    void chudanSEAll() { sm.chudanSEAll(); }
    void rePlaySEAll() { sm.rePlaySEAll(); }
    void volOffSE() { sm.volOffSE(); }
    void volOnSE() { sm.volOnSE(); }
    void resetSE(const std::string& name) { sm.resetSE(name); }
    void clearSE(const std::string& name) { sm.clearSE(name); }
    void clearSEAll() { sm.clearSEAll(); }

    // The name of a track's music (1 to MAX_BGM_NO).
    static std::string bgmName(int trackNo);

    MySoundManager sm;
    // Not stored: every start begins with the first track.
    int currentBGMNo = 1;

private:
    static constexpr const char* CLOSE_DOOR = "close_door_se";
    static constexpr const char* OPEN_DOOR = "open_door_se";
    static constexpr const char* BGM_1 = "bgn_1";
    static constexpr const char* BGM_2 = "bgn_2";
    static constexpr const char* BGM_3 = "bgn_3";
    static constexpr const char* BGM_4 = "bgn_4";
    static constexpr const char* BGM_NG_KEY = "bgmNg";
    static constexpr const char* SE_NG_KEY = "seNg";

    void applyBGMSetting();
    void applySESetting();
    bool muted(const char* key) const;
    void toggle(const char* key);

    MySqlLite& store_;
};
