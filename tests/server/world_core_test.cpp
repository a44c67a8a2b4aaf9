// The world's core from tables of requests, with no socket: every path, the
// refusals at the head and of whole requests, the rate and the proof budget,
// and the log line. A fresh database in a scratch folder for each test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "drop_bot.h"
#include "endless_game.h"
#include "game/replay_format.h"
#include "server/log_line.h"
#include "server/sqlite_world_store.h"
#include "server/world_core.h"
#include "world/world_paths.h"
#include "world/world_replies.h"

namespace {

// One whole server for a test, wired as the core needs it: store and clock feed the desk, and
// world gathers them all with the two limits. The pit given here, 4, 4, 11, 3, 1, is the one
// todaysGame and the pit checks further down repeat, so a change here must be made there too.
struct Services {
    // The same limits go to the desk and, as maxBytes, to world, so the head and the desk judge a
    // submission by one size. A test passes 0 for a rate or budget that is not to refuse anything
    // in it.
    Services(uint32_t ratePerMinute, uint64_t proofMsPerMinute, SubmissionLimits limits)
        : store(folder() + "/world.db"), desk(store, clock, limits), rate(ratePerMinute),
          budget(proofMsPerMinute),
          world{store, clock, desk, rate, budget, WorldSetup{4, 4, 11, 3, 1}, limits.maxBytes} {}
    ~Services() {
        // The destructor's body runs before the members are destroyed, so the folder goes while
        // the store is still there; POSIX lets a file be removed while it is open. A folder that
        // stays is reported as a failure of the test.
        if (std::system(("rm -rf '" + path + "'").c_str()) != 0) ADD_FAILURE() << "left " << path;
    }

    // Called from the initializer of store, because the database needs a folder before it can be
    // opened. mkdtemp writes the chosen name over the X's in place, so the pattern has to be a
    // local array and not a literal; path keeps the copy that outlives it.
    std::string folder() {
        char pattern[] = "/tmp/cubewell-core-XXXXXX";
        path = mkdtemp(pattern);
        return path;
    }

    // Members are built in the order they are declared, whatever the initializer list says. path
    // has to come before store, since folder() assigns to it while store is being built.
    std::string path;
    WorldClock clock;
    SqliteWorldStore store;
    // Takes the store and the clock, so it stays declared below both.
    SubmissionDesk desk;
    RateLimit rate;
    ProofBudget budget;
    // Last, because it is put together from the five members above it.
    WorldServices world;
};

// Every request comes from the same peer, so those of one test count against one address unless
// the test changes it.
WorldRequest request(const std::string& method, const std::string& path,
                     std::map<std::string, std::string> query = {}, std::string body = "") {
    WorldRequest r;
    r.method = method;
    r.path = path;
    r.query = std::move(query);
    // The length is taken before the body is moved away on the next line; the other way round it
    // would be that of a moved-from string. "junk" gives "4", and an empty body gives "", as if
    // the header were not sent.
    r.contentLength = body.empty() ? "" : std::to_string(body.size());
    r.body = std::move(body);
    r.peer = "192.0.2.1";
    return r;
}

// A request from a URL's path and query as the game joins them, decoded as
// the HTTP front decodes them.
WorldRequest requestOfUrl(const std::string& method, const std::string& url, std::string body = "") {
    auto decoded = [](const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            // A percent sign needs two characters after it: "%20" becomes a blank, while a "%2" at
            // the very end is copied as it stands. A plus sign is left a plus sign.
            if (text[i] == '%' && i + 2 < text.size()) {
                out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
                // Skips the two digits; the loop's own step passes the percent sign.
                i += 2;
            } else {
                out.push_back(text[i]);
            }
        }
        return out;
    };
    // Without a question mark this is npos: the loop below does not run, and the path is the whole
    // URL.
    const size_t mark = url.find('?');
    std::map<std::string, std::string> query;
    // at stands on the separator before a pair, first the question mark and then each ampersand.
    // With "/p?a=1&b=2" it is 2 and then 6, giving "a=1" and "b=2"; after the last pair end is
    // npos, which stops the loop.
    for (size_t at = mark; at != std::string::npos && at < url.size();) {
        const size_t end = url.find('&', at + 1);
        const std::string pair = url.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        const size_t equals = pair.find('=');
        // Names and values are decoded after the split, so an encoded ampersand or equals sign
        // stays part of its value. A pair without an equals sign gets an empty value, and of a
        // name given twice emplace keeps the first.
        query.emplace(decoded(pair.substr(0, equals)),
                      equals == std::string::npos ? "" : decoded(pair.substr(equals + 1)));
        at = end;
    }
    return request(method, decoded(url.substr(0, mark)), std::move(query), std::move(body));
}

