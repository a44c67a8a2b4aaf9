// The readers of the world server's answers: what the server sends is read
// whole, and every malformed or hostile answer is refused (or, for texts
// shown on screen, made safe) without a throw.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "world/world_replies.h"

// Verdicts by name in a failure's message.
void PrintTo(SubmissionVerdict verdict, std::ostream* out) {
    *out << (verdict == SubmissionVerdict::Stored    ? "Stored"
             : verdict == SubmissionVerdict::Refused ? "Refused"
                                                     : "Retry");
}

namespace {

const std::string Id(64, 'a');
const std::string Pit = R"("width": 4, "height": 4, "depth": 11, "level": 3, "set": "flat")";

std::string daily(const std::string& fields) {
    return "{\"date\": \"2030-05-01\", " + fields + "}";
}

std::string entry(const std::string& name, const std::string& score = "120",
                  const std::string& replay = Id, const std::string& place = "1") {
    return "{\"place\": " + place + ", \"name\": \"" + name + "\", \"score\": " + score +
           ", \"replay\": \"" + replay + "\"}";
}

std::string table(const std::string& entries, const std::string& kind = "daily") {
    return "{\"table\": \"" + kind + "\", \"date\": \"2030-05-01\", \"pit\": {" + Pit +
           "}, \"entries\": [" + entries + "]}";
}

TEST(WorldReplies, PitOfTheDay) {
    const auto pit = parseWorldPit(daily(Pit + ", \"seed\": 4294967295"));
    ASSERT_TRUE(pit);
    EXPECT_EQ(pit->date, "2030-05-01");
    EXPECT_EQ(pit->width, 4);
    EXPECT_EQ(pit->depth, 11);
    EXPECT_EQ(pit->level, 3);
    EXPECT_EQ(pit->blockSet, 1);
    EXPECT_EQ(pit->seed, 4294967295u);

    const struct {
        const char* name;
        std::string body;
    } refused[] = {
        {"empty", ""},
        {"not JSON", "<html>hello</html>"},
        {"an array", "[1, 2]"},
        {"cut short", daily(Pit + ", \"seed\": 5").substr(0, 40)},
        {"no seed", daily(Pit)},
        {"seed beyond 32 bits", daily(Pit + ", \"seed\": 4294967296")},
        {"negative seed", daily(Pit + ", \"seed\": -1")},
        {"seed a fraction", daily(Pit + ", \"seed\": 1.5")},
        {"seed a string", daily(Pit + ", \"seed\": \"5\"")},
        {"width out of the menu's limits",
         daily(R"("width": 8, "height": 4, "depth": 11, "level": 3, "set": "flat", "seed": 1)")},
        {"huge depth",
         daily(R"("width": 4, "height": 4, "depth": 1e300, "level": 3, "set": "flat", "seed": 1)")},
        {"unknown set",
         daily(R"("width": 4, "height": 4, "depth": 11, "level": 3, "set": "round", "seed": 1)")},
        {"set a number",
         daily(R"("width": 4, "height": 4, "depth": 11, "level": 3, "set": 1, "seed": 1)")},
        {"bad date", "{\"date\": \"2030-13-01\", " + Pit + ", \"seed\": 1}"},
        {"date a number", "{\"date\": 20300501, " + Pit + ", \"seed\": 1}"},
        {"nested too deep", std::string(100000, '[') + std::string(100000, ']')},
        {"larger than an answer", daily(Pit + ", \"seed\": 1, \"x\": \"" +
                                        std::string(MaxWorldReplyBytes, 'x') + "\"")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(parseWorldPit(c.body));
    }
}

TEST(WorldReplies, TableAndHostileNames) {
    const auto read = parseWorldTable(table(entry("Ann") + ", " + entry("Bob", "90", std::string(64, '7'), "2")));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->daily);
    EXPECT_EQ(read->date, "2030-05-01");
    EXPECT_EQ(read->pit.depth, 11);
    ASSERT_EQ(read->entries.size(), 2u);
    EXPECT_EQ(read->entries[1].place, 2);
    EXPECT_EQ(read->entries[1].name, "Bob");
    EXPECT_EQ(read->entries[1].score, 90);
    EXPECT_EQ(read->entries[1].replay, std::string(64, '7'));

    const auto setup = parseWorldTable(R"({"table": "setup", "pit": {)" + Pit + R"(}, "entries": []})");
    ASSERT_TRUE(setup);
    EXPECT_FALSE(setup->daily);
    EXPECT_TRUE(setup->entries.empty());

    // Names reach the font: control bytes and bytes beyond ASCII go, the
    // rest is cut to the table's names.
    const struct {
        const char* name;
        std::string json;
        std::string shown;
    } names[] = {
        {"control bytes", R"(A\u0000B\u001b[2J\nC)", "AB[2JC"},
        {"UTF-8", "J\xc3\xb6rg", "Jrg"},
        {"very long", std::string(5000, 'W'), std::string(12, 'W')},
        {"markup", "<b>&amp;</b>", "<b>&amp;</b>"},
        {"all dropped", R"(\u0007\u0008)", ""},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.name);
        const auto t = parseWorldTable(table(entry(c.json)));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->entries[0].name, c.shown);
    }

    std::string hundredOne;
    for (int i = 0; i < 101; ++i) hundredOne += (i ? ", " : "") + entry("A");
    const struct {
        const char* name;
        std::string body;
    } refused[] = {
        {"unknown table", table(entry("Ann"), "weekly")},
        {"no entries", R"({"table": "setup", "pit": {)" + Pit + "}}"},
        {"entries an object", R"({"table": "setup", "pit": {)" + Pit + R"(}, "entries": {}})"},
        {"no pit", R"({"table": "setup", "entries": []})"},
        {"daily without date", R"({"table": "daily", "pit": {)" + Pit + R"(}, "entries": []})"},
        {"more than 100 entries", table(hundredOne)},
        {"replay ID upper case", table(entry("Ann", "1", std::string(64, 'A')))},
        {"replay ID short", table(entry("Ann", "1", std::string(63, 'a')))},
        {"replay ID with a slash", table(entry("Ann", "1", "../" + std::string(61, 'a')))},
        {"negative score", table(entry("Ann", "-5"))},
        {"score a string", table(entry("Ann", "\"5\""))},
        {"score beyond 64 bits", table(entry("Ann", "18446744073709551616"))},
        {"place zero", table(entry("Ann", "1", Id, "0"))},
        {"place a fraction", table(entry("Ann", "1", Id, "1.0"))},
        {"name a number", table(R"({"place": 1, "name": 5, "score": 1, "replay": ")" + Id + "\"}")},
        {"entry an array", table("[1, 2]")},
        {"invalid UTF-8 escape", table(entry(R"(\ud800)"))},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(parseWorldTable(c.body));
    }
}

