/*
 * Turns a parsed request into a reply in two steps. answerAtHead looks at the method, path,
 * announced length and peer, and may refuse; answerWhole then routes by path to a handler that
 * reads the store or hands a submission to the desk, and turns exceptions into replies. The
 * handlers keep no state of their own: what outlives a request is reached through WorldServices. A
 * caller that runs the steps itself has to ask answerAtHead first, since answerWhole checks
 * neither rate nor budget; answerRequest keeps that order.
 */
#include "server/world_core.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "game/setting_limits.h"
#include "server/world_page.h"
#include "world/world_paths.h"
#include "world/world_replay_id.h"

namespace {

constexpr int64_t defaultLimit = 10;
constexpr int64_t maxLimit = 100;
// Days before today, so page looks at eight dates in all.
constexpr int pastDaysShown = 7;
// When a client whose request the store failed may send again.
constexpr int storeRetrySeconds = 5;

WorldReply json(const WorldAnswer& answer) {
    WorldReply reply;
    reply.status = answer.status;
    reply.contentType = "application/json; charset=utf-8";
    reply.body = answer.text();
    return reply;
}

WorldReply refused(Refusal refusal, const std::string& sentence) {
    // The parameter hides the function of the same name; the leading :: reaches it.
    return json(::refusal(refusal, sentence));
}

// A refusal whose request's body was left unread: the rest of it would
// otherwise be read as requests of their own.
WorldReply refusedUnread(Refusal refusal, const std::string& sentence) {
    WorldReply reply = refused(refusal, sentence);
    reply.close = true;
    return reply;
}

nlohmann::json entriesJson(const std::vector<TableEntry>& entries) {
    // Started as an array so that an empty table is sent as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const TableEntry& e : entries) {
        list.push_back(entryJson(e.place, e.name, e.score, e.replay));
    }
    return list;
}

// A whole decimal number in [low, high], digits only.
bool readInteger(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    // Nine digits at most keep the sum far below overflow, and leading zeros count among them.
    // value is written even when the answer is false ("250" with a high of 99 leaves 250), so
    // callers use it only on true.
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high;
}

