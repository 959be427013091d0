#pragma once

#include <memory>

#include "runtime/Event.h"

namespace rt {
class DisplayObject;
class TextField;
}  // namespace rt

// The scroll marker of a popup's text box: a marker on a track that shows how far the text has
// been scrolled (by dragging the text), and a soft mask over the text's last lines that goes
// while the text stands at its end.
class ScrollMarker {
public:
    ScrollMarker() = default;
    ~ScrollMarker();
    ScrollMarker(const ScrollMarker&) = delete;
    ScrollMarker& operator=(const ScrollMarker&) = delete;

    // The box's parts; the marker's present place becomes its start position.
    void attach(std::shared_ptr<rt::TextField> text, std::shared_ptr<rt::DisplayObject> marker,
                std::shared_ptr<rt::DisplayObject> track, std::shared_ptr<rt::DisplayObject> mask);
    // Scrolls the text to its top and shows marker, track and mask only when it can scroll.
    void initialise();
    void resetMarker();
    // Moves the marker with the text's own scrolling.
    void follow();
    void unfollow();

    double startPosY = 0;
    // Lines that can be scrolled; 0 when the text fits.
    int maxScrollV = 0;
    bool scrollFlg = false;
    // Marker travel per line.
    double percentScrollCalc = 0;

private:
    void onScroll();

    std::shared_ptr<rt::TextField> text_;
    std::shared_ptr<rt::DisplayObject> marker_;
    std::shared_ptr<rt::DisplayObject> track_;
    std::shared_ptr<rt::DisplayObject> mask_;
    rt::ListenerId scrollListener_ = 0;
};
