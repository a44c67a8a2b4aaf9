// Reading a replay file.
#include "files/replay_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/bounded_file.h"

// Empties replay first, so a failed read leaves a default one, then reads the file within its
// bound and passes on decodeReplay's verdict, or ReplayUnreadable with the reason in words.
ReplayReading loadReplay(const char* path, Replay& replay) {
    replay = Replay();
    std::string bytes;
    // Cleared so that the reason given for a missing file is not left over from an earlier call.
    errno = 0;
    switch (readBoundedFile(path, MaxReplayBytes, bytes)) {
    case BoundedReadDone: return decodeReplay(bytes, replay);
    case BoundedReadMissing:
        return ReplayReading{ReplayUnreadable, std::string("cannot open it: ") + strerror(errno)};
    case BoundedReadNotRegular: return ReplayReading{ReplayUnreadable, "not a regular file"};
    case BoundedReadTooLarge:
        return ReplayReading{ReplayUnreadable, "larger than any replay (" +
                                                   std::to_string(MaxReplayBytes) + " bytes)"};
    case BoundedReadFailed: break;
    }
    return ReplayReading{ReplayUnreadable, "cannot read it"};
}
