/*
 * Builds the scrolling column of keyword rows from two sample rows in the layout and ties it to a
 * ViewScroll. The constructor fits window, meter and title to the display and fills the column;
 * initScroll then creates the scroller, and play_loop drives it on each frame the list is in view.
 * The save data's word status decides a row's look, its new mark and whether it takes clicks.
 */
#include "Select/KeyWordList.h"

#include <cmath>

#include "ConstTables/PlayStatus.h"
#include "Main.h"
#include "SaveDataManager.h"
#include "Select/WordItem.h"
#include "Select/ViewPlace.h"
#include "Select/ViewScroll.h"
#include "common/ChildOrStandIn.h"
#include "common/MyUtil.h"
#include "runtime/library/Library.h"
#include "system/input/MyClickManager.h"
#include "system/input/MyScroll.h"

KeyWordList::KeyWordList(std::shared_ptr<const rt::TimelineDef> timeline) : MovieClip(std::move(timeline)) {
    stop();
    selects_ = childOrStandIn<rt::MovieClip>(*this, "selects");
    titleText_ = childOrStandIn<rt::MovieClip>(*this, "titleText");
    dummyTop_ = childOrStandIn<rt::MovieClip>(*selects_, "dummyTop");
    dummyBottom_ = childOrStandIn<rt::MovieClip>(*selects_, "dummyBottom");
    scroll_ = std::make_unique<ViewScroll>(*this, selects_, ViewScroll::Style{true, FADE_HEIGHT, TOP_OVERSHOOT});

    Main& root = *Main::getInstance();
    double d = root.displaynHeight - Main::stageHeight;
    double s = std::ceil(d / 2);
    // With d = 101 and a HEADER_HOSEI of 40, say, s = 51 and u = 40: the window grows by 10, the
    // meter by 91 with its track raised by 45.5, and the title moves up by 40.
    double u = std::min<double>(s, root.HEADER_HOSEI);
    const auto& window = scroll_->window();
    window->setHeight(window->height() + d - s - u);
    buildRows();
    addScrollFiller();
    growMeter(u + s, (u + s) / 2, 0);
    titleText_->setY(titleText_->y() - u);
}

KeyWordList::~KeyWordList() = default;

void KeyWordList::buildRows() {
    auto first = childOrStandIn<WordItem>(*selects_, "item1");
    auto second = childOrStandIn<WordItem>(*selects_, "item2");
    // The two placed rows serve as a ruler and are then removed: at y 100 and 180 they give a
    // spacing of 80, so row 3 lands at 260.
    double spacing = second->y() - first->y();
    double x = first->x(), y = first->y();
    selects_->removeChild(first);
    selects_->removeChild(second);
    SaveDataManager& save = *Main::getInstance()->saveData;
    for (int k = 1; k <= Pro::STAGE_LENGTH; ++k) {
        auto row = rt::Library::shared().createAs<WordItem>(WordItem::CLASS_NAME);
        if (!row) row = std::make_shared<WordItem>();
        row->setName("word" + std::to_string(k));
        row->setX(x);
        row->setY(y + spacing * (k - 1));
        row->stageLight()->gotoAndStop(k);
        row->roomPlate()->gotoAndStop(k);
        // Exactly WORD_GOT means earned but unread. A higher status still counts as earned in
        // mouseEventSetAndInit, but has no blinking mark.
        if (save.getWordData(k) == PlayStatus::WORD_GOT) row->newMarkAnimStart();
        selects_->addChild(row);
        items_[k - 1] = row;
    }
}

void KeyWordList::addScrollFiller() {
    const WordItem& last = *items_.back();
    // dummyBottom_ has to move to the last row's lower edge first, because the filler's height is
    // measured from it.
    dummyBottom_->setY(last.y() + last.height() / 2);
    scroll_->addFiller(items_.front()->getBounds(selects_.get()).x, dummyTop_->y(), items_.front()->width(),
                       dummyBottom_->y() - dummyTop_->y());
}

void KeyWordList::growMeter(double taller, double baseRaise, double areaLower) {
    scroll_->growMeter(taller, baseRaise, areaLower);
}

// Null until initScroll has run, hence the check in play_loop.
MyScroll* KeyWordList::scroller() const { return scroll_->scroller(); }

void KeyWordList::initScroll() {
    scroll_->rebuild();
    selects_->setVisible(true);
    setVisible(true);
}

void KeyWordList::mouseEventSetAndInit(MyClickHandler down, MyClickHandler up) {
    Main& root = *Main::getInstance();
    MyClickManager& clicks = *root.myClickManager;
    for (int k = 1; k <= Pro::STAGE_LENGTH; ++k) {
        WordItem& row = *items_[k - 1];
        clicks.addEventListenerDownUp(&row, down, up);
        // The key is the keyword number, which the release handler reads back to learn which row
        // was tapped.
        clicks.setKey(&row, k);
        int status = root.saveData->getWordData(k);
        if (status >= PlayStatus::WORD_GOT) {
            row.gotoAndStop(WordItem::FRAME_GOT);
            row.wordPlate()->gotoAndStop(k);
            MyUtil::meidoChange(*row.stageLight(), 0);
        } else {
            row.gotoAndStop(WordItem::FRAME_NOT_GOT);
            clicks.setDefaultMeido(&row, NOT_GOT_MEIDO);
            clicks.setClickFlg(&row, false);
            MyUtil::meidoChange(*row.stageLight(), NOT_GOT_MEIDO);
        }
        row.noha()->gotoAndStop(root.pro->wordNoORHa(k));
    }
}

// Stops the row's blinking without touching the save data; a number outside the rows is ignored.
void KeyWordList::openCommentarySet(int keyword) {
    if (keyword >= 1 && keyword <= Pro::STAGE_LENGTH) items_[keyword - 1]->newMarkAnimStop();
}

void KeyWordList::play_loop() {
    if (MyScroll* scroll = scroller()) scroll->play_loop();
}

void KeyWordList::gamenSet() { ViewPlace::gamenSet(*this); }

void KeyWordList::gamenOut() { ViewPlace::gamenOut(*this); }
