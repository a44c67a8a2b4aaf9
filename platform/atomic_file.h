// Replacing a file whole or not at all: the new contents go to a temporary file
// beside the target, which is flushed, synced and then renamed over it.
//
// A target that is a symbolic link is replaced where the link leads, so the
// link stays and shows the new contents; a target that is no regular file (a
// device, a directory) is never replaced. Each save's temporary file has a
// name of its own, "<target>.<process>-<n>.tmp", and a save first removes
// the temporary files that killed saves of the same target left behind.
#pragma once
#include <string>

enum AtomicWriteResult {
    AtomicWriteDone = 0,
    // The target is no regular file, or the temporary file could not be
    // created; nothing was written.
    AtomicWriteOpenFailed = 1,
    // Writing, syncing, closing or renaming failed; the temporary file is gone
    // and the target keeps its old contents.
    AtomicWriteFailed = 2,
};

AtomicWriteResult writeFileAtomically(const std::string& path, const std::string& contents);

// Removes from directory the temporary files that killed saves left, for
// the targets whose names isTarget accepts. A save replaces those of its own
// target; this is for files, such as replays, that are never saved twice.
// The temporary file of a save still running in another process stays.
void removeAbandonedTemporaries(const std::string& directory,
                                bool (*isTarget)(const std::string& name));
