// Writing and reading the bytes of a replay file.
#include "game/replay_format.h"

#include <cstdio>

#include "game/setting_limits.h"

namespace {

const char magic[4] = {'C', 'W', 'R', 'P'};
constexpr uint16_t keyBits = (1u << ReplayKeyCount) - 1;

void putByte(std::string& out, uint32_t value) { out.push_back(static_cast<char>(value & 0xFF)); }

void putWord(std::string& out, uint32_t value, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) putByte(out, value >> (8 * i));
}

void putNumber(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        putByte(out, static_cast<uint32_t>(value & 0x7F) | 0x80);
        value >>= 7;
    }
    putByte(out, static_cast<uint32_t>(value));
}

// The bytes being read and how far; any read past the end marks it short.
struct Cursor {
    const std::string& bytes;
    size_t at = 0;
    bool shortOfBytes = false;

    uint32_t word(int32_t count) {
        if (bytes.size() - at < static_cast<size_t>(count)) {
            shortOfBytes = true;
            at = bytes.size();
            return 0;
        }
        uint32_t value = 0;
        for (int32_t i = 0; i < count; ++i) {
            value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at++])) << (8 * i);
        }
        return value;
    }
    // False for a number of more than five bytes, which no recording writes.
    bool number(uint64_t& value) {
        value = 0;
        for (int32_t i = 0; i < 5; ++i) {
            const uint32_t byte = word(1);
            if (shortOfBytes) return true;
            value |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0) return true;
        }
        return false;
    }
};

ReplayReading problem(ReplayProblem kind, const char* format, uint64_t a = 0, uint64_t b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return ReplayReading{kind, text};
}

ReplayReading readHeader(Cursor& in, Replay& replay, uint32_t& stepCount) {
    const size_t magicBytes = in.bytes.size() < 4 ? in.bytes.size() : 4;
    if (in.bytes.compare(0, magicBytes, magic, magicBytes) != 0) {
        return problem(ReplayForeign, "not a replay (it does not begin with CWRP)");
    }
    if (in.bytes.size() < ReplayHeaderBytes) {
        return problem(ReplayTruncated, "truncated: %llu bytes, shorter than the %llu of the header",
                       in.bytes.size(), ReplayHeaderBytes);
    }
    in.at = 4;
    const uint32_t version = in.word(1);
    if (version > ReplayVersion) {
        return problem(ReplayNewer, "version %llu, newer than this program's %llu", version,
                       ReplayVersion);
    }
    if (version != ReplayVersion) return problem(ReplayDamaged, "damaged: version %llu", version);
    replay.width = static_cast<int32_t>(in.word(1));
    replay.height = static_cast<int32_t>(in.word(1));
    replay.depth = static_cast<int32_t>(in.word(1));
    replay.level = static_cast<int32_t>(in.word(1));
    replay.blockSet = static_cast<int32_t>(in.word(1));
    replay.seed = in.word(4);
    replay.score = static_cast<int32_t>(in.word(4));
    replay.entered = static_cast<uint8_t>(in.word(1));
    replay.pitCheck = in.word(4);
    stepCount = in.word(4);
    // The rules would play a pit of any size, but no game of this program
    // had one the menu does not offer: such a replay is damaged, not a game
    // that went another way.
    if (!widthLimits.holds(replay.width) || !heightLimits.holds(replay.height) ||
        !depthLimits.holds(replay.depth)) {
        return problem(ReplayDamaged, "damaged: a pit size the menu does not offer");
    }
    if (!levelLimits.holds(replay.level) || !blockSetLimits.holds(replay.blockSet) ||
        replay.entered > 1) {
        return problem(ReplayDamaged, "damaged: a level, block set or end outside its range");
    }
    return ReplayReading{};
}

// What the steps read so far leave for the next: the keys of the last frames
// (none at first), and whether the last step was a resume.
struct StepContext {
    uint16_t lastKeys = 0;
    bool afterResume = false;
};

// One game, one encoding: no recording writes a step that changes nothing, so
// a step that could be dropped without changing the game is refused rather
// than let a copy of a game pass for another. After frames, every play key's
// latch equals its frames' keys, and their fall left less than an interval
// gathered: a step of no time with the same keys fires no key and lets no
// piece fall. After a resume the latches are the resume's, and the same
// keys may fire.
ReplayReading refuseIdleStep(const StepContext& before, uint32_t code, const ReplayStep& step) {
    if (code == 1 && step.keys == before.lastKeys) {
        return problem(ReplayDamaged, "damaged: a step with new keys that are the keys before it");
    }
    if (code == 0 && step.fallTime == 0 && !before.afterResume) {
        return problem(ReplayDamaged, "damaged: a step of no time and no new keys");
    }
    if (code == 2 && before.afterResume) {
        return problem(ReplayDamaged, "damaged: a resume right after a resume");
    }
    return ReplayReading{};
}