// Digits only, saturating; false for anything else, an empty text included.
bool readLength(const std::string& text, uint64_t& length) {
    if (text.empty()) return false;
    length = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // The bound is checked before multiplying: at or below UINT64_MAX / 10 - 10, ten times the
        // length plus 9 still fits. Once saturated, the length stays above the bound and so stays
        // at UINT64_MAX through the digits that follow.
        length = length > UINT64_MAX / 10 - 10 ? UINT64_MAX : length * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// Digits only, as many as sent: any limit above the most gives the most.
bool readLimit(const WorldRequest& req, int64_t& limit) {
    limit = defaultLimit;
    if (!req.has("limit")) return true;
    int64_t value = 0;
    for (char c : req.param("limit")) {
        if (c < '0' || c > '9') return false;
        // Capped at 101 after each digit, so no run of digits overflows: "5000" goes 5, 50, 101,
        // 101 and ends as a limit of 100. 101 is kept apart from 100 only until the last line.
        value = std::min(value * 10 + (c - '0'), maxLimit + 1);
    }
    // Refuses "0" and also an empty limit, whose loop never ran.
    if (value < 1) return false;
    limit = std::min(value, maxLimit);
    return true;
}

// One key is enough: scores then refuses an incomplete setup instead of answering with the day's
// table.
bool asksForSetup(const WorldRequest& req) {
    for (const char* key : worldSetupKeys()) {
        if (req.has(key)) return true;
    }
    return false;
}

// All five, each inside the menu's limits.
bool readSetup(const WorldRequest& req, WorldSetup& pit) {
    int64_t values[4] = {};
    const char* keys[4] = {"width", "height", "depth", "level"};
    for (int i = 0; i < 4; ++i) {
        // 0 to 99 only bounds the parsing, so that the casts below lose nothing; the real limits
        // are applied by offered().
        if (!req.has(keys[i]) || !readInteger(req.param(keys[i]), 0, 99, values[i])) return false;
    }
    pit = WorldSetup{static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
                     static_cast<int32_t>(values[2]), static_cast<int32_t>(values[3]),
                     worldSetOfName(req.param("set"))};
    // pit has been overwritten by now even if this is false, so a caller with a default to keep
    // passes a separate object, as page does.
    return pit.offered();
}

WorldReply daily(WorldServices& world) {
    // world.daily goes along as the settings for a day still to be drawn; the answer is built from
    // the pit the store returns, not from those settings.
    const DayPit day = world.store.drawDay(dateOfDay(world.clock.today()), world.daily);
    WorldAnswer answer;
    answer.body = setupJson(day.pit);
    answer.body["date"] = day.date;
    answer.body["seed"] = day.seed;
    return json(answer);
}

WorldReply scores(const WorldRequest& req, WorldServices& world) {
    int64_t limit = 0;
    if (!readLimit(req, limit)) {
        return refused(Refusal::BadRequest, "The limit is a whole number of at least 1; above 100 gives 100.");
    }
    WorldAnswer answer;
    // A setup wins over a date: when both are sent, the date is not even checked.
    if (asksForSetup(req)) {
        WorldSetup pit;
        if (!readSetup(req, pit)) {
            return refused(Refusal::BadRequest,
                           "A setup is a width, height, depth, level and set the menu offers.");
        }
        answer.body = {{"table", "setup"}, {"pit", setupJson(pit)},
                       {"entries", entriesJson(world.store.setupTable(pit, limit))}};
        return json(answer);
    }
    std::string date = dateOfDay(world.clock.today());
    if (req.has("date")) {
        int64_t day = 0;
        date = req.param("date");
        // Only parseDate's verdict is used here; the store is asked by the date's text.
        if (!parseDate(date, day)) return refused(Refusal::BadRequest, "A date is a day written YYYY-MM-DD.");
    }
    DayPit day;
    // Looked up and not drawn, unlike daily, so even today is refused while the store has no pit
    // for it.
    if (!world.store.findDay(date, day)) {
        return refused(Refusal::NoSuchDay, "Nobody has played a pit of that day.");
    }
    nlohmann::json pit = setupJson(day.pit);
    pit["date"] = date;
    answer.body = {{"table", "daily"}, {"date", date}, {"pit", pit},
                   {"entries", entriesJson(world.store.dayTable(date, limit))}};
    return json(answer);
}

WorldReply replay(const WorldRequest& req, WorldServices& world) {
    // A Range header is never looked at: the answer is the whole replay, one
    // body of at most the largest submission, whatever ranges were asked for.
    std::string bytes;
    std::string id;
    // The order matters: the store is asked only for an ID that has passed isWorldReplayId. A
    // malformed ID and an unknown one get the same refusal.
    if (!replayIdOfPath(req.path, id) || !isWorldReplayId(id) || !world.store.replayBytes(id, bytes)) {
        return refused(Refusal::NotFound, "There is no replay of that ID.");
    }
    WorldReply reply;
    reply.contentType = "application/octet-stream";
    reply.body = std::move(bytes);
    return reply;
}

WorldReply page(const WorldRequest& req, WorldServices& world) {
    WorldPageContent content;
    const int64_t today = world.clock.today();
    for (int back = 0; back <= pastDaysShown; ++back) {
        const std::string date = dateOfDay(today - back);
        DayPit day;
        // A day without a pit leaves no gap on the page; today's table can be missing too.
        if (!world.store.findDay(date, day)) continue;
        PageTable table;
        table.title = (back == 0 ? "Today, " : "") + date + ": " + setupTitle(day.pit);
        table.entries = world.store.dayTable(date, defaultLimit);
        content.days.push_back(table);
    }
    WorldSetup shown{defaultWidth, defaultHeight, defaultDepth, defaultLevel, defaultBlockSet};
    WorldSetup asked;
    // Where scores refuses a bad or incomplete setup, the page falls back to the default one.
    if (asksForSetup(req) && readSetup(req, asked)) shown = asked;
    content.setup.title = "All time, " + setupTitle(shown);
    content.setup.entries = world.store.setupTable(shown, defaultLimit);
    for (const WorldSetup& pit : world.store.setupsWithEntries()) {
        // The shown setup has its table already, so it gets no link to itself.
        if (!(pit == shown)) content.otherSetups.push_back(pit);
    }
    WorldReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = worldPage(content);
    // The page needs no script and allows none: a name that slipped past
    // every check still could not run.
    reply.headers.emplace_back("Content-Security-Policy",
                               "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; "
                               "form-action 'none'");
    return reply;
}

WorldReply submission(const WorldRequest& req, WorldServices& world) {
    // Needed although answerAtHead compares lengths: a chunked body announces none, so its size is
    // known only here.
    if (req.body.size() > world.maxBytes) {
        return refused(Refusal::TooLarge, "The replay is larger than this server takes.");
    }
    // A steady clock, so that setting the system's time during a proof cannot distort the charge.
    const auto started = std::chrono::steady_clock::now();
    const std::string name = req.param("name");
    // A null pointer tells the desk that no name was sent, which differs from a name sent empty.
    const WorldAnswer answer = world.desk.submit(req.body, req.has("name") ? &name : nullptr);
    // Charged whatever the desk answered, a refusal included. The cast drops fractions, so 12.9 ms
    // is charged as 12. answerAtHead asks the same budget before this peer's next submission.
    world.budget.charge(req.peer, std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - started));
    return json(answer);
}

