/*
 * Serves small HTML pages built from configured texts, the request's message and fixed wording.
 * addTo ties each path to a handler that builds a body, wraps it through page() and hands the
 * result to htmlAnswer. The posting pages share one builder and differ in service name and target
 * address. Handlers capture this and read the Site by reference, so both must outlive the router.
 */
#include "BrowserPages.h"

#include "Html.h"

namespace server {
namespace {

// The shared message, escaped, its line breaks kept.
std::string messageMarkup(const std::string& message) {
    std::string out;
    // Escaping comes first; done afterwards it would also escape the <br> tags added here.
    for (char c : htmlEscape(message)) {
        // Dropping the carriage return makes "\r\n" give one break, not two: "a\r\nb" becomes
        // "a<br>\nb".
        if (c == '\r') continue;
        out += c == '\n' ? std::string("<br>\n") : std::string(1, c);
    }
    return out;
}

// Escapes for HTML only. Values placed inside the address must already be percent-encoded by the
// caller.
std::string link(const std::string& href, const std::string& text) {
    return "<a href=\"" + htmlEscape(href) + "\">" + htmlEscape(text) + "</a>";
}

}  // namespace

void BrowserPages::addTo(Router& router) const {
    router.add("/api_v1/review.php", [this](const Request&, Answer& out) { htmlAnswer(out, review()); });
    router.add("/api_v1/tw_common.php", [this](const Request& r, Answer& out) {
        htmlAnswer(out, postingPage(r.query, "Twitter", "https://twitter.com/intent/tweet?text="));
    });
    router.add("/api_v1/line_ver2.php", [this](const Request& r, Answer& out) {
        htmlAnswer(out, postingPage(r.query, "LINE", "https://line.me/R/msg/text/?"));
    });
    router.add("/api_v1/fb.php", [this](const Request& r, Answer& out) {
        // The message is appended at the very end of the address, so "&quote=" has to stay last.
        // The landing address is encoded because it is itself a parameter value.
        htmlAnswer(out, postingPage(r.query, "Facebook",
                                    "https://www.facebook.com/sharer/sharer.php?u=" +
                                        percentEncode(site_.landingUrl()) + "&quote="));
    });
    router.add("/vx-friend", [this](const Request&, Answer& out) { htmlAnswer(out, lineFriend()); });
    router.add("/vx-" + site_.config.prefix, [this](const Request&, Answer& out) { htmlAnswer(out, landing()); });
    router.add("/app_p/privacy.html", [this](const Request&, Answer& out) { htmlAnswer(out, privacy()); });
}

// The title arrives raw and is escaped for the heading here; body is inserted as markup, so
// callers must escape their own text.
std::string BrowserPages::page(const std::string& title, const std::string& body) const {
    return htmlPage({title, "FFFFFF", "222222", 0, 0}, "<h1>" + htmlEscape(title) + "</h1>\n" + body);
}

std::string BrowserPages::review() const {
    const auto& p = site_.config.pages;
    return page(p.reviewTitle, "<p>" + htmlEscape(p.reviewText) + "</p>\n<p>" +
                                   link(site_.landingUrl(), site_.config.appName) + "</p>");
}

std::string BrowserPages::postingPage(const Query& query, const std::string& service,
                                      const std::string& postUrl) const {
    const std::string message = query.text("in_msg");
    // The message is used twice with different encodings: as escaped markup to read, and
    // percent-encoded in the link.
    return page(site_.config.appName + " — " + service + "で送る",
                "<p>" + messageMarkup(message) + "</p>\n<p>" +
                    link(postUrl + percentEncode(message), service + "で送る") + "</p>");
}

std::string BrowserPages::lineFriend() const {
    const auto& p = site_.config.pages;
    return page(p.lineFriendTitle, "<p>" + htmlEscape(p.lineFriendText) + "</p>");
}

std::string BrowserPages::landing() const {
    const auto& p = site_.config.pages;
    return page(p.landingTitle, "<p>" + htmlEscape(p.landingText) + "</p>\n<p>" +
                                    link(site_.baseUrl + "/app_p/privacy.html", "プライバシーポリシー") + "</p>");
}

std::string BrowserPages::privacy() const {
    const std::string& name = site_.config.appName;
    // These lists are fixed text, not derived from the records or the store, so a change in what
    // is kept or sent has to be carried over by hand.
    std::string body =
        "<h2>端末に保存する情報</h2>\n<ul>\n"
        "<li>遊んだ記録: 部屋と問題の進み具合、手に入れたキーワード、ヒント、エンディングの状態</li>\n"
        "<li>設定: 音楽と効果音の消音</li>\n"
        "<li>広告のブロックリスト: 広告の中で開いたままにするアドレスの一覧</li>\n"
        "<li>広告ID: 広告の表示に使う端末の広告識別子</li>\n"
        "</ul>\n<p>これらはこのコンピューターの中、ゲームのデータフォルダーだけに保存されます。"
        "データフォルダーを消すと、記録も消えます。</p>\n"
        "<h2>このサーバーに送る情報</h2>\n<ul>\n"
        "<li>インストールの報告: 最初の起動時に一度、OSの種類と時刻</li>\n"
        "<li>広告の表示とタップ: 表示した広告ページ、広告ID、タップした広告</li>\n"
        "<li>プッシュ通知の登録: iOSで通知を許可したとき、端末のトークン</li>\n"
        "</ul>\n<p>名前、連絡先、位置情報など、あなたを直接特定する情報は集めません。"
        "送られた情報は広告の配信と集計にだけ使い、第三者に売ることはありません。</p>\n";
    // Without a configured contact the whole section is left out, heading included.
    if (!site_.config.contact.empty()) {
        body += "<h2>お問い合わせ</h2>\n<p>" + htmlEscape(site_.config.contact) + "</p>\n";
    }
    return page(name + " プライバシーポリシー", body);
}

}  // namespace server