ReplayReading readStep(Cursor& in, StepContext& context, bool oneEncoding, ReplayStep& step) {
    uint64_t head = 0;
    if (!in.number(head)) return problem(ReplayDamaged, "damaged: a number longer than 5 bytes");
    const uint32_t code = static_cast<uint32_t>(head & 3);
    const uint64_t value = head >> 2;
    if (code == 3) return problem(ReplayDamaged, "damaged: a step of unknown kind");
    if (value > UINT32_MAX || (code == 2 && value > 1)) {
        return problem(ReplayDamaged, "damaged: a step's value out of range");
    }
    step.kind = code == 2 ? ReplayResume : ReplayFrames;
    step.fallTime = code == 2 ? 0 : static_cast<uint32_t>(value);
    step.guideOn = code == 2 ? static_cast<uint8_t>(value) : 0;
    step.keys = code == 0 ? context.lastKeys : static_cast<uint16_t>(in.word(2));
    if ((step.keys & ~keyBits) != 0) return problem(ReplayDamaged, "damaged: a key that play has not");
    const ReplayReading idle = oneEncoding ? refuseIdleStep(context, code, step) : ReplayReading{};
    if (idle.problem != ReplayFine) return idle;
    if (code == 1) context.lastKeys = step.keys;
    context.afterResume = code == 2;
    return ReplayReading{};
}

}  // namespace

std::string encodeReplay(const Replay& replay) {
    std::string out(magic, sizeof magic);
    putByte(out, ReplayVersion);
    for (int32_t value : {replay.width, replay.height, replay.depth, replay.level, replay.blockSet}) {
        putByte(out, static_cast<uint32_t>(value));
    }
    putWord(out, replay.seed, 4);
    putWord(out, static_cast<uint32_t>(replay.score), 4);
    putByte(out, replay.entered);
    putWord(out, replay.pitCheck, 4);
    putWord(out, static_cast<uint32_t>(replay.steps.size()), 4);
    uint16_t lastKeys = 0;
    for (const ReplayStep& step : replay.steps) {
        if (step.kind == ReplayResume) {
            putNumber(out, (static_cast<uint64_t>(step.guideOn) << 2) | 2);
            putWord(out, step.keys, 2);
        } else if (step.keys == lastKeys) {
            putNumber(out, static_cast<uint64_t>(step.fallTime) << 2);
        } else {
            putNumber(out, (static_cast<uint64_t>(step.fallTime) << 2) | 1);
            putWord(out, step.keys, 2);
            lastKeys = step.keys;
        }
    }
    return out;
}

namespace {

ReplayReading decodeInto(const std::string& bytes, Replay& replay, bool oneEncoding) {
    if (bytes.empty()) return problem(ReplayTruncated, "truncated: the file is empty");
    Cursor in{bytes};
    uint32_t stepCount = 0;
    ReplayReading header = readHeader(in, replay, stepCount);
    if (header.problem != ReplayFine) return header;
    // Every step takes a byte at least: a count beyond the bytes left cannot
    // be whole, and reserving for it would trust the file.
    const size_t left = bytes.size() - in.at;
    replay.steps.reserve(stepCount < left ? stepCount : left);
    StepContext context;
    for (uint32_t n = 0; n < stepCount; ++n) {
        ReplayStep step;
        ReplayReading reading = readStep(in, context, oneEncoding, step);
        if (in.shortOfBytes) {
            return problem(ReplayTruncated, "truncated: it ends in step %llu of %llu", n + 1,
                           stepCount);
        }
        if (reading.problem != ReplayFine) return reading;
        replay.steps.push_back(step);
    }
    if (in.at != bytes.size()) {
        return problem(ReplayDamaged, "damaged: %llu bytes after the last step", bytes.size() - in.at);
    }
    return ReplayReading{};
}

}  // namespace

namespace {

ReplayReading decode(const std::string& bytes, Replay& replay, bool oneEncoding) {
    replay = Replay();
    ReplayReading reading = decodeInto(bytes, replay, oneEncoding);
    if (reading.problem != ReplayFine) replay = Replay();
    return reading;
}

}  // namespace

ReplayReading decodeReplay(const std::string& bytes, Replay& replay) {
    return decode(bytes, replay, true);
}

ReplayReading decodeKeptReplay(const std::string& bytes, Replay& replay) {
    return decode(bytes, replay, false);
}
