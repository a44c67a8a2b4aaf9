// Replacing a file whole or not at all: the new contents go to a temporary file
// beside the target, which is flushed, synced and then renamed over it.
#pragma once
#include <string>

enum AtomicWriteResult {
    AtomicWriteDone = 0,
    // The temporary file could not be created; nothing was written.
    AtomicWriteOpenFailed = 1,
    // Writing, syncing, closing or renaming failed; the temporary file is gone
    // and the target keeps its old contents.
    AtomicWriteFailed = 2,
};

AtomicWriteResult writeFileAtomically(const std::string& path, const std::string& contents);
