// The replays this player's games were stored under on the world server,
// kept in world_sent.txt in the data directory (one ID a line, oldest
// first), so the world tables can mark the player's own entries after a
// restart too. Only the newest MaxSentReplays are kept.
#pragma once
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

constexpr size_t MaxSentReplays = 500;

class SentReplays {
public:
    // Reads the file at path; lines that are no replay ID are skipped, and
    // no more than the file's bound is read.
    void load(const char* path);
    // Adds id (when new) and replaces the file at path whole; false when the
    // file could not be written (the ID is still known for this run).
    bool add(const std::string& id, const char* path);
    // Adds id (when a new replay ID) without writing the file; true when added.
    bool insert(const std::string& id);
    bool contains(const std::string& id) const { return known_.count(id) != 0; }
    size_t size() const { return order_.size(); }
    // The file's text for the IDs held.
    std::string fileText() const;

private:

    std::vector<std::string> order_;
    std::unordered_set<std::string> known_;
};
