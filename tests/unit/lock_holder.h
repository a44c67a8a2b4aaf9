// Another process holding a file lock (platform/file_lock.h) until it is
// killed, or its test ends: its read of a pipe only the test writes returns
// when the test's process is gone, so no holder outlives a crashed test.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/file_lock.h"

class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(release_), 0);
        fflush(stdout);
        pid_ = fork();
        if (pid_ == 0) {
            close(release_[1]);
            // A deadline of its own: a save that waited for ever for the lock
            // would get it after this and fail its test instead of hanging.
            alarm(60);
            FileLock lock(path, 0);
            const char state = static_cast<char>(lock.state());
            (void)!write(ready[1], &state, 1);
            char go = 0;
            (void)!read(release_[0], &go, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release_[0]);
        char state = -1;
        EXPECT_EQ(read(ready[0], &state, 1), 1);
        EXPECT_EQ(state, FileLockHeld) << "the holder got the lock";
        close(ready[0]);
    }
    ~LockHolder() { end(SIGTERM); }
    void end(int how) {
        if (pid_ <= 0) return;
        kill(pid_, how);
        waitpid(pid_, nullptr, 0);
        close(release_[1]);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
};
