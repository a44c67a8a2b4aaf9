// Data files opened for reading without blocking.
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <unistd.h>

FILE* openReadOnly(const char* path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    FILE* file = fdopen(fd, "r");
    if (file == nullptr) {
        close(fd);
    }
    return file;
}
