// A lock file held with flock(), waited for in short steps up to a bound.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

long long nowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void pause10Ms() {
    timespec step = {0, 10 * 1000 * 1000};
    nanosleep(&step, nullptr);
}

}  // namespace

// A blocking flock() could wait for ever on a holder that is stopped rather
// than dead, so the lock is tried without blocking until the bound passes.
// O_CLOEXEC keeps a program this one starts from inheriting the lock.
FileLock::FileLock(const std::string& path, int waitMs) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) {
        return;
    }
    const long long deadline = nowMs() + waitMs;
    for (;;) {
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            state_ = FileLockHeld;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return;
        }
        if (nowMs() >= deadline) {
            state_ = FileLockBusy;
            return;
        }
        pause10Ms();
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        close(fd_);  // closing the only descriptor drops the lock
    }
}
