// The player's own stored replays, world_sent.txt.
#include "files/sent_replays.h"

#include "world/world_replay_id.h"
#include "platform/atomic_file.h"
#include "platform/bounded_file.h"

namespace {

// An ID and its newline for each kept replay, and a little for a hand's edit.
constexpr size_t MaxSentFileBytes = MaxSentReplays * 65 + 4096;

}  // namespace

// Remembers IDs in two containers that must change together: order_ gives their age and the file's
// text, known_ answers lookups. load and add both go through insert, which refuses malformed and
// repeated IDs and, at the 501st, drops the oldest from both.
bool SentReplays::insert(const std::string& id) {
    if (!isWorldReplayId(id) || contains(id)) return false;
    order_.push_back(id);
    known_.insert(id);
    if (order_.size() > MaxSentReplays) {
        // known_ goes first, while front() still names the oldest ID.
        known_.erase(order_.front());
        order_.erase(order_.begin());
    }
    return true;
}

void SentReplays::load(const char* path) {
    order_.clear();
    known_.clear();
    std::string text;
    if (readBoundedFile(path, MaxSentFileBytes, text) != BoundedReadDone) return;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline counts too.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        insert(line);
        start = end + 1;
    }
}

bool SentReplays::add(const std::string& id, const char* path) {
    if (!isWorldReplayId(id)) return false;
    // A valid ID can be refused only as a duplicate, so there is nothing new to write.
    if (!insert(id)) return true;
    return writeFileAtomically(path, fileText()) == AtomicWriteDone;
}

std::string SentReplays::fileText() const {
    std::string text;
    for (const std::string& id : order_) text += id + "\n";
    return text;
}
