// Whole-file replacement through a synced temporary file and a rename.
#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

std::string baseNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save replaces: the path itself, or the file its links lead to,
// so that a linked data file gets the new contents and the link stays. After
// as many links as the system itself follows, the last one is returned as it
// is, and is then no regular file to replace.
std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        ssize_t n = readlink(current.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof target) {
            return current;
        }
        target[n] = '\0';
        current = target[0] == '/' ? target : directoryOf(current) + "/" + target;
    }
    return current;
}

// Only a regular file, or none yet, is replaced: renaming over a device such
// as /dev/zero, a directory or a link loop would destroy it.
bool replaceable(const std::string& target) {
    struct stat status;
    if (lstat(target.c_str(), &status) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(status.st_mode);
}

// Temporary names are "<target>.<pid>-<n>.tmp"; earlier versions used
// "<target>.tmp". The process number tells a save still running elsewhere
// from one that was killed between its write and its rename.
bool isLeftover(const std::string& name, const std::string& base) {
    if (name == base + ".tmp") {
        return true;
    }
    if (name.compare(0, base.size() + 1, base + ".") != 0) {
        return false;
    }
    const char* rest = name.c_str() + base.size() + 1;
    unsigned long pid = 0, n = 0;
    int used = 0;
    if (sscanf(rest, "%lu-%lu.tmp%n", &pid, &n, &used) != 2 || used == 0 || rest[used] != '\0' ||
        pid == 0 || pid > INT_MAX) {
        return false;
    }
    const pid_t owner = static_cast<pid_t>(pid);
    return owner == getpid() || (kill(owner, 0) != 0 && errno == ESRCH);
}

// Removes what earlier saves of the same file left when they were killed.
void removeLeftovers(const std::string& target) {
    const std::string directory = directoryOf(target);
    const std::string base = baseNameOf(target);
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        if (isLeftover(entry->d_name, base)) {
            unlink((directory + "/" + entry->d_name).c_str());
        }
    }
    closedir(listing);
}

// The target a temporary name was made for: what comes before its
// ".<process>-<n>.tmp", or before the ".tmp" of the older names.
std::string targetOfTemporary(const std::string& name) {
    const std::string tmp = ".tmp";
    if (name.size() <= tmp.size() || name.compare(name.size() - tmp.size(), tmp.size(), tmp) != 0) {
        return "";
    }
    const std::string stem = name.substr(0, name.size() - tmp.size());
    const size_t dot = stem.find_last_of('.');
    const size_t dash = stem.find_last_of('-');
    if (dot == std::string::npos || dash == std::string::npos || dash < dot ||
        stem.find_first_not_of("0123456789-", dot + 1) != std::string::npos) {
        return stem;
    }
    return stem.substr(0, dot);
}

// Creates a temporary file of a name no other save uses; -1 when none can be made.
int createTemporary(const std::string& target, std::string& temp) {
    // Process-wide: the names must differ across every writer of the process,
    // the world link's thread and the frame's alike.
    static std::atomic<unsigned long> made{0};
    for (int tries = 0; tries < 100; ++tries) {
        char suffix[48];
        snprintf(suffix, sizeof suffix, ".%ld-%lu.tmp", static_cast<long>(getpid()),
                 made.fetch_add(1));
        temp = target + suffix;
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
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
    const std::string target = followLinks(path);
    if (!replaceable(target)) {
        return AtomicWriteOpenFailed;
    }
    removeLeftovers(target);
    std::string temp;
    int fd = createTemporary(target, temp);
    if (fd < 0) {
        return AtomicWriteOpenFailed;
    }
    int written = writeAll(fd, contents) && fsync(fd) == 0;
    // close() can report a deferred write error of its own (NFS, some FUSE).
    int closed = close(fd) == 0;
    if (!written || !closed || rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return AtomicWriteFailed;
    }
    syncDirectory(target);
    return AtomicWriteDone;
}

void removeAbandonedTemporaries(const std::string& directory,
                                bool (*isTarget)(const std::string& name)) {
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string target = targetOfTemporary(entry->d_name);
        if (!target.empty() && isTarget(target) && isLeftover(entry->d_name, target)) {
            unlink((directory + "/" + entry->d_name).c_str());
        }
    }
    closedir(listing);
}
