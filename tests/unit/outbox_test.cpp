// The outbox: entries written whole and read back, oldest first, bounded in
// count and size, and every damaged entry refused with a reason, never read
// past its bound; and the file of the player's own stored replays.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "files/outbox.h"
#include "files/sent_replays.h"
#include "unit/full_disk.h"
#include "unit/scratch_dir.h"

namespace {

class OutboxTest : public ScratchDirTest {
protected:
    Outbox outbox{"data/outbox"};
};

// Constructing, listing and clearing up all have to cope with a folder that is not there, and none
// of them may create it.
TEST_F(OutboxTest, NothingIsMadeUntilTheFirstEntry) {
    EXPECT_TRUE(outbox.pending().empty());
    outbox.removeAbandoned();
    EXPECT_FALSE(exists("data/outbox"));
}

TEST_F(OutboxTest, EntriesReadBackOldestFirstAndLeaveWhenRemoved) {
    // The first replay is built with its length, 6, because it contains a NUL: as a plain C string
    // it would stop after CWR. Its NUL and newline have to come back unchanged. The second is
    // exactly at the size limit, and the third is a single byte.
    const std::string replays[] = {std::string("CWR\0\n\x01", 6), std::string(MaxOutboxReplayBytes, 'r'),
                                   "x"};
    std::vector<std::string> files;
    for (const std::string& replay : replays) {
        std::string file;
        ASSERT_EQ(outbox.add("Ann" + std::to_string(files.size()), replay, &file), OutboxAdd::Added);
        files.push_back(file);
    }
    // The names add gave out have to be listed in adding order, even for entries added one right
    // after another.
    EXPECT_EQ(outbox.pending(), files);
    EXPECT_TRUE(temporaryFiles("data/outbox").empty());
    for (size_t i = 0; i < files.size(); ++i) {
        OutboxEntry entry;
        std::string why;
        ASSERT_EQ(outbox.read(files[i], entry, why), OutboxRead::Fine) << why;
        EXPECT_EQ(entry.name, "Ann" + std::to_string(i));
        EXPECT_EQ(entry.replay, replays[i]);
        EXPECT_EQ(entry.file, files[i]);
    }
    EXPECT_TRUE(outbox.remove(files[1]));
    EXPECT_TRUE(outbox.remove(files[1]));  // gone already is gone
    EXPECT_EQ(outbox.pending(), (std::vector<std::string>{files[0], files[2]}));
    OutboxEntry entry;
    std::string why;
    EXPECT_EQ(outbox.read(files[1], entry, why), OutboxRead::Missing);
}

TEST_F(OutboxTest, WhatIsNotPutIn) {
    EXPECT_EQ(outbox.add("", "r"), OutboxAdd::BadName);
    EXPECT_EQ(outbox.add("Ann Lee", "r"), OutboxAdd::BadName);
    EXPECT_EQ(outbox.add("Thirteen13131", "r"), OutboxAdd::BadName);
    // An empty replay gets the same answer as an oversized one, so TooLarge stands for both ends
    // of the allowed range.
    EXPECT_EQ(outbox.add("Ann", ""), OutboxAdd::TooLarge);
    EXPECT_EQ(outbox.add("Ann", std::string(MaxOutboxReplayBytes + 1, 'r')), OutboxAdd::TooLarge);
    EXPECT_TRUE(outbox.pending().empty());
    // A full disk: nothing half-written stays, and no entry is claimed.
    std::string file = "unset";
    // Starts as Added, and file as "unset", so neither check below can pass by accident:
    // WriteFailed has to come from the call, and a failed add must leave the caller's file name
    // untouched.
    OutboxAdd added = OutboxAdd::Added;
    // mkdir gives 0 only when the folder did not exist, so this also shows that the refused adds
    // above did not create it. With the folder present, the failure falls on writing the entry.
    ASSERT_EQ(mkdir("data/outbox", 0755), 0);
    printedOnFullDisk(64, [&] { added = outbox.add("Ann", std::string(4096, 'r'), &file); });
    EXPECT_EQ(added, OutboxAdd::WriteFailed);
    EXPECT_EQ(file, "unset");
    EXPECT_TRUE(outbox.pending().empty());
    EXPECT_TRUE(temporaryFiles("data/outbox").empty());
}

TEST_F(OutboxTest, FullOutboxKeepsTheOlderEntries) {
    for (size_t i = 0; i < MaxOutboxEntries; ++i) {
        ASSERT_EQ(outbox.add("Ann", "r"), OutboxAdd::Added) << i;
    }
    const std::vector<std::string> before = outbox.pending();
    EXPECT_EQ(outbox.add("Bob", "r"), OutboxAdd::Full);
    EXPECT_EQ(outbox.pending(), before);
    // More files than the bound (put there by hand): the oldest are listed.
    writeFile("data/outbox/0000000000000000-1-0.entry", encodeOutboxEntry("Old", "r"));
    const std::vector<std::string> listed = outbox.pending();
    // The folder now holds MaxOutboxEntries + 1 entries. The zeros sort the added file to the
    // front, so the one left off the list is the newest.
    ASSERT_EQ(listed.size(), MaxOutboxEntries);
    EXPECT_EQ(listed.front(), "0000000000000000-1-0.entry");
}

TEST_F(OutboxTest, OtherFilesAndKilledWritesAreNoEntries) {
    ASSERT_EQ(outbox.add("Ann", "r"), OutboxAdd::Added);
    const std::string file = outbox.pending().at(0);
    // notes.txt has the wrong ending, .entry has nothing before the ending, and a b.entry has a
    // space. The last two hold valid contents, so the name alone keeps them out.
    writeFile("data/outbox/notes.txt", "mine");
    writeFile("data/outbox/.entry", encodeOutboxEntry("Ann", "r"));
    writeFile("data/outbox/a b.entry", encodeOutboxEntry("Ann", "r"));
    // The temporary file of an add killed mid-write: never an entry, and
    // removed at the next start.
    const std::string killed = "data/outbox/" + file + ".99999999-0.tmp";
    writeFile(killed, "Cubewell outbox entry 1\nname Ann\nrepl");
    EXPECT_EQ(outbox.pending(), std::vector<std::string>{file});
    outbox.removeAbandoned();
    EXPECT_FALSE(exists(killed));
    EXPECT_TRUE(exists("data/outbox/notes.txt"));
}

TEST_F(OutboxTest, DamagedEntriesAreRefusedWithAReason) {
    const std::string good = encodeOutboxEntry("Ann", "RRRR");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another file", "Cubewell settings\n"},
        {"newer version", "Cubewell outbox entry 2\nname Ann\nreplay 4\nRRRR"},
        {"cut in the header", good.substr(0, 30)},
        {"cut in the replay", good.substr(0, good.size() - 1)},
        {"longer than it says", good + "R"},
        {"no replay", "Cubewell outbox entry 1\nname Ann\nreplay 0\n"},
        {"name with a space", "Cubewell outbox entry 1\nname A n\nreplay 4\nRRRR"},
        {"empty name", "Cubewell outbox entry 1\nname \nreplay 4\nRRRR"},
        {"name with a control byte", "Cubewell outbox entry 1\nname A\x01n\nreplay 4\nRRRR"},
        {"length with a sign", "Cubewell outbox entry 1\nname Ann\nreplay +4\nRRRR"},
        {"length with a leading zero", "Cubewell outbox entry 1\nname Ann\nreplay 04\nRRRR"},
        {"length beyond the bound", "Cubewell outbox entry 1\nname Ann\nreplay 9999999\nRRRR"},
        {"length beyond 64 bits", "Cubewell outbox entry 1\nname Ann\nreplay 99999999999999999999999\nR"},
        {"no newline in the header", "Cubewell outbox entry 1" + std::string(500, ' ')},
        {"CRLF lines", "Cubewell outbox entry 1\r\nname Ann\r\nreplay 4\r\nRRRR"},
    };
    OutboxEntry entry;
    std::string why;
    // The undamaged entry has to decode first; otherwise the cases cut from it could be refused
    // for some other reason and prove nothing.
    ASSERT_TRUE(decodeOutboxEntry(good, entry, why));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied each round, or the previous case's reason would satisfy the check below.
        why.clear();
        EXPECT_FALSE(decodeOutboxEntry(c.bytes, entry, why));
        EXPECT_NE(why, "");
    }
}

