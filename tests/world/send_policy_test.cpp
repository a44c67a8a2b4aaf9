// The outbox's send policy from tables: which answers let an entry leave the
// outbox and which keep it, which stop the round, and the waits between
// rounds, doubling from the first up to the longest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world_link/send_policy.h"

namespace {

std::string refusal(const std::string& keyword) {
    return R"({"error": "Words of the server.", "status": ")" + keyword + R"("})";
}

const std::string StoredAnswer =
    R"({"replay": ")" + std::string(64, 'a') +
    R"(", "score": 120, "place": 3, "table": "setup"})";

HttpResult answered(int status, const std::string& body) {
    HttpResult result;
    result.outcome = HttpOutcome::Answered;
    result.status = status;
    result.body = body;
    return result;
}

HttpResult unanswered(HttpOutcome outcome) {
    HttpResult result;
    result.outcome = outcome;
    result.error = "what libcurl said";
    return result;
}

const char* fateName(EntryFate fate) {
    switch (fate) {
    case EntryFate::Stored: return "stored";
    case EntryFate::RefusedForGood: return "refused for good";
    case EntryFate::Kept: return "kept";
    }
    return "?";
}

TEST(SendPolicy, EachAnswerDecidesItsEntryAndItsRound) {
    struct Case {
        const char* what;
        HttpResult result;
        EntryFate fate;
        bool roundGoesOn;
    };
    const Case cases[] = {
        {"201 stored", answered(201, StoredAnswer), EntryFate::Stored, true},
        {"200 had it already", answered(200, StoredAnswer), EntryFate::Stored, true},
        {"200 from a portal, not the server's", answered(200, "<html>Log in</html>"), EntryFate::Kept, true},
        {"400 not-a-replay", answered(400, refusal("not-a-replay")), EntryFate::RefusedForGood, true},
        {"400 newer-version", answered(400, refusal("newer-version")), EntryFate::RefusedForGood, true},
        {"400 truncated", answered(400, refusal("truncated")), EntryFate::RefusedForGood, true},
        {"400 damaged", answered(400, refusal("damaged")), EntryFate::RefusedForGood, true},
        {"400 no-match", answered(400, refusal("no-match")), EntryFate::RefusedForGood, true},
        {"400 bad-name", answered(400, refusal("bad-name")), EntryFate::RefusedForGood, true},
        {"400 too-large: not the word of a final 400", answered(400, refusal("too-large")), EntryFate::Kept, true},
        {"400 a word this game does not know", answered(400, refusal("bad-moon")), EntryFate::Kept, true},
        {"400 from a proxy", answered(400, "<html>Bad Request</html>"), EntryFate::Kept, true},
        {"413 too-large", answered(413, refusal("too-large")), EntryFate::RefusedForGood, true},
        {"413 from a proxy", answered(413, "<html>Too Large</html>"), EntryFate::RefusedForGood, true},
        {"404 at a wrong address", answered(404, refusal("not-found")), EntryFate::Kept, true},
        {"429 too-many", answered(429, refusal("too-many")), EntryFate::Kept, false},
        {"500 server-error", answered(500, refusal("server-error")), EntryFate::Kept, false},
        {"502 from a proxy", answered(502, "<html>Bad Gateway</html>"), EntryFate::Kept, false},
        {"503 busy", answered(503, refusal("busy")), EntryFate::Kept, false},
        {"unreachable", unanswered(HttpOutcome::Unreachable), EntryFate::Kept, false},
        {"timed out", unanswered(HttpOutcome::TimedOut), EntryFate::Kept, false},
        {"an answer too large", unanswered(HttpOutcome::TooLarge), EntryFate::Kept, false},
        {"a broken answer", unanswered(HttpOutcome::Failed), EntryFate::Kept, false},
        {"cancelled at exit", unanswered(HttpOutcome::Cancelled), EntryFate::Kept, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SendStep step = judgeSend(c.result);
        EXPECT_STREQ(fateName(step.fate), fateName(c.fate));
        EXPECT_EQ(step.roundGoesOn, c.roundGoesOn);
    }
}

// The server's words go to the log with the entry's fate.
TEST(SendPolicy, KeepsTheServersWordsForTheLog) {
    const SendStep refused = judgeSend(answered(400, refusal("no-match")));
    EXPECT_EQ(refused.answer.refusal.keyword, "no-match");
    EXPECT_EQ(refused.answer.refusal.sentence, "Words of the server.");
    const SendStep stored = judgeSend(answered(201, StoredAnswer));
    EXPECT_EQ(stored.answer.accepted.replay, std::string(64, 'a'));
    EXPECT_EQ(stored.answer.accepted.place, 3);
}

TEST(SendPolicy, WaitsDoubleFromTheFirstUpToTheLongest) {
    struct Case {
        const char* what;
        SendPolicy policy;
        std::vector<long> waits;  // from a round after one that emptied the outbox
    };
    const Case cases[] = {
        {"the player's", SendPolicy{},
         {2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 300000, 300000}},
        {"the tests' short ones", SendPolicy{100, 400}, {100, 200, 400, 400}},
        {"the first is the longest", SendPolicy{600000, 600000}, {600000, 600000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<long> waits;
        long last = 0;
        for (size_t i = 0; i < c.waits.size(); ++i) waits.push_back(last = c.policy.waitAfter(last));
        EXPECT_EQ(waits, c.waits);
    }
}

}  // namespace
