#include "PostgresServer.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace server_test {
namespace {

// Debian keeps the server programs under /usr/lib/postgresql/<version>/bin.
std::string serverPrograms() {
    std::error_code ec;
    std::string newest;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        const auto bin = entry.path() / "bin";
        if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl") &&
            bin.string() > newest) {
            newest = bin.string();
        }
    }
    return newest;
}

int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

}  // namespace

std::unique_ptr<PostgresServer> PostgresServer::start(std::string& why) {
    std::unique_ptr<PostgresServer> pg(new PostgresServer);
    pg->bin_ = serverPrograms();
    if (pg->bin_.empty()) {
        why = "no PostgreSQL server programs (initdb, pg_ctl) under /usr/lib/postgresql; scripts/deps.sh installs them";
        return nullptr;
    }
    // As root the cluster belongs to nobody, who may not reach the test folder (a build tree in
    // root's home); the system's temporary folder is open to every user.
    const bool asNobody = geteuid() == 0;
    pg->dir_ = asNobody ? std::make_unique<TempDir>("kabemi-pg", std::filesystem::temp_directory_path())
                        : std::make_unique<TempDir>("kabemi-pg");
    if (asNobody) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) throw std::runtime_error("no user nobody to run PostgreSQL as");
        std::filesystem::permissions(pg->dir_->path(), std::filesystem::perms::all);
        if (chown(pg->dir_->path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            throw std::runtime_error("cannot hand the PostgreSQL folder to nobody");
        }
    }
    const std::string data = (pg->dir_->path() / "data").string();
    const int port = freePort();
    std::string failure = pg->run("initdb", "-D '" + data + "' -U kabemi -A trust -E UTF8 --no-sync");
    if (failure.empty()) {
        failure =
            pg->run("pg_ctl", "-D '" + data + "' -l '" + data + ".log' -w -o \"-p " + std::to_string(port) + " -k '" +
                                  pg->dir_->path().string() + "' -c listen_addresses=127.0.0.1\" start");
    }
    if (!failure.empty()) throw std::runtime_error("cannot start PostgreSQL: " + failure);
    pg->started_ = true;
    pg->address_ = "postgresql://kabemi@127.0.0.1:" + std::to_string(port) + "/postgres";
    return pg;
}

// Runs one of the server programs, as nobody when this process is root; gives what failed.
std::string PostgresServer::run(const std::string& program, const std::string& arguments) const {
    const std::string runAs = geteuid() == 0 ? "runuser -u nobody -- " : "";
    const std::string command = runAs + "'" + bin_ + "/" + program + "' " + arguments + " >> '" +
                                (dir_->path() / "programs.log").string() + "' 2>&1";
    if (std::system(command.c_str()) == 0) return {};
    std::ifstream log(dir_->path() / "programs.log");
    return program + " failed: " + std::string(std::istreambuf_iterator<char>(log), {});
}

PostgresServer::~PostgresServer() {
    if (started_) run("pg_ctl", "-D '" + (dir_->path() / "data").string() + "' -m immediate -w stop");
}

}  // namespace server_test
