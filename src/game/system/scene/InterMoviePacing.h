#pragma once

#include <cstdint>

class Main;

// The pacing of interstitial videos: once two rooms are cleared, every fifth counted check at
// least a minute after the last video (or after the second clear was first counted) asks the
// scene controller for a video at the next change. The root hands check, start and end to the
// ad manager as its three pacing hooks.
class InterMoviePacing {
public:
    static constexpr int INTER_PLAY_MOVIE_CNT = 5;
    static constexpr std::uint64_t INTER_PLAY_MOVIE_SEC = 60000;  // milliseconds
    static constexpr int INTER_MOVIE_PLAY_CHECK_CLEAR_CNT = 2;

    explicit InterMoviePacing(Main& root) : root_(root) {}

    // Counts cleared rooms until two are found; from then on the count stays.
    void clearCntCalc();
    void check();
    // An interstitial was started on request (video true, the web interstitial false).
    void start(bool video);
    void end();

    int interCnt() const { return interCnt_; }
    std::uint64_t interBackSec() const { return interBackSec_; }
    int stageClearCnt() const { return stageClearCnt_; }

private:
    std::uint64_t now() const;

    Main& root_;
    int interCnt_ = 0;
    std::uint64_t interBackSec_ = 0;
    int stageClearCnt_ = 0;
};
