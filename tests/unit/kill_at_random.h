// A child process that repeats a step (a save, say) until it is killed with
// SIGKILL at a random moment, for the tests of what a kill leaves behind.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

// The child runs setup once, reports that it has started, then runs step
// over and over, reporting each one done; its standard output goes nowhere.
// The parent waits for stepsFirst reports, timing each, and kills the child
// at a random moment within the time of one step from then, so that kills
// land before, inside and between steps whatever the speed of the disk or
// the build. stepMicros is the time of one step: the caller's guess before
// any was timed, and the last one timed afterwards. Returns once the child
// is gone.
inline void killAtRandom(std::mt19937& random, int stepsFirst, long& stepMicros,
                         const std::function<void()>& setup, const std::function<void()>& step) {
    fflush(stdout);
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (freopen("/dev/null", "w", stdout) == nullptr) _exit(1);
        setup();
        const char mark = 1;
        (void)!write(done[1], &mark, 1);  // started
        for (;;) {
            step();
            (void)!write(done[1], &mark, 1);
        }
    }
    close(done[1]);  // so that a child that ends is seen at once
    char mark = 0;
    bool reported = read(done[0], &mark, 1) == 1;
    for (int i = 0; reported && i < stepsFirst; ++i) {
        const auto from = std::chrono::steady_clock::now();
        reported = read(done[0], &mark, 1) == 1;
        stepMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - from).count();
    }
    if (reported) {
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, stepMicros)(random)));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(done[0]);
    ASSERT_TRUE(reported) << "the child ended before it was killed";
}