// Throws when the body is no JSON or has no status, which fails the test that asked; so it is
// called for refusals only.
std::string keyword(const WorldReply& reply) {
    return nlohmann::json::parse(reply.body).at("status").get<std::string>();
}

// The name must match in case too. A missing header reads as "", which the callers' checks for
// content then fail on.
std::string header(const WorldReply& reply, const std::string& name) {
    for (const auto& [key, value] : reply.headers) {
        if (key == name) return value;
    }
    return "";
}

class WorldCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the services are built, so nothing in them can start from the real date.
        setenv("CUBEWELL_SERVER_TODAY", "2030-05-01", 1);
        services = std::make_unique<Services>(0, 0, SubmissionLimits{});
    }
    // The variable belongs to the whole process, and a later test would otherwise inherit the day.
    void TearDown() override { unsetenv("CUBEWELL_SERVER_TODAY"); }

    WorldServices& world() { return services->world; }

    // A game the drop bot played in today's pit.
    std::string todaysGame(uint32_t style) {
        // The seed comes from the server's own answer, so the game is played in the pit the server
        // has drawn for the day. If that answer is a refusal, at("seed") throws and the test stops
        // there.
        const nlohmann::json day =
            nlohmann::json::parse(answerRequest(request("GET", "/v1/daily"), world()).body);
        return encodeReplay(playDropBot(BotGame{4, 4, 11, 3, 1, day.at("seed").get<uint32_t>(), style}));
    }

    // A pointer, because the services can be built only once SetUp has set the day.
    std::unique_ptr<Services> services;
};

