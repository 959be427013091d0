/*
 * Runs the built kabemi-server as a separate process and judges it from outside, by its output,
 * exit code, HTTP answers and the rows it stores. ServerProcess starts and reaps the process, and
 * ReportingClients puts load on it from several threads. The port has to be read from the server's
 * first line before a client can connect, since "--port 0" leaves the choice to the system.
 * Reading the rest of the output blocks until the process closes it, so that is done only where
 * the process ends by itself or has been ended.
 */
#include "PostgresServer.h"
#include "ServerHarness.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <pqxx/pqxx>
#include <thread>

// POSIX leaves it to the program to declare this variable; it is handed to posix_spawn so that the
// server inherits the environment of the test.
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
        // These actions run in the child, in the order added: both output streams are pointed at
        // the write end of the pipe, then the read end, which belongs to the test, is closed.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> all{KABEMI_SERVER_BIN};
        all.insert(all.end(), arguments.begin(), arguments.end());
        // posix_spawn takes an array of pointers closed by a null one. They point into the strings
        // of `all`, which must neither change nor go away before the call.
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, KABEMI_SERVER_BIN, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The test has to give up its own copy of the write end. While it stays open the pipe
        // never reports its end, and rest() would wait forever after the server is gone.
        close(fds[1]);
        output_ = fdopen(fds[0], "r");
        if (spawned != 0) throw std::runtime_error("cannot start kabemi-server");
    }
    // Kills and reaps the process when a test leaves before finish(), so none is left running.
    // After finish() pid_ is -1 and only the stream remains to be closed.
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_) fclose(output_);
    }

    // fgets keeps the newline, so a blank line comes back as "\n" and an empty string means there
    // is nothing more to read. A line of more than 511 characters arrives in pieces.
    std::string line() {
        char buffer[512];
        return fgets(buffer, sizeof buffer, output_) ? std::string(buffer) : std::string();
    }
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
        // Once reaped, the number may be given to another process, so it is forgotten here and the
        // destructor will not signal it.
        pid_ = -1;
        // Death by a signal gives -1, so a test that sends SIGTERM and expects 0 requires the
        // server to catch it and exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

// The port of a process started with "--port 0", from the line it prints once it listens.
int listeningPort(ServerProcess& process) {
    const std::string first = process.line();
    const std::string prefix = "kabemi-server listening on http://127.0.0.1:";
    // rfind with position 0 matches only at the start of the line. If the server printed an error
    // instead, that text goes into the exception.
    if (first.rfind(prefix, 0) != 0) throw std::runtime_error("the server did not start: " + first);
    return std::stoi(first.substr(prefix.size()));
}

