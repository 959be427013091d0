#pragma once

#include <optional>
#include <string>

#include "platform/Http.h"

// Fetches the movie address that share operations carrying a movie use. One request, no
// time-out, no retry.
class MyMovie {
public:
    explicit MyMovie(platform::HttpClient& http) : http_(http) {}
    ~MyMovie();
    MyMovie(const MyMovie&) = delete;
    MyMovie& operator=(const MyMovie&) = delete;

    void _get_movie_url(const std::string& domain, int appID);

    std::string movie_url;

private:
    platform::HttpClient& http_;
    std::optional<platform::RequestId> request_;
};
