#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "ContentTestSupport.h"

namespace {

using Elem = StoreValue::Elem;

// The child's loop: every flush that returns is reported on the pipe; it runs until killed.
[[noreturn]] void flushForever(const DeviceFolders& device, int reportFd) {
    MySqlLite* store = device.open();
    int counter = store->data["counter"].toInt();
    for (int round = 0;; ++round) {
        ++counter;
        store->data["counter"] = counter;
        store->data["mirror"] = StoreValue::vector(Elem::Int, std::vector<StoreValue>(100, counter));
        store->data["text"] = StoreValue::list({std::to_string(counter), "x"});
        store->flush();
        if (write(reportFd, &counter, sizeof counter) != sizeof counter) _exit(3);
        if (round % 5 == 4) store->backupEXE();
    }
}

}  // namespace

TEST(StoreCrash, AProcessKilledDuringFlushesNeverLosesAFlushThatReturned) {
    DeviceFolders device;
    std::mt19937 random(20261222);
    int lastReported = 0;
    for (int run = 0; run < 60; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            flushForever(device, fds[1]);
        }
        close(fds[1]);
        // Kill at a different moment each run: sometimes while the store is still opening.
        int reportsBeforeKill = static_cast<int>(random() % 40);
        int value = 0;
        for (int got = 0; got < reportsBeforeKill && read(fds[0], &value, sizeof value) == sizeof value; ++got)
            lastReported = value;
        usleep(static_cast<useconds_t>(random() % 4000));
        kill(child, SIGKILL);
        while (read(fds[0], &value, sizeof value) == sizeof value) lastReported = value;
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;

        MySqlLite* store = device.open();
        ASSERT_FALSE(MySqlLite::engine()->inError()) << MySqlLite::engine()->errorMessage();
        int counter = store->data["counter"].toInt();
        EXPECT_GE(counter, lastReported);
        EXPECT_LE(counter, lastReported + 1);  // at most the flush that was running
        // The keys of one flush are written together or not at all.
        if (counter > 0) {
            EXPECT_EQ(store->data["mirror"], StoreValue::vector(Elem::Int, std::vector<StoreValue>(100, counter)));
            EXPECT_EQ(store->data["text"][0].toInt(), counter);
        } else {
            EXPECT_FALSE(store->data.has("mirror"));
        }
        lastReported = counter;
        device.restart();
    }
    EXPECT_GT(lastReported, 0);
}
