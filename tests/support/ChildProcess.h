#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A program run as a process of its own, its standard output and error written into one file.
class ChildProcess {
public:
    // Throws when the program cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& outputFile);
    // A process still running is killed.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the end: the exit code, or nothing when a signal ended it.
    std::optional<int> wait();
    // The exit code when it has already ended by itself, without waiting; nothing while it runs.
    std::optional<int> exitedAlready();
    // Sends the signal; true when the process was still there to get it.
    bool signal(int number);
    bool running() const { return pid_ > 0; }
    std::string output() const;

private:
    pid_t pid_ = -1;
    std::optional<int> code_;
    std::filesystem::path outputFile_;
};
