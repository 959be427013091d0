#pragma once

#include <memory>

#include "Popup/TimelinePopup.h"

// Leads the player in up to three pages to the game's review page. Reaching the last page by
// any button answers the request for good (store key "review" := 1).
class ReviewPop : public TimelinePopup {
public:
    static constexpr int REVIEW_FRAME_BEGIN = 1;
    static constexpr int REVIEW_FRAME_REVIEWING = 2;
    static constexpr int REVIEW_FRAME_END = 3;
    static constexpr const char* REVIEW_KEY = "review";

    ReviewPop();

    void _set(CloseFunc getCloseFunc);
    // 1 on the frame the closing segment ends, else 0.
    int play_loop_flg() override;

protected:
    void _toClose(rt::Event&) override;

private:
    void toEnd(rt::Event&);
    void toNext(rt::Event&);
    void toReview(rt::Event&);
    // Drops the records of the page's buttons and shows another page.
    void leavePageFor(int page);
    // The last page: its close button, and the request answered.
    void toLastPage();
    void registerPageButton(const char* name, void (ReviewPop::*method)(rt::Event&));
    std::shared_ptr<rt::DisplayObject> pageButton(const char* name) const;

    std::shared_ptr<rt::MovieClip> animIn_;
};
