// The bytes of a replay file: a versioned, compact binary form of a Replay,
// and its reading, which trusts nothing in the bytes it is given.
//
// All numbers are little-endian. The header (27 bytes):
//   "CWRP", the version (1), the pit's width, height and depth, the level and
//   the block set (one byte each), the seed (4), the score (4, signed), the
//   table's answer at the end (1: 1 when the score entered it), the pit's
//   fingerprint (4) and the number of steps (4).
// Then the steps, each an unsigned LEB128 number v (at most 5 bytes), whose
// two low bits say what it is:
//   0: frames with the keys of the last frames (none at first); v >> 2 is
//      their fall time in milliseconds;
//   1: frames with other keys; v >> 2 is their fall time, and two bytes
//      follow, the keys (bit i is replayKeys[i]);
//   2: play resumes; v >> 2 is the guide switch (0 or 1), and two bytes
//      follow, the play keys' latches.
// The file ends after the last step. A game has one encoding: a step of kind
// 0 and no time that does not follow a resume, one of kind 1 whose keys are
// the last frames' keys, and a resume right after a resume change nothing,
// no recording writes them, and the reader refuses them as damaged.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/replay.h"

constexpr uint8_t ReplayVersion = 1;
constexpr size_t ReplayHeaderBytes = 27;
// The most bytes a replay file is read for: some hours of the busiest play.
constexpr size_t MaxReplayBytes = 4 * 1024 * 1024;

// What is wrong with a replay file, each with a status of its own in
// --verify (see docs/playing.md).
enum ReplayProblem : int32_t {
    ReplayFine = 0,
    ReplayUnreadable,  // missing, no regular file, larger than the bound, unreadable
    ReplayForeign,     // not a replay at all
    ReplayNewer,       // a replay of a later version of the format
    ReplayTruncated,   // ends before its last step
    ReplayDamaged,     // a value that no recording writes
};

struct ReplayReading {
    ReplayProblem problem = ReplayFine;
    std::string what;  // for the player, when there is a problem
};

std::string encodeReplay(const Replay& replay);
// Fills replay from the bytes; on a problem, replay holds nothing usable.
ReplayReading decodeReplay(const std::string& bytes, Replay& replay);
// The same, letting through the steps that change nothing, as the reader did
// before it took one encoding: only for replays a program kept from then (the
// world's server, reading its own entries again), never for bytes sent to it.
ReplayReading decodeKeptReplay(const std::string& bytes, Replay& replay);
