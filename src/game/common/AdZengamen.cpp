/*
 * Stopping gives up the web view and clears StartFlg, which Zengamen::shown reads.
 */
#include "common/AdZengamen.h"

void AdZengamen::_stop() {
    releaseWebView();
    StartFlg = 0;
}