TEST_F(OutboxTest, OddFilesInTheFolderAreDamagedNeverWaitedOn) {
    ASSERT_EQ(mkdir("data/outbox", 0755), 0);
    const std::string big(MaxOutboxHeaderBytes + MaxOutboxReplayBytes + 1, 'R');
    writeFile("data/outbox/1-big.entry", "Cubewell outbox entry 1\nname Ann\nreplay 1048576\n" + big);
    // Opening a FIFO for reading blocks until a writer appears, unless it is opened non-blocking,
    // so a plain open would hang the test here.
    ASSERT_EQ(mkfifo("data/outbox/2-fifo.entry", 0644), 0);
    ASSERT_EQ(mkdir("data/outbox/3-dir.entry", 0755), 0);
    // /dev/zero never reaches an end, so a read that waits for end of file would never finish.
    ASSERT_EQ(symlink("/dev/zero", "data/outbox/4-zero.entry"), 0);
    for (const char* file : {"1-big.entry", "2-fifo.entry", "3-dir.entry", "4-zero.entry"}) {
        SCOPED_TRACE(file);
        OutboxEntry entry;
        std::string why;
        EXPECT_EQ(outbox.read(file, entry, why), OutboxRead::Damaged);
        EXPECT_TRUE(entry.replay.empty());
        // Removal has to work on the directory too, which unlink refuses; otherwise a damaged
        // entry of that kind would stay in the list for good.
        EXPECT_TRUE(outbox.remove(file));
    }
    EXPECT_TRUE(outbox.pending().empty());
}