TEST(WorldReplies, SubmissionAnswers) {
    const std::string stored = R"({"table": "daily", "date": "2030-05-01", "place": 3, "score": 250, "replay": ")" + Id + "\"}";
    const std::string setup = R"({"table": "setup", "place": 1, "score": 0, "replay": ")" + Id + "\"}";
    auto refusal = [](const char* keyword) {
        return std::string(R"({"error": "Sentence.", "status": ")") + keyword + "\"}";
    };
    const struct {
        const char* name;
        int status;
        std::string body;
        SubmissionVerdict verdict;
    } cases[] = {
        {"stored", 201, stored, SubmissionVerdict::Stored},
        {"already in", 200, setup, SubmissionVerdict::Stored},
        // A 200 that is no answer of the server (a portal's page) keeps the entry.
        {"a page with 200", 200, "<html>Welcome</html>", SubmissionVerdict::Retry},
        {"stored without ID", 201, R"({"table": "setup", "place": 1, "score": 0})", SubmissionVerdict::Retry},
        {"not a replay", 400, refusal("not-a-replay"), SubmissionVerdict::Refused},
        {"newer version", 400, refusal("newer-version"), SubmissionVerdict::Refused},
        {"truncated", 400, refusal("truncated"), SubmissionVerdict::Refused},
        {"damaged", 400, refusal("damaged"), SubmissionVerdict::Refused},
        {"no match", 400, refusal("no-match"), SubmissionVerdict::Refused},
        {"bad name", 400, refusal("bad-name"), SubmissionVerdict::Refused},
        {"too large", 413, refusal("too-large"), SubmissionVerdict::Refused},
        {"too large from a proxy", 413, "<html>", SubmissionVerdict::Refused},
        {"body did not arrive", 400, refusal("bad-request"), SubmissionVerdict::Retry},
        {"400 from a proxy", 400, "Bad Request", SubmissionVerdict::Retry},
        {"keyword with another status", 500, refusal("damaged"), SubmissionVerdict::Retry},
        {"too many", 429, refusal("too-many"), SubmissionVerdict::Retry},
        {"server error", 500, refusal("server-error"), SubmissionVerdict::Retry},
        {"wrong path", 404, refusal("not-found"), SubmissionVerdict::Retry},
        {"keyword padded", 400, refusal("damaged "), SubmissionVerdict::Retry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SubmissionAnswer answer = judgeSubmission(c.status, c.body);
        EXPECT_EQ(answer.verdict, c.verdict);
        if (c.verdict == SubmissionVerdict::Stored) {
            EXPECT_EQ(answer.accepted.replay, Id);
        }
    }
    const SubmissionAnswer daily = judgeSubmission(201, stored);
    EXPECT_TRUE(daily.accepted.daily);
    EXPECT_EQ(daily.accepted.place, 3);
    EXPECT_EQ(daily.accepted.score, 250);

    // The sentence is logged and shown: made safe and cut.
    const WorldRefusal hostile = parseWorldRefusal(
        400, R"({"error": "Bad\u0000\n)" + std::string(1000, 'x') + R"(", "status": "bad-name"})");
    EXPECT_EQ(hostile.keyword, "bad-name");
    EXPECT_EQ(hostile.sentence, "Bad" + std::string(MaxWorldSentenceLength - 3, 'x'));
}

}  // namespace
