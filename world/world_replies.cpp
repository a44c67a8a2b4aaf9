// The world server's JSON answers, read with nlohmann-json without
// exceptions: every field is looked up, its type checked and its value
// held to the range the game can use before a record is filled.
#include "world/world_replies.h"

#include <nlohmann/json.hpp>

#include "game/player_name.h"
#include "game/setting_limits.h"
#include "world/world_refusals.h"

using nlohmann::json;

namespace {

// The server's answers nest three deep; a body nested deeper is refused
// before it is parsed, so no answer can make a deep tree of values.
constexpr int MaxNesting = 8;

bool shallow(const std::string& body) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : body) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxNesting) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// The body as a JSON object, or a discarded value when it is none.
json parsedObject(const std::string& body) {
    if (body.size() > MaxWorldReplyBytes || !shallow(body)) return json(json::value_t::discarded);
    json value = json::parse(body, nullptr, false);
    if (!value.is_object()) return json(json::value_t::discarded);
    return value;
}

const json* field(const json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A whole number (no fraction, no exponent's float) in [low, high].
bool readInteger(const json& object, const char* key, int64_t low, int64_t high, int64_t& value) {
    const json* item = field(object, key);
    if (item == nullptr) return false;
    if (item->is_number_unsigned()) {
        const uint64_t number = item->get<uint64_t>();
        if (number > static_cast<uint64_t>(high)) return false;
        value = static_cast<int64_t>(number);
    } else if (item->is_number_integer()) {
        value = item->get<int64_t>();
    } else {
        return false;
    }
    return value >= low && value <= high;
}

bool readInt32(const json& object, const char* key, int64_t low, int64_t high, int32_t& value) {
    int64_t number = 0;
    if (!readInteger(object, key, low, high, number)) return false;
    value = static_cast<int32_t>(number);
    return true;
}

bool readString(const json& object, const char* key, std::string& value) {
    const json* item = field(object, key);
    if (item == nullptr || !item->is_string()) return false;
    value = item->get<std::string>();
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// YYYY-MM-DD with a month 1..12 and a day 1..31.
bool isDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(text[i])) return false;
    }
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool readDate(const json& object, std::string& date) {
    return readString(object, "date", date) && isDate(date);
}

// The pit's size, level and set, each inside the menu's limits: a pit the
// game could not start is no pit of this game.
bool readPitSetup(const json& object, WorldPit& pit) {
    std::string set;
    if (!readInt32(object, "width", widthLimits.low, widthLimits.high, pit.width) ||
        !readInt32(object, "height", heightLimits.low, heightLimits.high, pit.height) ||
        !readInt32(object, "depth", depthLimits.low, depthLimits.high, pit.depth) ||
        !readInt32(object, "level", levelLimits.low, levelLimits.high, pit.level) ||
        !readString(object, "set", set)) {
        return false;
    }
    pit.blockSet = worldSetOfName(set);
    return pit.blockSet != 0;
}

bool readEntry(const json& item, WorldEntry& entry) {
    std::string name;
    if (!item.is_object() || !readInt32(item, "place", 1, INT32_MAX, entry.place) ||
        !readString(item, "name", name) || !readInteger(item, "score", 0, INT64_MAX, entry.score) ||
        !readString(item, "replay", entry.replay) || !isWorldReplayId(entry.replay)) {
        return false;
    }
    entry.name = safeWorldText(name, MaxNameLength);
    return true;
}

bool readEntries(const json& object, std::vector<WorldEntry>& entries) {
    const json* list = field(object, "entries");
    if (list == nullptr || !list->is_array() || list->size() > MaxWorldEntries) return false;
    entries.reserve(list->size());
    for (const json& item : *list) {
        WorldEntry entry;
        if (!readEntry(item, entry)) return false;
        entries.push_back(entry);
    }
    return true;
}

// "daily" or "setup"; false for anything else.
bool readTableKind(const json& object, bool& daily) {
    std::string kind;
    if (!readString(object, "table", kind)) return false;
    daily = kind == "daily";
    return daily || kind == "setup";
}

}  // namespace

std::optional<WorldPit> parseWorldPit(const std::string& body) {
    const json object = parsedObject(body);
    if (object.is_discarded()) return std::nullopt;
    WorldPit pit;
    int64_t seed = 0;
    if (!readDate(object, pit.date) || !readPitSetup(object, pit) ||
        !readInteger(object, "seed", 0, UINT32_MAX, seed)) {
        return std::nullopt;
    }
    pit.seed = static_cast<uint32_t>(seed);
    return pit;
}

std::optional<WorldTable> parseWorldTable(const std::string& body) {
    const json object = parsedObject(body);
    if (object.is_discarded()) return std::nullopt;
    WorldTable table;
    const json* pit = field(object, "pit");
    if (!readTableKind(object, table.daily) || pit == nullptr || !pit->is_object() ||
        !readPitSetup(*pit, table.pit) || !readEntries(object, table.entries)) {
        return std::nullopt;
    }
    if (table.daily) {
        if (!readDate(object, table.date)) return std::nullopt;
        table.pit.date = table.date;
    }
    return table;
}

std::optional<WorldAccepted> parseWorldAccepted(const std::string& body) {
    const json object = parsedObject(body);
    if (object.is_discarded()) return std::nullopt;
    WorldAccepted accepted;
    if (!readTableKind(object, accepted.daily) ||
        !readInt32(object, "place", 1, INT32_MAX, accepted.place) ||
        !readInteger(object, "score", 0, INT64_MAX, accepted.score) ||
        !readString(object, "replay", accepted.replay) || !isWorldReplayId(accepted.replay)) {
        return std::nullopt;
    }
    if (accepted.daily && !readDate(object, accepted.date)) return std::nullopt;
    return accepted;
}

WorldRefusal parseWorldRefusal(int status, const std::string& body) {
    WorldRefusal refusal;
    refusal.status = status;
    const json object = parsedObject(body);
    if (object.is_discarded()) return refusal;
    std::string text;
    // A keyword is compared, never shown: one of odd length or bytes is kept
    // out rather than cut into another keyword.
    if (readString(object, "status", text) && text.size() <= 32 && safeWorldText(text, 32) == text) {
        refusal.keyword = text;
    }
    if (readString(object, "error", text)) {
        refusal.sentence = safeWorldText(text, MaxWorldSentenceLength);
    }
    return refusal;
}

SubmissionAnswer judgeSubmission(int status, const std::string& body) {
    SubmissionAnswer answer;
    if (status == 200 || status == 201) {
        // Only the server's own answer says the entry is stored: a proxy's
        // or a portal's page with a 200 does not empty the outbox.
        const std::optional<WorldAccepted> accepted = parseWorldAccepted(body);
        if (accepted) {
            answer.verdict = SubmissionVerdict::Stored;
            answer.accepted = *accepted;
        } else {
            answer.refusal.status = status;
            answer.refusal.sentence = "the answer was not the server's";
        }
        return answer;
    }
    answer.refusal = parseWorldRefusal(status, body);
    answer.verdict = isFinalRefusal(status, answer.refusal.keyword) ? SubmissionVerdict::Refused
                                                                    : SubmissionVerdict::Retry;
    return answer;
}

std::string safeWorldText(const std::string& text, size_t maxLength) {
    std::string safe;
    for (char c : text) {
        if (safe.size() == maxLength) break;
        if (c >= 32 && c <= 126) safe.push_back(c);
    }
    return safe;
}
