#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/MovieClip.h"

namespace rt {
class BitmapData;
}

// The room picture of the current question and where its answer lies: the picture is put into
// the holder `playStage`, its zones are read from the frame it shows (hit zone, sub hit zone,
// zoom zone, capture area), the zoom zone is marked by an eye icon, a zoom fades through the
// black cover `antenFilter` to a closer frame, and the answer region is captured for the answer
// popup.
class StageControll : public rt::MovieClip {
public:
    static constexpr const char* ZOOM_ZONE_NAME = "zoomZone";
    static constexpr int CHANGE_NONE = 0;
    static constexpr int CHANGE_ANTEN = 1;   // darkening
    static constexpr int CHANGE_MEITEN = 2;  // brightening
    static constexpr int HIT_ZONE = 1;
    static constexpr int HIT_ZONE_SUB = 2;
    static constexpr double PARK_POS = -3000;

    // Room pictures are the symbols picturePrefix + question id ("StageSet3_4").
    static inline std::string picturePrefix = "StageSet";

    explicit StageControll(std::shared_ptr<const rt::TimelineDef> timeline);

    // The picture of the catalogue's current question, its zones read.
    void initialize();
    // The zones of the picture's current frame.
    void goRoomSet();

    bool checkHitZone() const { return hitZone_ != nullptr; }
    std::shared_ptr<rt::DisplayObject> hitZoneMC();
    bool isHitZoneSub() const { return hitZoneSub_ != nullptr; }
    std::shared_ptr<rt::DisplayObject> hitZoneSubMC();
    bool checkZoomZone() const { return zoomZone_ != nullptr; }
    const std::shared_ptr<rt::DisplayObject>& zoomZoneMC() const { return zoomZone_; }
    const std::shared_ptr<rt::DisplayObject>& captureMC() const { return capture_; }
    const std::shared_ptr<rt::MovieClip>& eyeIcon() const { return eyeIcon_; }

    // The eye icon shown and playing when false, hidden when true.
    void checkZoom(bool zoomFlg);
    // Starts the zoom to the zoom zone's frame; `endFunc` runs when the fade has ended.
    void nextRoomSet(std::function<void()> endFunc);
    // One frame of the zoom fade.
    void _play_loop();
    // The answer region drawn into an opaque picture, or nullptr without a region.
    std::shared_ptr<rt::BitmapData> answerBitCapture() const;
    // What `source` draws under the zone (a child of a room picture, placed by its centre), on
    // opaque black; the picture lies `shiftX`, `shiftY` off the source's origin.
    static std::shared_ptr<rt::BitmapData> captureZone(const rt::DisplayObject& source, const rt::DisplayObject& zone,
                                                       double shiftX = 0, double shiftY = 0);
    void animCreatedStoper() {}

    std::shared_ptr<rt::MovieClip> currentStageMC;
    int hitFlg = HIT_ZONE;
    double zurePosX = 0;
    double zurePosY = 0;
    int changeFlg = CHANGE_NONE;
    int antenCnt = 0;
    int antenCntMax = 24;
    int antenCntMaxHalf = 12;
    int changeGoalFrame = 2;
    int changeFrame = 2;

private:
    void readHitZones();
    void readZoomZones();
    void placeEyeIcon(const rt::DisplayObject& zone);
    void dropEyeIcon();

    std::shared_ptr<rt::MovieClip> playStage_;
    std::shared_ptr<rt::DisplayObject> antenFilter_;
    std::shared_ptr<rt::DisplayObject> hitZone_;
    std::shared_ptr<rt::DisplayObject> hitZoneSub_;
    std::shared_ptr<rt::DisplayObject> zoomZone_;
    std::shared_ptr<rt::DisplayObject> capture_;
    std::shared_ptr<rt::MovieClip> eyeIcon_;
    std::function<void()> changeEndFunc;
};