TEST_F(WorldCoreTest, HeadsAreRefusedBeforeTheirBodyOrLetThrough) {
    struct Case {
        const char* what;
        const char* method;
        const char* path;
        const char* length;
        bool chunked;
        int status;  // 0: let through, the body to be read
        const char* keyword;
    };
    // The limit is 1024 * 1024 = 1048576 bytes: that length passes and 1048577 does not. A length
    // too long for 64 bits has to count as too large, not wrap round to a small number. Chunks
    // announce no length, so a submission in chunks passes here and is measured once its body is
    // there.
    const Case cases[] = {
        {"a read", "GET", "/v1/daily", "", false, 0, ""},
        {"a read with an empty body", "GET", "/v1/daily", "0", false, 0, ""},
        {"a read with a body", "GET", "/v1/daily", "5", false, 400, "bad-request"},
        {"a read with chunks", "GET", "/v1/scores", "", true, 400, "bad-request"},
        {"a body to an unknown path", "PUT", "/v1/scores", "5", false, 400, "bad-request"},
        {"a submission of the largest size", "POST", "/v1/scores", "1048576", false, 0, ""},
        {"a submission a byte over", "POST", "/v1/scores", "1048577", false, 413, "too-large"},
        {"a length past 64 bits", "POST", "/v1/scores", "99999999999999999999999", false, 413,
         "too-large"},
        {"a submission in chunks", "POST", "/v1/scores", "", true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldRequest head = request(c.method, c.path);
        // request() was given no body and left the length empty; the case now announces one that
        // does not exist, which is all a head can show.
        head.contentLength = c.length;
        head.chunked = c.chunked;
        const std::optional<WorldReply> reply = answerAtHead(head, world());
        if (c.status == 0) {
            EXPECT_FALSE(reply.has_value());
            continue;
        }
        // An assertion that ends the test, since the lines after it read the reply.
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(keyword(*reply), c.keyword);
        // The body was not read: what follows the head is no next request.
        EXPECT_TRUE(reply->close);
    }
}

TEST_F(WorldCoreTest, WholeRequestsGetTheirStatusAndKeyword) {
    const std::string game = todaysGame(1);
    struct Case {
        const char* what;
        WorldRequest request;
        int status;
        const char* keyword;  // "" for an answer that is no refusal
    };
    // Each request is complete, and the cases share one database: the table and setup reads come
    // before any submission, and none of the submissions here is accepted.
    const Case cases[] = {
        {"the daily pit", request("GET", "/v1/daily"), 200, ""},
        {"the daily pit's head", request("HEAD", "/v1/daily"), 200, ""},
        {"today's table", request("GET", "/v1/scores"), 200, ""},
        {"a limit of 0", request("GET", "/v1/scores", {{"limit", "0"}}), 400, "bad-request"},
        {"a limit of letters", request("GET", "/v1/scores", {{"limit", "ten"}}), 400, "bad-request"},
        {"a month 13", request("GET", "/v1/scores", {{"date", "2030-13-01"}}), 400, "bad-request"},
        {"a day nobody asked for", request("GET", "/v1/scores", {{"date", "2030-04-30"}}), 404,
         "no-such-day"},
        {"half a setup", request("GET", "/v1/scores", {{"width", "4"}, {"height", "4"}}), 400,
         "bad-request"},
        {"a whole setup",
         request("GET", "/v1/scores",
                 {{"width", "4"}, {"height", "4"}, {"depth", "11"}, {"level", "3"}, {"set", "flat"}}),
         200, ""},
        {"an unknown replay", request("GET", "/v1/replays/" + std::string(64, '0')), 404, "not-found"},
        {"a path out of the folder", request("GET", "/v1/replays/../world.db"), 404, "not-found"},
        {"an unknown path", request("GET", "/world.db"), 404, "not-found"},
        {"a submission's path read", request("PUT", "/v1/daily"), 404, "not-found"},
        {"no replay", request("POST", "/v1/scores", {{"name", "Ann"}}, "junk"), 400, "not-a-replay"},
        {"no name", request("POST", "/v1/scores", {}, game), 400, "bad-name"},
        {"markup in the name", request("POST", "/v1/scores", {{"name", "<b>"}}, game), 400,
         "bad-name"},
        {"chunks past the limit",
         request("POST", "/v1/scores", {{"name", "Ann"}}, std::string(1024 * 1024 + 1, 'x')), 413,
         "too-large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldRequest r = c.request;
        // request() filled in the length. Left there, the announced size alone could bring the
        // 413, and the count of the bytes that really came would go untested.
        if (r.body.size() > 1024 * 1024) r.contentLength.clear();  // as chunks: no length
        const WorldReply reply = answerRequest(r, world());
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.contentType, "application/json; charset=utf-8");
        // Only a refusal is asked for its keyword; an answer with "" here is judged by its status
        // and type alone.
        if (*c.keyword != '\0') {
            EXPECT_EQ(keyword(reply), c.keyword);
        }
    }
}

TEST_F(WorldCoreTest, AGameIsStoredOnceAndItsReplayServedWhole) {
    const std::string game = todaysGame(2);
    const WorldRequest send = request("POST", "/v1/scores", {{"name", "Ann"}}, game);
    const WorldReply first = answerRequest(send, world());
    ASSERT_EQ(first.status, 201) << first.body;
    const nlohmann::json entry = nlohmann::json::parse(first.body);
    EXPECT_EQ(entry.at("table"), "daily");
    // The same bytes under the same name again: 200 instead of 201, with the first entry's body
    // unchanged, so a game sent twice after a lost answer does no harm.
    const WorldReply again = answerRequest(send, world());
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, first.body);

    // The entry names its replay, and that name is the last part of the path it is fetched from.
    WorldRequest fetch = request("GET", "/v1/replays/" + entry.at("replay").get<std::string>());
    const WorldReply bytes = answerRequest(fetch, world());
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.contentType, "application/octet-stream");
    EXPECT_EQ(bytes.body, game);

    const WorldReply page = answerRequest(request("GET", "/"), world());
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("Ann"), std::string::npos);
    // If the header were missing, header() would give "" and the search would find nothing, so
    // this checks its presence as well as its rule.
    EXPECT_NE(header(page, "Content-Security-Policy").find("default-src 'none'"), std::string::npos);
}

