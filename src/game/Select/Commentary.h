#pragma once

#include <memory>

#include "runtime/MovieClip.h"

namespace rt {
class Bitmap;
class BitmapData;
class TextField;
}  // namespace rt

// One keyword's commentary: its picture, the commentary text (scrolled by lines, with a marker
// and a fade at its lower edge while more lines follow) and a screenshot of a room picture.
class Commentary : public rt::MovieClip {
public:
    static constexpr const char* CLASS_NAME = "Commentary";

    explicit Commentary(std::shared_ptr<const rt::TimelineDef> timeline = nullptr);
    ~Commentary() override;

    void commentSet(int keyword);
    void play_loop() {}
    void gamenSet();
    void gamenOut();

    // The part of room picture `captureId` ("3_1") that its capture zone (or answer zone)
    // covers, on black; nullptr when the library has no such picture.
    static std::shared_ptr<rt::BitmapData> screenshot(const std::string& captureId);

    const std::shared_ptr<rt::TextField>& boyaki() const { return boyaki_; }
    const std::shared_ptr<rt::MovieClip>& marker() const { return marker_; }
    const std::shared_ptr<rt::DisplayObject>& depthBase() const { return depthBase_; }
    const std::shared_ptr<rt::MovieClip>& collecScSho() const { return collecScSho_; }
    const std::shared_ptr<rt::Bitmap>& shot() const { return shot_; }
    bool scrolls() const { return scrolls_; }
    double markerStartY() const { return markerStartY_; }

private:
    void showScreenshot(const std::string& captureId);
    void scrollSet();
    void onScroll();
    void stopListening();

    std::shared_ptr<rt::MovieClip> wordStatus_, word_, noha_, roomPlate_, collecScSho_;
    std::shared_ptr<rt::MovieClip> marker_;
    std::shared_ptr<rt::DisplayObject> myMask_, depthBase_;
    std::shared_ptr<rt::TextField> boyaki_;
    std::shared_ptr<rt::Bitmap> shot_;
    double wordStatusX_ = 0, wordStatusWidth_ = 0, markerStartY_ = 0;
    int maxLine_ = 0;
    bool scrolls_ = false;
    double step_ = 0;
    std::uint64_t scrollListener_ = 0;
};
