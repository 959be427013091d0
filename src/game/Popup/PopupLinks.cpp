/*
 * Holds the one shared set of service slots, created at the first call.
 */
#include "Popup/PopupLinks.h"

PopupLinks& PopupLinks::shared() {
    static PopupLinks links;
    return links;
}