class SentReplaysTest : public ScratchDirTest {};

TEST_F(SentReplaysTest, KeptAcrossARestartNewestKept) {
    const std::string a(64, 'a'), b(64, 'b');
    SentReplays sent;
    sent.load("data/world_sent.txt");
    EXPECT_EQ(sent.size(), 0u);
    EXPECT_TRUE(sent.add(a, "data/world_sent.txt"));
    // Adding an ID already held succeeds without storing it twice: the reload below finds one.
    EXPECT_TRUE(sent.add(a, "data/world_sent.txt"));
    EXPECT_FALSE(sent.add("not an ID", "data/world_sent.txt"));
    SentReplays again;
    again.load("data/world_sent.txt");
    EXPECT_TRUE(again.contains(a));
    EXPECT_EQ(again.size(), 1u);

    // Lines that are no ID are skipped; beyond the bound the oldest go.
    std::string text = "junk\n" + std::string(64, 'A') + "\n" + b + "\r\n";
    // Writes as many distinct IDs as the bound allows, each being i + 1 as 64 zero-padded hex
    // digits; i = 0 gives 63 zeros and a 1. b stands before them all in the file, so it is the
    // oldest and has to give way.
    for (size_t i = 0; i < MaxSentReplays; ++i) {
        char id[65];
        snprintf(id, sizeof id, "%064zx", i + 1);
        text += std::string(id) + "\n";
    }
    writeFile("data/world_sent.txt", text);
    again.load("data/world_sent.txt");
    EXPECT_EQ(again.size(), MaxSentReplays);
    EXPECT_FALSE(again.contains(b));
    EXPECT_FALSE(again.contains(std::string(64, 'A')));
    char last[65];
    snprintf(last, sizeof last, "%064zx", MaxSentReplays);
    EXPECT_TRUE(again.contains(last));
}

}  // namespace
