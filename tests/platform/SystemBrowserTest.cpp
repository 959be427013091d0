/*
 * Checks how an address reaches the system browser by putting a fake xdg-open first in line on
 * PATH and reading back what it was given. The fake leaves its arguments in a file beside itself,
 * which also serves as the sign that it ran. The recording browser is checked directly through its
 * list.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TestSupport.h"
#include "platform/SystemBrowser.h"

namespace platform {
namespace {

// A stand-in xdg-open on PATH that writes down the arguments it was given, one a line.
class FakeXdgOpen {
public:
    // PATH holds this directory alone, which works because the script names /bin/sh in full. path_
    // is declared after dir_, so PATH is restored before the directory goes.
    FakeXdgOpen() : path_("PATH", dir_.path().c_str()) {
        writeFile(dir_ / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
        chmod((dir_ / "xdg-open").c_str(), 0755);
    }
    // What the last run was given, once it has run (the browser is never waited for).
    std::string arguments() const {
        std::filesystem::path file = dir_ / "xdg-open.args";
        // Waits at most 500 × 10 ms, about 5 seconds.
        for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The shell creates the file before printf fills it, so existence alone does not mean the
        // text is complete.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return readFile(file);
    }
    bool ran() const { return std::filesystem::exists(dir_ / "xdg-open.args"); }

private:
    TempDir dir_;
    platform_test::ScopedEnv path_;
};

TEST(XdgOpenBrowserTest, HandsTheAddressOverAsOneArgumentWithoutAShell) {
    FakeXdgOpen fake;
    XdgOpenBrowser browser;
    // A shell would split this at the space and act on the semicolon, the ampersand and $().
    std::string address = "http://127.0.0.1/api_v1/line_ver2.php?in_msg=a b;touch pwned&x=$(id)";
    browser.open(address);
    EXPECT_EQ(fake.arguments(), address + "\n");
}

TEST(XdgOpenBrowserTest, AnAddressThatLooksLikeAnOptionIsNotPassedOn) {
    FakeXdgOpen fake;
    XdgOpenBrowser browser;
    browser.open("--help");
    browser.open("");
    // Gives a wrongly started script time to leave its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fake.ran());
}

TEST(XdgOpenBrowserTest, AMissingXdgOpenIsSwallowed) {
    TempDir empty;
    platform_test::ScopedEnv path("PATH", empty.path().c_str());
    XdgOpenBrowser browser;
    EXPECT_NO_THROW(browser.open("line://nv/chat"));
}

TEST(RecordingBrowserTest, RemembersEveryAddressInOrder) {
    RecordingBrowser browser;
    browser.open("line://nv/chat");
    browser.open("twitter://post?message=");
    EXPECT_EQ(browser.opened(), (std::vector<std::string>{"line://nv/chat", "twitter://post?message="}));
}

}  // namespace
}  // namespace platform
