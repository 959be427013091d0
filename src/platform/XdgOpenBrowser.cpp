#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/SystemBrowser.h"

extern char** environ;

namespace platform {

void XdgOpenBrowser::open(const std::string& address) {
    // xdg-open would read a leading '-' as one of its options.
    if (address.empty() || address.front() == '-') return;
    // The address goes to xdg-open as one argument: no shell ever sees it.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return;
    // Some desktops keep xdg-open running as long as the browser; reap it without waiting here.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace platform
