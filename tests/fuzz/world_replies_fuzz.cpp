// The readers of the world server's answers and of the outbox's entries on
// any bytes. The first byte chooses the reader: 0 the pit of the day, 1 a
// table, 2 a submission's answer with the status 200 plus the second byte, 3 an
// outbox entry. None throws, and each record it gives holds only what the
// game can use: sizes inside the menu's limits, at most 100 entries with
// safe names and replay IDs, and an entry that writes back to its bytes.
#include <cstdint>
#include <string>

#include "files/outbox.h"
#include "world/world_replies.h"
#include "fuzz_input_file.h"
#include "game/player_name.h"
#include "game/setting_limits.h"

namespace {

void checkPit(const WorldPit& pit, bool withDate) {
    if (!widthLimits.holds(pit.width) || !heightLimits.holds(pit.height) ||
        !depthLimits.holds(pit.depth) || !levelLimits.holds(pit.level) ||
        !blockSetLimits.holds(pit.blockSet)) {
        fuzzFailure("a pit outside the menu's limits");
    }
    if (withDate && pit.date.size() != 10) fuzzFailure("a date that is no date");
}

bool safe(const std::string& text, size_t maxLength) {
    if (text.size() > maxLength) return false;
    for (char c : text) {
        if (c < 32 || c > 126) return false;
    }
    return true;
}

void checkTable(const WorldTable& table) {
    checkPit(table.pit, table.daily);
    if (table.entries.size() > MaxWorldEntries) fuzzFailure("more entries than a table has");
    for (const WorldEntry& entry : table.entries) {
        if (!safe(entry.name, MaxNameLength)) fuzzFailure("a name unsafe for the font");
        if (!isWorldReplayId(entry.replay)) fuzzFailure("an entry without a replay ID");
        if (entry.place < 1 || entry.score < 0) fuzzFailure("a place or score out of range");
    }
}

void checkAnswer(int status, const std::string& body) {
    const SubmissionAnswer answer = judgeSubmission(status, body);
    if (answer.verdict == SubmissionVerdict::Stored &&
        ((status != 200 && status != 201) || !isWorldReplayId(answer.accepted.replay))) {
        fuzzFailure("stored without the server's answer");
    }
    if (answer.verdict == SubmissionVerdict::Refused && status != 400 && status != 413) {
        fuzzFailure("refused for good on a status that could change");
    }
    if (!safe(answer.refusal.sentence, MaxWorldSentenceLength)) fuzzFailure("an unsafe sentence");
}

void checkEntry(const std::string& bytes) {
    OutboxEntry entry;
    std::string why;
    if (!decodeOutboxEntry(bytes, entry, why)) {
        if (why.empty()) fuzzFailure("refused without a reason");
        return;
    }
    if (!isTypableName(entry.name)) fuzzFailure("an entry whose name cannot be typed");
    if (entry.replay.empty() || entry.replay.size() > MaxOutboxReplayBytes) {
        fuzzFailure("an entry whose replay is out of bounds");
    }
    if (encodeOutboxEntry(entry.name, entry.replay) != bytes) fuzzFailure("an entry that does not write back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);
    switch (data[0] % 4) {
    case 0:
        if (const auto pit = parseWorldPit(body)) checkPit(*pit, true);
        break;
    case 1:
        if (const auto table = parseWorldTable(body)) checkTable(*table);
        break;
    case 2: checkAnswer(200 + data[1], body); break;
    case 3: checkEntry(body); break;
    }
    return 0;
}
