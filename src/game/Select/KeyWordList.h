#pragma once

#include <array>
#include <memory>

#include "lib/Pro.h"
#include "runtime/MovieClip.h"
#include "system/input/MyClick.h"

class MyScroll;
class ViewScroll;
class WordItem;

// The keyword list: a scrolling column of the 16 keywords, one row each, with a position meter.
// Earned keywords show their picture; unread ones blink a new mark.
class KeyWordList : public rt::MovieClip {
public:
    static constexpr const char* CLASS_NAME = "KeyWordList";
    static constexpr double FADE_HEIGHT = 46;
    static constexpr double TOP_OVERSHOOT = -80;
    static constexpr double NOT_GOT_MEIDO = -0.5;

    explicit KeyWordList(std::shared_ptr<const rt::TimelineDef> timeline = nullptr);
    ~KeyWordList() override;

    void mouseEventSetAndInit(MyClickHandler down, MyClickHandler up);
    void openCommentarySet(int keyword);
    void play_loop();
    void initScroll();
    // As StageDoors::growMeter.
    void growMeter(double taller, double baseRaise, double areaLower);
    void gamenSet();
    void gamenOut();

    // Rows 1 to 16.
    const std::shared_ptr<WordItem>& items(int keyword) const { return items_[keyword - 1]; }
    const std::shared_ptr<rt::MovieClip>& selects() const { return selects_; }
    MyScroll* scroller() const;

private:
    void buildRows();
    void addScrollFiller();

    std::shared_ptr<rt::MovieClip> selects_, titleText_;
    std::shared_ptr<rt::MovieClip> dummyTop_, dummyBottom_;
    std::array<std::shared_ptr<WordItem>, Pro::STAGE_LENGTH> items_;
    std::unique_ptr<ViewScroll> scroll_;
};
