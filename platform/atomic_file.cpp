// Whole-file replacement through a synced temporary file and a rename.
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Writes all of the text, retrying short writes; 0 when the device refuses.
int writeAll(int fd, const std::string& contents) {
    size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    return 1;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename itself only lasts a power cut once the directory is synced too.
// A directory that cannot be synced does not undo a finished replacement.
void syncDirectory(const std::string& path) {
    int fd = open(directoryOf(path).c_str(), O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

AtomicWriteResult writeFileAtomically(const std::string& path, const std::string& contents) {
    std::string temp = path + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        return AtomicWriteOpenFailed;
    }
    int written = writeAll(fd, contents) && fsync(fd) == 0;
    // close() can report a deferred write error of its own (NFS, some FUSE).
    int closed = close(fd) == 0;
    if (!written || !closed || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return AtomicWriteFailed;
    }
    syncDirectory(path);
    return AtomicWriteDone;
}
