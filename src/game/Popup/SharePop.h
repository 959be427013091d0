#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Popup/ScrollMarker.h"
#include "Popup/TimelinePopup.h"

namespace rt {
class TextField;
}

// The share message of a result in a scrollable box, with buttons that copy it, open the
// Facebook, Twitter and LINE apps, open the LINE friend popup and close. The owner is told at
// the press of close and again when the closing segment has ended.
class SharePop : public TimelinePopup {
public:
    SharePop();
    ~SharePop() override;

    void _set(CloseFunc getCloseFunc, std::function<void()> _openLineat, const std::string& _text);

    ScrollMarker scroll;

protected:
    void _toClose(rt::Event&) override;
    void onRest() override;

private:
    void toCopy(rt::Event&);
    void toFacebook(rt::Event&);
    void toTwitter(rt::Event&);
    void toLine(rt::Event&);
    void toLineat(rt::Event&);

    std::function<void()> openLineat_;
    std::shared_ptr<rt::TextField> boyaki_;
    std::shared_ptr<rt::MovieClip> copyAnim_;
};