// The game's side of the protocol against the server's: the paths and
// queries the game joins reach the routes, and what the server writes, the
// game's readers take back.
TEST_F(WorldCoreTest, TheGamesQueriesAndReadersMeetTheServer) {
    const WorldReply day = answerRequest(requestOfUrl("GET", WorldDailyPath), world());
    const std::optional<WorldPit> pit = parseWorldPit(day.body);
    ASSERT_TRUE(pit) << day.body;
    EXPECT_TRUE(pit->setup() == (WorldSetup{4, 4, 11, 3, 1}));

    const std::string game = todaysGame(3);
    const WorldReply sent = answerRequest(requestOfUrl("POST", worldSubmissionQuery("Ann7"), game), world());
    const SubmissionAnswer stored = judgeSubmission(sent.status, sent.body);
    ASSERT_EQ(stored.verdict, SubmissionVerdict::Stored) << sent.body;
    EXPECT_TRUE(stored.accepted.daily);
    // The blank in the name goes through the same joining and decoding as the good name, and the
    // refusal must reach the game's reader with its keyword intact.
    const WorldReply badName = answerRequest(requestOfUrl("POST", worldSubmissionQuery("A n"), game), world());
    const SubmissionAnswer refused = judgeSubmission(badName.status, badName.body);
    EXPECT_EQ(refused.verdict, SubmissionVerdict::Refused) << badName.body;
    EXPECT_EQ(refused.refusal.keyword, "bad-name");

    const WorldReply today = answerRequest(requestOfUrl("GET", worldDayTableQuery(100)), world());
    const std::optional<WorldTable> dayTable = parseWorldTable(today.body);
    ASSERT_TRUE(dayTable) << today.body;
    EXPECT_TRUE(dayTable->daily);
    // One entry, from the accepted submission; the refused one has left nothing in the table.
    ASSERT_EQ(dayTable->entries.size(), 1u);
    EXPECT_EQ(dayTable->entries[0].name, "Ann7");
    EXPECT_EQ(dayTable->entries[0].replay, stored.accepted.replay);

    // A setup nobody has played: its table must be an empty one that the reader takes, not a
    // refusal.
    const WorldSetup other{5, 6, 12, 0, 3};
    const WorldReply setup = answerRequest(requestOfUrl("GET", worldSetupTableQuery(other, 10)), world());
    const std::optional<WorldTable> setupTable = parseWorldTable(setup.body);
    ASSERT_TRUE(setupTable) << setup.body;
    EXPECT_FALSE(setupTable->daily);
    EXPECT_TRUE(setupTable->pit.setup() == other);
    EXPECT_TRUE(setupTable->entries.empty());

    const WorldReply bytes = answerRequest(requestOfUrl("GET", worldReplayPath(stored.accepted.replay)), world());
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.body, game);
}