// HEAD is GET without its body, which the front leaves out.
bool reads(const WorldRequest& req) { return req.method == "GET" || req.method == "HEAD"; }

// The submission is tested first because its path also serves reads. HEAD runs the same handler as
// GET, so it can draw the day as well. Any other method, or a POST elsewhere, ends at the last
// line as not found.
WorldReply route(const WorldRequest& req, WorldServices& world) {
    if (isSubmission(req)) return submission(req, world);
    if (reads(req)) {
        std::string id;
        if (req.path == WorldDailyPath) return daily(world);
        if (req.path == WorldScoresPath) return scores(req, world);
        if (replayIdOfPath(req.path, id)) return replay(req, world);
        if (req.path == "/") return page(req, world);
    }
    return refused(Refusal::NotFound, "There is nothing at this path.");
}

bool announcesBody(const WorldRequest& head) {
    // The length is compared as text: only an absent one or exactly "0" means no body.
    return head.chunked || (!head.contentLength.empty() && head.contentLength != "0");
}

}  // namespace

// Both answerAtHead and route ask this, so a request cannot be a submission to one and something
// else to the other.
bool isSubmission(const WorldRequest& request) {
    return request.method == "POST" && request.path == WorldScoresPath;
}

std::optional<WorldReply> answerAtHead(const WorldRequest& head, WorldServices& world) {
    if (!isSubmission(head)) {
        if (!announcesBody(head)) return std::nullopt;
        return refusedUnread(Refusal::BadRequest, "Only a submission has a body.");
    }
    uint64_t length = 0;
    // A length that is not all digits is not refused here; submission still measures the body that
    // arrived.
    if (!head.contentLength.empty() && readLength(head.contentLength, length) &&
        length > world.maxBytes) {
        return refusedUnread(Refusal::TooLarge, "The replay is larger than this server takes.");
    }
    // allow is asked first and counts the submission, even if the budget then refuses it. One
    // refused above for its length is not counted. Calling answerAtHead twice for one request
    // would count it twice.
    if (!world.rate.allow(head.peer) || !world.budget.allows(head.peer)) {
        return refusedUnread(Refusal::TooMany,
                             "This address has sent more than the server takes; try later.");
    }
    return std::nullopt;
}

WorldReply answerWhole(const WorldRequest& request, WorldServices& world) {
    // The client gets a fixed sentence, and the exception's own text goes only to stderr. A store
    // failure is told apart because sending again can help, hence its Retry-After.
    try {
        return route(request, world);
    } catch (const StoreFailure& e) {
        // The database is unreachable or failing: nothing was acknowledged,
        // and later it may be back.
        std::fprintf(stderr, "cubewell-server: %s\n", e.what());
        WorldReply reply = refused(Refusal::Busy, "The server cannot reach its database now; "
                                                  "send again shortly.");
        reply.headers.emplace_back("Retry-After", std::to_string(storeRetrySeconds));
        return reply;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cubewell-server: %s\n", e.what());
        return refused(Refusal::ServerError, "The server could not do this; try later.");
    }
}

WorldReply answerRequest(const WorldRequest& request, WorldServices& world) {
    // The early reply is returned as it is, so its close flag survives. The body has to be in the
    // request already, as nothing is read between the steps.
    std::optional<WorldReply> early = answerAtHead(request, world);
    return early ? *early : answerWhole(request, world);
}

// Shares its refusal kind with a store failure; the sentence tells them apart, and the wait is the
// caller's to choose.
WorldReply busyReply(int retrySeconds) {
    WorldReply reply = refused(Refusal::Busy, "The server is proving as many games as it can; "
                                            "send again shortly.");
    reply.headers.emplace_back("Retry-After", std::to_string(retrySeconds));
    return reply;
}
