// Whole small files, read within a bound.
#include "platform/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// One byte past the bound is asked for, to tell a file of exactly the bound
// from a longer one.
BoundedReadResult readAll(int fd, size_t maxBytes, std::string& contents) {
    char buffer[65536];
    for (;;) {
        const size_t wanted = maxBytes + 1 - contents.size();
        ssize_t n = read(fd, buffer, wanted < sizeof buffer ? wanted : sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return BoundedReadFailed;
        if (n == 0) return BoundedReadDone;
        contents.append(buffer, static_cast<size_t>(n));
        if (contents.size() > maxBytes) return BoundedReadTooLarge;
    }
}

}  // namespace

// Opened without blocking, so a FIFO with no writer does not hold the open;
// anything but a regular file is then refused before a byte is read.
BoundedReadResult readBoundedFile(const char* path, size_t maxBytes, std::string& contents) {
    contents.clear();
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return BoundedReadMissing;
    struct stat status;
    BoundedReadResult result = BoundedReadNotRegular;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        result = readAll(fd, maxBytes, contents);
    }
    close(fd);
    if (result != BoundedReadDone) contents.clear();
    return result;
}
