/*
 * Runs the built server binary as a child process and checks what an operator sees: its exit
 * codes, its printed messages, and its answers over HTTP. Each test starts a child with a given
 * argument list, reads its output through a pipe, then calls finish() for the exit code. The
 * serving test learns the port from the first printed line, so that line has to be read before a
 * client can connect.
 */
#include "ServerHarness.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

// POSIX leaves this declaration to the program; handing it to posix_spawn gives the child the
// test's own environment.
extern char** environ;

namespace {

// kabemi-server run as its own process, its standard output and error in one pipe.
class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& arguments) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Both streams share the pipe's write end, so usage and error texts are found whichever
        // stream they go to.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> all{KABEMI_SERVER_BIN};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of `all`, so that vector must be complete before this
        // loop: a later insertion could move the strings.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, KABEMI_SERVER_BIN, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end must go, or reading would never reach end of file
        // after the child exits.
        close(fds[1]);
        output_ = fdopen(fds[0], "r");
        if (spawned != 0) throw std::runtime_error("cannot start kabemi-server");
    }
    ~ServerProcess() {
        // finish() sets pid_ to -1 once the child is reaped. Without this check, kill(-1) would
        // signal every process the user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_) fclose(output_);
    }

    // Gives one line with its line feed, so a blank line is "\n" and an empty string means end of
    // file. A line over 511 characters comes in pieces.
    std::string line() {
        char buffer[512];
        return fgets(buffer, sizeof buffer, output_) ? std::string(buffer) : std::string();
    }
    // Blocks until the child's write ends are closed, which normally means until it exits.
    std::string rest() {
        std::string text;
        for (std::string l = line(); !l.empty(); l = line()) text += l;
        return text;
    }
    // Ends the process with `signal` (0: let it end by itself) and gives its exit code.
    int finish(int signal = 0) {
        if (signal) kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        // The process is reaped and its number may be reused, so the destructor must not signal
        // it.
        pid_ = -1;
        // A child ended by a signal has no exit code and gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

TEST(ServerExecutable, RefusesIncompleteArguments) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                      {"--port", "0"},
                                                      {"--data", "x"},
                                                      {"--port", "http", "--data", "x"},
                                                      {"--port", "0", "--data", "x", "--verbose"}}) {
        ServerProcess process(arguments);
        // Output is read before waiting, since a child blocked on a full pipe could not exit.
        const std::string usage = process.rest();
        EXPECT_EQ(process.finish(), 2);
        EXPECT_NE(usage.find("usage: kabemi-server --port N --data DIR [--config FILE]"), std::string::npos);
    }
}

TEST(ServerExecutable, ReportsABrokenConfiguration) {
    TempDir dir;
    std::ofstream(dir.path() / "bad.yaml") << "app: {prefix: Not/A/Prefix}\n";
    ServerProcess process(
        {"--port", "0", "--data", (dir.path() / "data").string(), "--config", (dir.path() / "bad.yaml").string()});
    const std::string message = process.rest();
    // A refused configuration exits with 1, wrong arguments with 2.
    EXPECT_EQ(process.finish(), 1);
    EXPECT_NE(message.find("bad.yaml"), std::string::npos);
}

TEST(ServerExecutable, ServesItsConfigurationAndKeepsSecretsOutOfItsOutput) {
    TempDir dir;
    std::ofstream(dir.path() / "server.yaml") << "admin: {token: tok-0123456789}\n"
                                                 "block_list: [from-the-file]\n"
                                                 "video: {and: {reward: {vungle: {key: key-abcdef}}}}\n";
    ServerProcess process(
        {"--port", "0", "--data", (dir.path() / "data").string(), "--config", (dir.path() / "server.yaml").string()});
    const std::string first = process.line();
    const std::string prefix = "kabemi-server listening on http://127.0.0.1:";
    // rfind from position 0 can match only at the start, so this is a starts-with check.
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    const int port = std::stoi(first.substr(prefix.size()));

    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/api_v1/ad_ng_list.php?xram=5");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "from-the-file\r\n");
    res = client.Get("/api_v1/get_reword_ver2.php?app_id=142&xram=5");
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("vungle_key_and=key-abcdef"), std::string::npos);
    EXPECT_EQ(client.Get("/admin/stats", {{"Authorization", "Bearer tok-0123456789"}})->status, 200);
    EXPECT_EQ(client.Get("/admin/stats")->status, 401);

    // An exit code of 0 shows that SIGTERM led to an orderly exit; death by the signal itself
    // would give -1.
    EXPECT_EQ(process.finish(SIGTERM), 0);
    // The pipe keeps unread output after the child is gone, so the search also covers what was
    // printed while serving and stopping.
    const std::string output = first + process.rest();
    EXPECT_EQ(output.find("tok-0123456789"), std::string::npos);
    EXPECT_EQ(output.find("key-abcdef"), std::string::npos);
}

}  // namespace