// Clients sending `target` over kept-alive connections until told to stop or the server
// goes; `acknowledged` counts the answers "OK".
class ReportingClients {
public:
    ReportingClients(int port, std::string target, int clients, int each) {
        for (int c = 0; c < clients; ++c) {
            // Port and target are copied because the thread outlives the constructor's parameters.
            // `this` is captured too, so the object must stay where it is while threads run; the
            // test with two servers holds it through a unique_ptr.
            threads_.emplace_back([this, port, target, each] {
                httplib::Client client("127.0.0.1", port);
                client.set_read_timeout(10, 0);
                for (int i = 0; i < each && !stop_; ++i) {
                    const auto res = client.Get(target.c_str());
                    // No result means the request failed, as it does once the server has been
                    // killed, so the client gives up instead of trying its remaining requests.
                    if (!res) return;
                    if (res->status == 200 && res->body == "OK") ++acknowledged;
                }
            });
        }
    }
    ~ReportingClients() {
        // Set before joining, or a client with many requests left would first send them all. After
        // an earlier join() the list of threads is empty and nothing is waited for.
        stop_ = true;
        join();
    }
    // Waits for every client to send all it was to send, or to lose its server.
    void join() {
        for (auto& t : threads_) t.join();
        threads_.clear();
    }
    std::atomic<long long> acknowledged{0};

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

TEST(ServerExecutable, AcknowledgedReportsOutliveAKill) {
    TempDir dir;
    const std::string data = (dir.path() / "data").string();
    long long acknowledged = 0;
    // Each round reuses the data directory, so both the acknowledged total and the row count grow
    // from round to round.
    for (int round = 0; round < 3; ++round) {
        ServerProcess process({"--port", "0", "--data", data});
        // Four clients with 100000 requests each are far from done at 150 answers, so the kill
        // falls in the middle of the traffic.
        ReportingClients clients(listeningPort(process), "/install/kabemi_install.php?os=2&ram=1", 4, 100000);
        while (clients.acknowledged < 150) std::this_thread::yield();
        process.finish(SIGKILL);
        clients.join();
        acknowledged += clients.acknowledged;
        const auto rows = server_test::recordRows(dir.path() / "data", "SELECT COUNT(*) FROM installs");
        // More rows than answers are fine, as the kill may come after a row is stored but before
        // its answer arrives: 152 rows for 150 answers pass, 149 would mean a lost report.
        EXPECT_GE(std::stoll(rows.at(0).at(0)), acknowledged) << "round " << round;
    }
    // A restart on the same data must report the stored rows in its statistics, not count again
    // from zero.
    ServerProcess again({"--port", "0", "--data", data});
    httplib::Client client("127.0.0.1", listeningPort(again));
    const auto rows = server_test::recordRows(dir.path() / "data", "SELECT COUNT(*) FROM installs");
    const auto stats = nlohmann::json::parse(client.Get("/admin/stats")->body);
    EXPECT_EQ(stats["installs"]["total"], std::stoll(rows.at(0).at(0)));
}

TEST(ServerExecutable, TwoServersShareOnePostgresWithoutLosingRows) {
    std::string why;
    const auto postgres = server_test::PostgresServer::start(why);
    if (!postgres) GTEST_SKIP() << why;
    TempDir dir;
    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<std::unique_ptr<ReportingClients>> reports;
    for (int s = 0; s < 2; ++s) {
        // Each server has a data directory of its own; the database is the only thing they share.
        servers.push_back(std::make_unique<ServerProcess>(std::vector<std::string>{
            "--port", "0", "--data", (dir.path() / std::to_string(s)).string(), "--database", postgres->address()}));
        const int port = listeningPort(*servers.back());
        reports.push_back(std::make_unique<ReportingClients>(port, "/install/kabemi_install.php?os=1&ram=9", 4, 100));
        reports.push_back(std::make_unique<ReportingClients>(
            port, "/APN/regist.php?registration_id=shared&app_id=vx-kabemi&client_id=1&apn_div=p", 2, 50));
    }
    long long acknowledged = 0;
    for (auto& r : reports) {
        r->join();
        acknowledged += r->acknowledged;
    }
    EXPECT_EQ(acknowledged, 2 * (4 * 100 + 2 * 50));
    // Both servers are asked to end and waited for before the rows are counted, so nothing of
    // theirs is still being written.
    for (auto& s : servers) EXPECT_EQ(s->finish(SIGTERM), 0);
    pqxx::connection connection(postgres->address());
    pqxx::work work(connection);
    EXPECT_EQ(work.exec1("SELECT COUNT(*) FROM installs")[0].as<long long>(), 2 * 4 * 100);
    EXPECT_EQ(work.exec1("SELECT COUNT(*) FROM push_registrations")[0].as<long long>(), 2 * 2 * 50);
    // All 200 registrations carry the id "shared", so both servers write the same device at the
    // same time and must still end up with one row.
    EXPECT_EQ(work.exec1("SELECT COUNT(*) FROM push_devices")[0].as<long long>(), 1);
}

TEST(ServerExecutable, RefusesIncompleteArguments) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                      {"--port", "0"},
                                                      {"--data", "x"},
                                                      {"--port", "http", "--data", "x"},
                                                      {"--port", "0", "--data", "x", "--verbose"}}) {
        ServerProcess process(arguments);
        // Reading until the output closes before waiting also keeps the process from blocking on a
        // full pipe.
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
    // A configuration that can't be used ends with 1, apart from the 2 given for wrong arguments.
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
    // The first line is read here rather than through listeningPort because its text is needed
    // again for the search at the end.
    const std::string first = process.line();
    const std::string prefix = "kabemi-server listening on http://127.0.0.1:";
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

    EXPECT_EQ(process.finish(SIGTERM), 0);
    // What the server wrote stays readable in the pipe after it has ended. Joined with the line
    // already taken, it makes up the whole output that is searched for the two secrets.
    const std::string output = first + process.rest();
    EXPECT_EQ(output.find("tok-0123456789"), std::string::npos);
    EXPECT_EQ(output.find("key-abcdef"), std::string::npos);
}

}  // namespace
