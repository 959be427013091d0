#include "system/services/MyMovie.h"

#include "common/MyUtil.h"

MyMovie::~MyMovie() {
    if (request_) http_.abort(*request_);
}

void MyMovie::_get_movie_url(const std::string& domain, int appID) {
    if (request_) http_.abort(*request_);
    const std::string address = domain +
                                "/api_v1/get_movie_urlstall.php?ram=" + std::to_string(MyUtil::xGetRandom(1, 99999)) +
                                "&app_id=" + std::to_string(appID);
    request_ = http_.get(address, 0, [this](const platform::HttpResponse& r) {
        request_.reset();
        // A failed request keeps the address had so far; an answer is taken as it comes.
        if (r.ok()) movie_url = r.body;
    });
}
