// The bytes of a replay file: what is written reads back the same, and every
// kind of bad file is told apart and refused, without trusting its counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/key_table.h"
#include "game/replay_format.h"

namespace {

ReplayStep frames(uint16_t keys, uint32_t fallTime) {
    ReplayStep step;
    step.kind = ReplayFrames;
    step.keys = keys;
    step.fallTime = fallTime;
    return step;
}

ReplayStep resume(uint16_t latches, uint8_t guideOn) {
    ReplayStep step;
    step.kind = ReplayResume;
    step.keys = latches;
    step.guideOn = guideOn;
    return step;
}

Replay sample() {
    Replay r;
    r.width = 7;
    r.height = 3;
    r.depth = 18;
    r.level = 9;
    r.blockSet = 3;
    r.seed = 0xDEADBEEFu;
    r.score = -5;  // no game scores below 0; the field is signed all the same
    r.entered = 1;
    r.pitCheck = 0x01020304u;
    r.steps = {resume(0x0800, 1), frames(0, 0),       frames(0x0001, 17), frames(0x0001, 1800),
               frames(0x0FFF, 0xFFFFFFFFu), resume(0, 0), frames(0, 50), frames(0x0FFF, 3)};
    return r;
}

void expectSame(const Replay& a, const Replay& b) {
    EXPECT_EQ(std::make_tuple(a.width, a.height, a.depth, a.level, a.blockSet, a.seed, a.score,
                              a.entered, a.pitCheck),
              std::make_tuple(b.width, b.height, b.depth, b.level, b.blockSet, b.seed, b.score,
                              b.entered, b.pitCheck));
    ASSERT_EQ(a.steps.size(), b.steps.size());
    for (size_t i = 0; i < a.steps.size(); ++i) {
        EXPECT_EQ(std::make_tuple(a.steps[i].kind, a.steps[i].keys, a.steps[i].fallTime,
                                  a.steps[i].guideOn),
                  std::make_tuple(b.steps[i].kind, b.steps[i].keys, b.steps[i].fallTime,
                                  b.steps[i].guideOn))
            << "step " << i;
    }
}

TEST(ReplayFormat, WhatIsWrittenReadsBack) {
    const Replay written = sample();
    const std::string bytes = encodeReplay(written);
    Replay read;
    const ReplayReading reading = decodeReplay(bytes, read);
    ASSERT_EQ(reading.problem, ReplayFine) << reading.what;
    expectSame(read, written);
}

TEST(ReplayFormat, StepsTakeABytePerRunOfFramesAndThreeForNewKeys) {
    // The header, then 17 ms with the keys of before (1 byte), 1800 ms
    // (2 bytes), new keys (1 + 2), a resume (1 + 2).
    Replay r = sample();
    r.steps = {frames(0, 17), frames(0, 1800), frames(0x0003, 5), resume(0x0003, 1)};
    EXPECT_EQ(encodeReplay(r).size(), ReplayHeaderBytes + 1 + 2 + 3 + 3);
}

std::string withByte(std::string bytes, size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

// The step count, little-endian, at the header's end.
std::string withStepCount(std::string bytes, uint32_t count) {
    for (int i = 0; i < 4; ++i) bytes[23 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    return bytes;
}

TEST(ReplayFormat, BadFilesAreToldApart) {
    const std::string good = encodeReplay(sample());
    const std::string header = good.substr(0, ReplayHeaderBytes);
    const struct {
        const char* what;
        std::string bytes;
        ReplayProblem problem;
    } cases[] = {
        {"empty", "", ReplayTruncated},
        {"the magic alone, cut", "CW", ReplayTruncated},
        {"the header cut", good.substr(0, 20), ReplayTruncated},
        {"the last step cut", good.substr(0, good.size() - 1), ReplayTruncated},
        {"a step count beyond the bytes", withStepCount(good, 0xFFFFFFFFu), ReplayTruncated},
        {"a text file", "4\n4\n11\n3\n1\n1\n1\n", ReplayForeign},
        {"a picture", std::string("BM") + std::string(60, '\0'), ReplayForeign},
        {"version 2", withByte(good, 4, 2), ReplayNewer},
        {"version 255", withByte(good, 4, '\xFF'), ReplayNewer},
        {"version 0", withByte(good, 4, 0), ReplayDamaged},
        // The pit sizes the menu offers: 3 to 7 across, 6 to 18 deep.
        {"a pit 0 wide", withByte(good, 5, 0), ReplayDamaged},
        {"a pit 2 wide", withByte(good, 5, 2), ReplayDamaged},
        {"a pit 8 high", withByte(good, 6, 8), ReplayDamaged},
        {"a pit 5 deep", withByte(good, 7, 5), ReplayDamaged},
        {"a pit 19 deep", withByte(good, 7, 19), ReplayDamaged},
        {"a pit 33 deep", withByte(good, 7, 33), ReplayDamaged},
        {"level 10", withByte(good, 8, 10), ReplayDamaged},
        {"block set 4", withByte(good, 9, 4), ReplayDamaged},
        {"an end answer of 2", withByte(good, 18, 2), ReplayDamaged},
        {"a byte after the last step", good + "x", ReplayDamaged},
        {"a step of kind 3", withStepCount(header, 1) + "\x03", ReplayDamaged},
        {"a resume with guide 2", withStepCount(header, 1) + "\x0A\x00\x00", ReplayDamaged},
        {"a key play has not", withStepCount(header, 1) + std::string("\x01\x00\x10", 3),
         ReplayDamaged},
        // Its value fits: only the cap of five bytes refuses it.
        {"a six-byte number", withStepCount(header, 1) + std::string("\x80\x80\x80\x80\x80\x00", 6),
         ReplayDamaged},
        {"a fall time past 32 bits", withStepCount(header, 1) + "\x80\x80\x80\x80\x40",
         ReplayDamaged},
    };
    for (const auto& c : cases) {
        Replay read = sample();
        const ReplayReading reading = decodeReplay(c.bytes, read);
        EXPECT_EQ(reading.problem, c.problem) << c.what << ": " << reading.what;
        EXPECT_FALSE(reading.what.empty()) << c.what;
        EXPECT_TRUE(read.steps.empty()) << c.what << ": nothing of it is kept";
    }
}

std::string withSteps(const std::vector<ReplayStep>& steps) {
    Replay r = sample();
    r.steps = steps;
    return encodeReplay(r);
}

// A game has one encoding: steps that change nothing are refused, so that a
// copy padded with them is no new replay. Those that may change something
// read.
TEST(ReplayFormat, StepsThatChangeNothingAreDamaged) {
    // Kind 1 with the keys before it, which the writer never makes: 17 ms,
    // keys 0x0001, after frames with keys 0x0001.
    const std::string restated =
        withStepCount(encodeReplay(sample()).substr(0, ReplayHeaderBytes), 2) +
        std::string("\x45\x01\x00\x45\x01\x00", 6);
    const struct {
        const char* what;
        std::string bytes;
        ReplayProblem problem;
    } cases[] = {
        {"no time, no new keys, after frames",
         withSteps({resume(0, 0), frames(0x0001, 17), frames(0x0001, 0)}), ReplayDamaged},
        {"no time, no new keys, as the first step", withSteps({frames(0, 0), frames(0, 20)}),
         ReplayDamaged},
        {"new keys that are the keys before", restated, ReplayDamaged},
        {"a resume right after a resume", withSteps({resume(0, 0), resume(0x0001, 1), frames(0, 5)}),
         ReplayDamaged},
        {"no time after a resume: its latches may fire the keys",
         withSteps({resume(0, 0), frames(0x0001, 17), resume(0, 1), frames(0x0001, 0)}), ReplayFine},
        {"no time with new keys", withSteps({resume(0, 0), frames(0x0001, 17), frames(0x0003, 0)}),
         ReplayFine},
        {"some time with no new keys", withSteps({resume(0, 0), frames(0x0001, 17), frames(0x0001, 1)}),
         ReplayFine},
    };
    for (const auto& c : cases) {
        Replay read;
        const ReplayReading reading = decodeReplay(c.bytes, read);
        EXPECT_EQ(reading.problem, c.problem) << c.what << ": " << reading.what;
    }
}

// Cut anywhere after its magic, a replay is truncated, never damaged: not
// inside a number, between a step's number and its keys, nor inside its keys.
TEST(ReplayFormat, AReplayCutAnywhereIsTruncated) {
    const std::string good = encodeReplay(sample());
    for (size_t size = 4; size < good.size(); ++size) {
        Replay read;
        const ReplayReading reading = decodeReplay(good.substr(0, size), read);
        EXPECT_EQ(reading.problem, ReplayTruncated) << "cut to " << size << " of " << good.size()
                                                    << " bytes: " << reading.what;
    }
}

}  // namespace
