/*
 * Registers the game's sounds with sm under fixed names and keeps the two mute settings in the
 * store. The settings are not cached here: each question about them reads the store, and a change
 * writes it first and then switches the volume in sm. Track numbers become names through bgmName
 * before anything is played.
 */
#include "lib/SoundMaster.h"

#include "system/store/MySqlLite.h"

using SM = MySoundManager;

SoundMaster::SoundMaster(platform::Audio& audio, std::filesystem::path soundFolder, MySqlLite& store,
                         std::function<bool()> suspended)
    : sm(audio, std::move(soundFolder), std::move(suspended)), store_(store) {
    sm.addSE(SE_WRONG, "WrongSE", 0, 1, SM::VOLME_30, true);
    sm.addSE(SE_ENTER, "EnterSE", 0, 1, SM::VOLME_30, true);
    sm.addSE(SE_CLEAR, "ClearSE", 0, 1, SM::VOLME_30, true);
    sm.addSE(SE_PI, "PiSE", 0, 1, SM::VOLME_30, true);
    sm.addSE(SE_CHIKACHIKA, "ChikachikaSE", 0, 1, SM::VOLME_30, true);
    sm.addSE(SE_ZURUZURU, "ZuruSE", 0, 1, SM::VOLME_90, true);
    sm.addSE(CLOSE_DOOR, "DoorCloseSE", 0, 1, SM::VOLME_20, true);
    sm.addSE(OPEN_DOOR, "DoorOpenSE", 0, 1, SM::VOLME_20, true);
    sm.addBGM(BGM_MAIN, "MainBGM", 0, 30000, SM::VOLME_120);
    sm.addBGM(BGM_1, "BGM1", 0, 30000, SM::VOLME_30);
    sm.addBGM(BGM_2, "BGM2", 0, 30000, SM::VOLME_120);
    sm.addBGM(BGM_3, "BGM3", 0, 30000, SM::VOLME_180);
    sm.addBGM(BGM_4, "BGM4", 0, 30000, SM::VOLME_30);
    // Applies the stored settings during construction, so a player who muted the music or the
    // effects earlier starts with them muted.
    applyBGMSetting();
    applySESetting();
}

std::string SoundMaster::bgmName(int trackNo) {
    switch (trackNo) {
        case 1: return BGM_1;
        case 2: return BGM_2;
        case 3: return BGM_3;
        case 4: return BGM_4;
        case 5: return BGM_MAIN;
        // An unknown number gives an empty name, which playCurrentNoBGM would hand to sm as it is.
        default: return {};
    }
}

// ---------------------------------------------------------------- mute settings

bool SoundMaster::muted(const char* key) const { return store_.data.get(key).toInt() == 1; }

// Writes 1 for muted and 0 for sounding. A stored number other than 1 counts as sounding, so
// toggling it writes 1.
void SoundMaster::toggle(const char* key) { store_.data[key] = muted(key) ? 0 : 1; }

bool SoundMaster::bgmNGFlg() const { return muted(BGM_NG_KEY); }
bool SoundMaster::seNGFlg() const { return muted(SE_NG_KEY); }

void SoundMaster::applyBGMSetting() {
    if (bgmNGFlg()) {
        sm.volOffBGM();
    } else {
        sm.volOnBGM();
    }
}

void SoundMaster::applySESetting() {
    if (seNGFlg()) {
        sm.volOffSE();
    } else {
        sm.volOnSE();
    }
}

void SoundMaster::bgmNGChange() {
    // The store has to change first, because applyBGMSetting reads the setting back from it.
    toggle(BGM_NG_KEY);
    applyBGMSetting();
}

void SoundMaster::seNGChange() {
    toggle(SE_NG_KEY);
    applySESetting();
}

// ---------------------------------------------------------------- tracks

int SoundMaster::soundChange() {
    // Steps within 1 to MAX_BGM_NO without ever reaching 0: 1 gives 1 % 5 + 1 = 2, and 5 gives 5 %
    // 5 + 1 = 1.
    currentBGMNo = currentBGMNo % MAX_BGM_NO + 1;
    playCurrentNoBGM();
    return currentBGMNo;
}

void SoundMaster::playCurrentNoBGM() { sm.playBGM(bgmName(currentBGMNo)); }

void SoundMaster::playSEClick() { sm.playSE(SE_ENTER); }
void SoundMaster::playSEOpenDoor() { sm.playSE(OPEN_DOOR); }
void SoundMaster::playSECloseDoor() { sm.playSE(CLOSE_DOOR); }
