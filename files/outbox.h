// The outbox: games waiting to be sent to the world table, one file each in
// the folder outbox/ of the data directory. An entry is written whole
// (platform/atomic_file.h) before the first try to send it, and removed only
// when the server has stored it or refused it for good, so a game killed
// mid-send, or a server that is down, loses nothing.
//
// An entry file, "<time>-<process>-<n>.entry", holds three lines and the
// replay's bytes:
//     Cubewell outbox entry 1
//     name <the player's name>
//     replay <the replay's length in bytes>
//     <the replay's bytes>
// The time (microseconds, 16 hex digits) makes the names sort oldest first.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// At most this many entries wait; a game beyond them is not put in (the
// older ones, which wait longer, are not pushed out).
constexpr size_t MaxOutboxEntries = 100;
// The server takes no replay larger.
constexpr size_t MaxOutboxReplayBytes = 1024 * 1024;
// The three lines before the bytes take no more.
constexpr size_t MaxOutboxHeaderBytes = 128;
// The most directory entries looked at when listing the folder.
constexpr size_t MaxOutboxListing = 4096;

struct OutboxEntry {
    std::string file;    // its name in the folder
    std::string name;    // a name the name entry could type
    std::string replay;  // the replay's bytes, 1..MaxOutboxReplayBytes
};

enum class OutboxAdd { Added, Full, TooLarge, BadName, WriteFailed };
enum class OutboxRead { Fine, Missing, Damaged };

class Outbox {
public:
    // folder: the outbox folder, e.g. "data/outbox". Nothing is made until
    // the first add.
    explicit Outbox(std::string folder) : folder_(std::move(folder)) {}

    // Writes the entry whole and returns once it is on disk; file gets its name.
    OutboxAdd add(const std::string& name, const std::string& replay, std::string* file = nullptr);
    // The entries' file names, oldest first, at most MaxOutboxEntries.
    std::vector<std::string> pending() const;
    // Reads one entry within its bound; why says what is wrong when Damaged.
    OutboxRead read(const std::string& file, OutboxEntry& entry, std::string& why) const;
    // Removes an entry; true when it is gone (or was gone already).
    bool remove(const std::string& file) const;
    // Removes the temporary files of adds that were killed while writing.
    void removeAbandoned() const;

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    unsigned added_ = 0;  // entries named by this outbox, so that two in one microsecond differ
};

// The entry file's bytes, and back. decode is given the whole file and
// refuses it, saying why, unless it is exactly what encode writes.
std::string encodeOutboxEntry(const std::string& name, const std::string& replay);
bool decodeOutboxEntry(const std::string& bytes, OutboxEntry& entry, std::string& why);
// "<...>.entry", with nothing but letters, digits and '-' before it.
bool isOutboxEntryName(const std::string& name);
