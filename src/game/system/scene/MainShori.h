#pragma once

#include <cstdint>
#include <memory>

#include "runtime/Event.h"

class Main;
namespace platform {
class Timer;
}

// The app-wide reactions to the device: the platform set-up at start-up, suspend when the app
// goes to the background, resume when it comes back (back to the title after a long absence; on
// Android the suspended app quits itself instead) and quitting. The root owns one; its state
// (the Android timer) lives and goes with that root.
class MainShori {
public:
    static constexpr int LONG_ABSENCE_SEC = 900;
    // The Android self-quit limit while a video advert holds the game suspended.
    static constexpr int LONG_ABSENCE_VIDEO_SEC = 1800;
    static constexpr double ABSENCE_CHECK_MS = 10000;
    static constexpr int chudanFPS = 0;
    static constexpr const char* LAST_APP_DATA_KEY = "lastAppData";

    explicit MainShori(Main& root);
    ~MainShori();
    MainShori(const MainShori&) = delete;
    MainShori& operator=(const MainShori&) = delete;

    void _constract();
    // The second argument of the phones' handler carries nothing.
    void _chudan(bool = false);
    void _active(int limitSec = LONG_ABSENCE_SEC);
    // Saves are flushed, then the app quits with exit code 0.
    void _exit();

private:
    void watchAbsence();
    void dropAbsenceWatch();
    void absenceCheck();
    std::int64_t secondsAway() const;

    Main& root_;
    std::shared_ptr<platform::Timer> timer_;
    std::uint64_t timerListener_ = 0;
    rt::ListenerId frameListener_ = 0;
};