TEST(WorldCoreLimitsTest, AnAddressOverItsRateOrItsProofTimeIsRefusedAtTheHead) {
    // This test has no fixture, so it sets the day itself and clears it at the end.
    setenv("CUBEWELL_SERVER_TODAY", "2030-05-01", 1);
    struct Case {
        const char* what;
        uint32_t rate;
        uint64_t proofMs;
        std::string body;
        int allowed;  // submissions taken before the first 429
    };
    // A game that never ends runs until the proof's deadline, 50 ms here:
    // one of them is more than the address's 10 ms a minute.
    const Replay endless = endlessGame(1000000);
    // "junk" is refused as no replay but still counts, so the fourth submission meets the rate of
    // 3. In the second case one proof may run 50 ms against a budget of 10, so the first is let in
    // and the second is not.
    const Case cases[] = {
        {"three a minute", 3, 0, "junk", 3},
        {"10 ms of proof a minute", 0, 10, encodeReplay(endless), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SubmissionLimits limits;
        limits.proofTime = std::chrono::milliseconds(50);
        // Built anew for each case, so both counts start from nothing.
        Services services(c.rate, c.proofMs, limits);
        const WorldRequest send = request("POST", "/v1/scores", {{"name", "Ann"}}, c.body);
        for (int i = 0; i < c.allowed; ++i) {
            // Only 429 is ruled out: these submissions may well be refused for another reason, as
            // "junk" is.
            EXPECT_NE(answerRequest(send, services.world).status, 429) << i;
        }
        const WorldReply refused = answerRequest(send, services.world);
        EXPECT_EQ(refused.status, 429);
        EXPECT_EQ(keyword(refused), "too-many");
        // Another address is not held back, and reading is never limited.
        WorldRequest other = send;
        other.peer = "192.0.2.2";
        EXPECT_NE(answerRequest(other, services.world).status, 429);
        EXPECT_EQ(answerRequest(request("GET", "/v1/daily"), services.world).status, 200);
    }
    unsetenv("CUBEWELL_SERVER_TODAY");
}

TEST(WorldCoreBusyTest, ABusyServerSaysWhenToSendAgain) {
    const WorldReply reply = busyReply(3);
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(keyword(reply), "busy");
    EXPECT_FALSE(nlohmann::json::parse(reply.body).at("error").get<std::string>().empty());
    EXPECT_EQ(header(reply, "Retry-After"), "3");
}

// A store whose database cannot be reached: every call fails as the
// PostgreSQL store's do when its server is gone.
struct UnreachableStore : WorldStore {
    // Being noreturn, it lets the overrides below go without a return value.
    [[noreturn]] static void fail() { throw StoreFailure("cannot connect to the database"); }
    DayPit drawDay(const std::string&, const WorldSetup&) override { fail(); }
    bool findDay(const std::string&, DayPit&) override { fail(); }
    StoredEntry store(const NewEntry&) override { fail(); }
    std::vector<TableEntry> dayTable(const std::string&, int64_t) override { fail(); }
    std::vector<TableEntry> setupTable(const WorldSetup&, int64_t) override { fail(); }
    std::vector<WorldSetup> setupsWithEntries() override { fail(); }
    bool replayBytes(const std::string&, std::string&) override { fail(); }
};

TEST(WorldCoreBusyTest, AStoreThatFailsIsBusyNotAServerError) {
    UnreachableStore store;
    WorldClock clock;
    SubmissionDesk desk(store, clock, SubmissionLimits{});
    RateLimit rate(0);
    ProofBudget budget(0);
    // Put together by hand, because Services brings its own SQLite store. 1 << 20 is the same
    // 1048576 bytes as the default limit.
    WorldServices world{store, clock, desk, rate, budget, WorldSetup{4, 4, 11, 3, 1}, 1 << 20};
    // No day can be drawn from this store, so the seed 77 is simply a number; the game only has to
    // prove.
    const std::string game = encodeReplay(playDropBot(BotGame{4, 4, 11, 3, 1, 77, 1}));
    const WorldRequest requests[] = {
        request("GET", "/v1/daily"),
        request("GET", "/v1/scores"),
        request("GET", "/v1/scores", {{"width", "4"}, {"height", "4"}, {"depth", "11"},
                                      {"level", "3"}, {"set", "flat"}}),
        request("GET", "/v1/replays/" + std::string(64, 'a')),
        request("GET", "/"),
        // Proved first, then refused when the store is asked for the day.
        request("POST", "/v1/scores", {{"name", "Ann"}}, game),
    };
    for (const WorldRequest& r : requests) {
        SCOPED_TRACE(r.method + " " + r.path);
        const WorldReply reply = answerRequest(r, world);
        EXPECT_EQ(reply.status, 503);
        EXPECT_EQ(keyword(reply), "busy");
        EXPECT_FALSE(header(reply, "Retry-After").empty());
    }
}

TEST(LogLineTest, EveryFieldHasItsControlBytesEscaped) {
    struct Case {
        const char* what;
        std::string text;
        std::string logged;
    };
    // Each byte outside the plain ones becomes \x and two digits, so the two bytes of a UTF-8
    // letter are escaped one by one. The backslash is escaped as well, or a path holding the four
    // characters \x0a would look the same as a real line end. An empty field becomes "-", which
    // keeps the number of fields.
    const Case cases[] = {
        {"plain", "/v1/daily", "/v1/daily"},
        {"empty", "", "-"},
        {"a line end", "/a\nb", "/a\\x0ab"},
        {"a carriage return", "/a\rb", "/a\\x0db"},
        {"a terminal's escape", "/\x1b[31mred", "/\\x1b[31mred"},
        {"a delete", "/\x7f", "/\\x7f"},
        {"a backslash, which escapes", "/\\x0a", "/\\x5cx0a"},
        {"UTF-8", "/J\xc3\xbcrgen", "/J\\xc3\\xbcrgen"},
        {"a blank, which separates fields", "/a b", "/a\\x20b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(escapeForLog(c.text), c.logged);
    }
    // With true, blanks stay as they are, but a line end is still escaped.
    EXPECT_EQ(escapeForLog("a b\nc", true), "a b\\x0ac");
    // A path that would add a second, believable line to the log if its line end and blanks were
    // written raw. It has to come out as one field of one line.
    const std::string forged = "/x\n127.0.0.1 POST /v1/scores 201 88";
    const std::string line = requestLogLine("192.0.2.1", "GET", forged, 404, 63);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line, "192.0.2.1 GET /x\\x0a127.0.0.1\\x20POST\\x20/v1/scores\\x20201\\x2088 404 63");
    // Empty method and path and a status of 0 are each written as "-", while a size of 0 stays a
    // number.
    EXPECT_EQ(requestLogLine("192.0.2.1", "", "", 0, 0), "192.0.2.1 - - - 0");
}

}  // namespace
