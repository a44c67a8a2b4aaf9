// An exclusive lock on a file, for the moments two running copies of the
// program must not interleave: a flock() lock, which the kernel drops when
// its holder ends, however it ends, so a crashed or killed holder never
// leaves it held.
#pragma once
#include <string>

enum FileLockState {
    FileLockHeld = 0,
    // Another process held it for the whole wait.
    FileLockBusy = 1,
    // The lock file cannot be opened or locked at all (a read-only directory,
    // a file system without locks); waiting would not help.
    FileLockUnavailable = 2,
};

class FileLock {
public:
    // Locks path, creating it if need be, trying again until waitMs
    // milliseconds have passed; never waits longer.
    FileLock(const std::string& path, int waitMs);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    FileLockState state() const { return state_; }

private:
    int fd_ = -1;
    FileLockState state_ = FileLockUnavailable;
};
