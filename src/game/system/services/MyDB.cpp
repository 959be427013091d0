#include "system/services/MyDB.h"

#include "common/MyUtil.h"
#include "platform/Services.h"
#include "system/store/MySqlLite.h"

MyDB::MyDB(platform::Services& services) : services_(services) {}

MyDB::~MyDB() { finish(); }

void MyDB::_install(const std::string& domain, const std::string& appPrefix, MySqlLite& store, int platform) {
    if (install_chu == 1) return;
    install_chu = 1;
    std::string address = MyUtil::serverUrl(domain, "/install/" + appPrefix + "_install.php?ram=" +
                                                        std::to_string(MyUtil::xGetRandom(1, 99999)) +
                                                        "&os=" + std::to_string(platform));
    // The HTTP client's own limit stays off: the report's limit is the timer, which abandons the
    // attempt the way a closed request does.
    request_ = services_.http.get(address, 0, [this, &store](const platform::HttpResponse& answer) {
        request_ = 0;
        finish();
        // Whatever the server said: it was reached. An error (refused, an error status) is no
        // answer, and the next start reports again.
        if (!answer.ok()) return;
        store.data["install"] = 1;
        store.flush();
    });
    timeOut_ = services_.timers.create(TIME_OUT_MS, 1);
    timeOut_->onComplete([this] { finish(); });
    timeOut_->start();
}

void MyDB::finish() {
    install_chu = 0;
    if (request_ != 0) services_.http.abort(request_);
    request_ = 0;
    if (timeOut_) {
        timeOut_->stop();
        timeOut_->removeAllListeners();
        timeOut_.reset();
    }
}
