// The world server's answers as records: the pit of the day, a table of
// entries, and what became of a submission. Each reader takes the body as it
// came, refuses anything that is not exactly what the server sends (a wrong
// type, a number out of range, a body too large or too deeply nested) and
// never throws. Texts that reach the screen are made safe for the font.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "world/world_replay_id.h"
#include "world/world_setup.h"

// No answer of the server is larger: a table of 100 entries is some 10 KiB,
// a replay at most 1 MiB (the replay bytes are no JSON and are bounded by
// the download's own limit).
constexpr size_t MaxWorldReplyBytes = 256 * 1024;
constexpr size_t MaxWorldEntries = 100;
// How much of a refusal's sentence is kept for the log and the screen.
constexpr size_t MaxWorldSentenceLength = 160;

struct WorldPit {            // GET /v1/daily: a day's setup and seed
    std::string date;        // "YYYY-MM-DD"
    int32_t width = 0, height = 0, depth = 0, level = 0;
    int32_t blockSet = 0;    // the game's own block set number for "flat"/"basic"/"complex"
    uint32_t seed = 0;       // whatever type the game's seed has

    WorldSetup setup() const { return WorldSetup{width, height, depth, level, blockSet}; }
};
struct WorldEntry {
    int32_t place = 0;
    std::string name;        // made safe for the font: only chars 32..126, at most the table's name length
    int64_t score = 0;
    std::string replay;      // 64 lower-case hex digits, checked
};
struct WorldTable {
    bool daily = false;      // "table": "daily" or "setup"
    std::string date;        // daily only
    WorldPit pit;            // the table's pit (no seed; date only for a daily table)
    std::vector<WorldEntry> entries;  // at most 100, best first
};
struct WorldRefusal { int status = 0; std::string keyword, sentence; };  // sentence made safe too

std::optional<WorldPit>   parseWorldPit(const std::string& body);
std::optional<WorldTable> parseWorldTable(const std::string& body);

// A 201 or 200 answer to a submission: where the game was stored.
struct WorldAccepted {
    bool daily = false;
    std::string date;        // daily only
    int32_t place = 0;
    int64_t score = 0;
    std::string replay;      // its ID
};
std::optional<WorldAccepted> parseWorldAccepted(const std::string& body);

// {"error": ..., "status": ...} with the HTTP status it came with. Either
// field may be missing (a proxy's page, a cut answer): the refusal keeps the
// status, and the texts that could be read.
WorldRefusal parseWorldRefusal(int status, const std::string& body);

// What the sender does with an outbox entry after an answer.
enum class SubmissionVerdict {
    Stored,   // 201 or 200 with the entry's ID: the entry leaves the outbox
    Refused,  // a refusal that sending again cannot change: it leaves too
    Retry,    // anything else, a 200 that is not the server's included
};
struct SubmissionAnswer {
    SubmissionVerdict verdict = SubmissionVerdict::Retry;
    WorldAccepted accepted;  // when Stored
    WorldRefusal refusal;    // when Refused or Retry
};
SubmissionAnswer judgeSubmission(int status, const std::string& body);

// Text made safe for the font: bytes 32..126 kept, every other dropped, cut
// to maxLength.
std::string safeWorldText(const std::string& text, size_t maxLength);
