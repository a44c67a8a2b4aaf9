// A disk that is full while a call runs: no file written grows past a few
// bytes (the soft RLIMIT_FSIZE, with SIGXFSZ ignored, so such a write fails
// with EFBIG as a full disk fails with ENOSPC). What the call prints goes to a
// pipe, which the limit does not touch, and is returned.
#pragma once
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

inline std::string printedOnFullDisk(rlim_t bytes, const std::function<void()>& call) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    fflush(stdout);
    const int savedStdout = dup(STDOUT_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    struct rlimit before;
    getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit full = before;
    full.rlim_cur = bytes;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &full);
    call();
    fflush(stdout);
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, previous);
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    std::string printed;
    char chunk[256];
    for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) {
        printed.append(chunk, static_cast<size_t>(n));
    }
    close(ends[0]);
    return printed;
}
