#include "system/ads/HouseAdView.h"

#include "Main.h"
#include "common/MyUtil.h"
#include "platform/Services.h"
#include "system/ads/AdPageRule.h"

HouseAdView::HouseAdView(Main& root, HouseAdPanel& panel, std::string url)
    : adUrl(std::move(url)), root_(root), panel_(panel) {}

HouseAdView::~HouseAdView() { releaseWebView(); }

void HouseAdView::makeWebView() {
    if (webView) return;
    webView = root_.services().web.create();
    if (pageWidth > 0 && adW > 0) webView->setZoom(double(adW) / pageWidth);
    hide();
    webView->onComplete([this] { onComplete(); });
    webView->onError([this](const std::string&) { onError(); });
    webView->onLocationChanging([this](platform::LocationChange& change) { onLocationChanging(change); });
}

void HouseAdView::releaseWebView() {
    if (!webView) return;
    webView->removeAllListeners();
    webView->stopLoading();
    webView->release();
    webView = nullptr;
}

void HouseAdView::place(int x, int y, int width, int height) {
    adX = x;
    adY = y;
    adW = width;
    adH = height;
    setFlg = 1;
    makeWebView();
    if (pageWidth > 0 && adW > 0) webView->setZoom(double(adW) / pageWidth);
    hide();
}

void HouseAdView::show() {
    if (webView) webView->setViewPort({double(adX), double(adY), double(adW), double(adH)});
}

// Off the screen, page kept.
void HouseAdView::hide() {
    if (webView) webView->setViewPort({double(adX), -3000, double(adW), double(adH)});
}

void HouseAdView::load() {
    adUrl_ram = adUrl + "&xram=" + std::to_string(MyUtil::xGetRandom(1, 1000));
    webView->loadUrl(adUrl_ram);
    compFlg = 0;
}

void HouseAdView::_start() {
    makeWebView();
    StartFlg = 1;
    if (is_conmplete()) {
        show();
        panel_._complete();
        return;
    }
    load();
}

void HouseAdView::_chudan() {
    if (!webView) return;
    webView->stopLoading();
    hide();
}

void HouseAdView::_onActive() {
    if (ngFlg == 1 && setFlg == 1) {
        ngFlg = 0;
        makeWebView();
        load();
    }
    if (StartFlg == 1 && is_conmplete()) show();
}

void HouseAdView::onComplete() {
    if (ngFlg == 1) {
        hide();
        return;
    }
    if (AdPageRule::refusedTitle(webView->title())) {
        ngFlg = 1;
        hide();
        panel_._error();
        return;
    }
    ngFlg = 0;
    compFlg = 1;
    if (StartFlg == 1) {
        show();
        panel_._complete();
    }
}

void HouseAdView::onError() {
    ngFlg = 1;
    hide();
    panel_._error();
}

void HouseAdView::onLocationChanging(platform::LocationChange& change) {
    const std::string& target = change.location();
    const std::size_t outside = target.find(OUTSIDE_AD_HOST);
    if (outside != std::string::npos && outside > 0) return;
    if (AdPageRule::tapLeavesThePage(webView->location(), adUrl, adUrl_ram, target) && compFlg == 1) {
        change.cancel();
        root_.services().browser.open(target);
    }
}
