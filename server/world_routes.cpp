/*
 * Registers the world's paths on a cpp-httplib server and answers them from WorldServices. A
 * request meets the pre-routing handler first, then its route, whose lambda calls the store or the
 * desk and writes JSON, HTML or a replay's bytes. An error status left without a body is filled by
 * fillRefusal, an exception becomes a 500, and the logger notes the result. The lambdas hold world
 * by reference, so it has to outlive the server's use of them.
 */
#include "server/world_routes.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "game/setting_limits.h"
#include "server/connection_reaper.h"
#include "server/replay_id.h"
#include "server/world_page.h"

namespace {

// Rows when no limit is sent, and in each table of the page.
constexpr int64_t defaultLimit = 10;
constexpr int64_t maxLimit = 100;
// Today comes on top of these, so the page tries eight dates.
constexpr int pastDaysShown = 7;

// Besides sending the answer, the body set here keeps fillRefusal from replacing it, since that
// handler leaves a response with a body alone.
void answerWith(httplib::Response& res, const WorldAnswer& answer) {
    res.status = answer.status;
    res.set_content(answer.text(), "application/json; charset=utf-8");
}

// The keys are the ones readSetup takes, so a client can send a pit's fields back as a query.
nlohmann::json pitJson(const WorldPit& pit) {
    return {{"width", pit.width}, {"height", pit.height}, {"depth", pit.depth},
            {"level", pit.level}, {"set", setName(pit.blockSet)}};
}

nlohmann::json entriesJson(const std::vector<TableEntry>& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const TableEntry& e : entries) {
        // A list of pairs that each begin with a string becomes a JSON object, so each row is an
        // object with four keys.
        list.push_back({{"place", e.place}, {"name", e.name}, {"score", e.score}, {"replay", e.replay}});
    }
    return list;
}

// A whole decimal number in [low, high], digits only.
bool readInteger(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    // The cap of nine digits rules out overflow before a digit is read.
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high;
}

// Digits only, as many as sent: any limit above the most gives the most.
bool readLimit(const httplib::Request& req, int64_t& limit) {
    limit = defaultLimit;
    if (!req.has_param("limit")) return true;
    const std::string text = req.get_param_value("limit");
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // Held at 101 at most, so a long run of digits cannot overflow: "999" goes 9, 99, 101 and
        // gives a limit of 100.
        value = std::min(value * 10 + (c - '0'), maxLimit + 1);
    }
    if (value < 1) return false;
    limit = std::min(value, maxLimit);
    return true;
}

// A single key makes it a setup request, so a partial one reaches readSetup and fails there
// instead of passing for a request for the day.
bool asksForSetup(const httplib::Request& req) {
    for (const char* key : {"width", "height", "depth", "level", "set"}) {
        if (req.has_param(key)) return true;
    }
    return false;
}

// All five, each inside the menu's limits.
bool readSetup(const httplib::Request& req, WorldPit& pit) {
    int64_t values[4] = {};
    const char* keys[4] = {"width", "height", "depth", "level"};
    for (int i = 0; i < 4; ++i) {
        if (!req.has_param(keys[i]) || !readInteger(req.get_param_value(keys[i]), 0, 99, values[i])) {
            return false;
        }
    }
    // A missing or unknown set name becomes 0 and is then judged by offered() like the other
    // values.
    pit = WorldPit{static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
                   static_cast<int32_t>(values[2]), static_cast<int32_t>(values[3]),
                   setOfName(req.get_param_value("set"))};
    return pit.offered();
}

WorldAnswer daily(WorldServices& world) {
    // Asking for today's pit may write to the store: this draws the day, where scores and page
    // only look it up.
    const DayPit day = world.store.drawDay(dateOfDay(world.clock.today()), world.daily);
    WorldAnswer answer;
    answer.body = pitJson(day.pit);
    answer.body["date"] = day.date;
    answer.body["seed"] = day.seed;
    return answer;
}

WorldAnswer scores(const httplib::Request& req, WorldServices& world) {
    int64_t limit = 0;
    if (!readLimit(req, limit)) {
        return refusal(400, "bad-request", "The limit is a whole number from 1 to 100.");
    }
    WorldAnswer answer;
    // Decided before the date, which is ignored when any setup key is present.
    if (asksForSetup(req)) {
        WorldPit pit;
        if (!readSetup(req, pit)) {
            return refusal(400, "bad-request",
                           "A setup is a width, height, depth, level and set the menu offers.");
        }
        answer.body = {{"table", "setup"}, {"pit", pitJson(pit)},
                       {"entries", entriesJson(world.store.setupTable(pit, limit))}};
        return answer;
    }
    std::string date = dateOfDay(world.clock.today());
    if (req.has_param("date")) {
        int64_t day = 0;
        date = req.get_param_value("date");
        // Checks the form only; the parsed day number is not used further.
        if (!parseDate(date, day)) {
            return refusal(400, "bad-request", "A date is a day written YYYY-MM-DD.");
        }
    }
    DayPit day;
    if (!world.store.findDay(date, day)) {
        return refusal(404, "no-such-day", "Nobody has played a pit of that day.");
    }
    nlohmann::json pit = pitJson(day.pit);
    // The date is added to the pit as well, so the pit has it like the one daily answers.
    pit["date"] = date;
    answer.body = {{"table", "daily"}, {"date", date}, {"pit", pit},
                   {"entries", entriesJson(world.store.dayTable(date, limit))}};
    return answer;
}

std::string page(const httplib::Request& req, WorldServices& world) {
    WorldPageContent content;
    const int64_t today = world.clock.today();
    for (int back = 0; back <= pastDaysShown; ++back) {
        const std::string date = dateOfDay(today - back);
        DayPit day;
        // Days the store does not know are passed over, so the list may hold fewer than eight
        // tables or none.
        if (!world.store.findDay(date, day)) continue;
        PageTable table;
        table.title = (back == 0 ? "Today, " : "") + date + ": " + setupTitle(day.pit);
        table.entries = world.store.dayTable(date, defaultLimit);
        content.days.push_back(table);
    }
    WorldPit shown{defaultWidth, defaultHeight, defaultDepth, defaultLevel, defaultBlockSet};
    WorldPit asked;
    // A faulty setup is no error here: shown keeps the default, because readSetup wrote into
    // asked.
    if (asksForSetup(req) && readSetup(req, asked)) shown = asked;
    content.setup.title = "All time, " + setupTitle(shown);
    content.setup.entries = world.store.setupTable(shown, defaultLimit);
    for (const WorldPit& pit : world.store.setupsWithEntries()) {
        if (!(pit == shown)) content.otherSetups.push_back(pit);
    }
    return worldPage(content);
}

// 0 stands for no length or one that is not all digits, so it never trips the limit by itself; the
// count of bytes in the submission route still does. Huge numbers stop at UINT64_MAX instead of
// wrapping round to a small length.
uint64_t announcedLength(const httplib::Request& req) {
    if (!req.has_header("Content-Length")) return 0;
    const std::string text = req.get_header_value("Content-Length");
    uint64_t length = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        length = length > UINT64_MAX / 10 - 10 ? UINT64_MAX : length * 10 + static_cast<uint64_t>(c - '0');
    }
    return length;
}

// Fills the body of any refusal that has none, cpp-httplib's own included
// (a request it could not read, a body over the limit, an unknown path).
httplib::Server::HandlerResponse fillRefusal(const httplib::Request&, httplib::Response& res) {
    // A route that wrote its own refusal, such as no-such-day, keeps it; only an empty body is
    // filled.
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    WorldAnswer answer;
    switch (res.status) {
    case 404: answer = refusal(404, "not-found", "There is nothing at this path."); break;
    case 413: answer = refusal(413, "too-large", "The request is larger than this server takes."); break;
    case 400: answer = refusal(400, "bad-request", "The request could not be read."); break;
    default: answer = refusal(res.status, "bad-request", "The request was not understood."); break;
    }
    answerWith(res, answer);
    return httplib::Server::HandlerResponse::Handled;
}

// The last number is the size of the response's body, not of the request's.
void logRequest(const httplib::Request& req, const httplib::Response& res) {
    // The path alone: the query holds the name, the body the replay.
    std::fprintf(stderr, "%s %s %s %d %zu\n", req.remote_addr.c_str(), req.method.c_str(),
                 req.path.c_str(), res.status, res.body.size());
}

}  // namespace

void addWorldRoutes(httplib::Server& server, WorldServices& world) {
    // cpp-httplib sends HEAD through the Get handlers too, so a HEAD here also draws the day.
    server.Get("/v1/daily", [&world](const httplib::Request&, httplib::Response& res) {
        answerWith(res, daily(world));
    });
    server.Post("/v1/scores", [&world](const httplib::Request& req, httplib::Response& res,
                                       const httplib::ContentReader& content) {
        // Read here, so that a body of chunks stops at the limit too: the
        // library bounds only a body that announces its length.
        std::string body;
        bool tooLarge = false;
        const bool whole = content([&](const char* data, size_t size) {
            // Tested before appending, so body never grows past maxBytes. With a limit of 1000 and
            // 900 bytes held, a piece of 200 is dropped and the false returned below ends the
            // reading; a piece of 100 still fits.
            tooLarge = body.size() + size > world.maxBytes;
            if (!tooLarge) body.append(data, size);
            return !tooLarge;
        });
        // A length announced over the limit is refused unread. From 0.18 on,
        // the library itself stops a body of chunks at its payload limit,
        // the same as ours, and says so in the status.
        tooLarge = tooLarge || res.status == 413 || announcedLength(req) > world.maxBytes;
        if (!whole || tooLarge) {
            // Stopping at the limit also makes whole false, so the size has to be asked first to
            // tell a body too large from one that broke off.
            if (!tooLarge) {
                answerWith(res, refusal(400, "bad-request", "The body did not arrive whole."));
                // Bytes of the body may still be on their way; on a kept connection they would be
                // read as the next request.
                res.set_header("Connection", "close");
                return;
            }
            answerWith(res, refusal(413, "too-large", "The replay is larger than this server takes."));
            res.set_header("Connection", "close");
            // A body of chunks has no end the library would skip to.
            if (req.has_header("Transfer-Encoding")) stopReading(req.remote_addr, req.remote_port);
            return;
        }
        // Reached only by a body that came whole and within the limit; the others have returned
        // above without asking the rate.
        if (!world.rate.allow(req.remote_addr)) {
            answerWith(res, refusal(429, "too-many",
                                    "This address has sent more than the server takes; try later."));
            return;
        }
        const std::string name = req.get_param_value("name");
        // Without a name parameter the desk gets null, not an empty name.
        answerWith(res, world.desk.submit(body, req.has_param("name") ? &name : nullptr));
    });
    server.Get("/v1/scores", [&world](const httplib::Request& req, httplib::Response& res) {
        answerWith(res, scores(req, world));
    });
    server.Get("/v1/replays/(.*)", [&world](const httplib::Request& req, httplib::Response& res) {
        std::string bytes;
        const std::string id = req.matches[1];
        // The pattern captures anything after the slash, nothing at all included, so the ID's form
        // is checked before the store is asked.
        if (!isReplayId(id) || !world.store.replayBytes(id, bytes)) {
            answerWith(res, refusal(404, "not-found", "There is no replay of that ID."));
            return;
        }
        res.set_content(bytes, "application/octet-stream");
    });
    server.Get("/", [&world](const httplib::Request& req, httplib::Response& res) {
        // The page needs no script and allows none: a name that slipped
        // past every check still could not run.
        res.set_header("Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; "
                       "form-action 'none'");
        res.set_content(page(req, world), "text/html; charset=utf-8");
    });
    // No other path takes a body: refused before a byte of it is read.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        // Chunks count as a body whatever their size; a Content-Length counts unless its text is
        // exactly "0".
        const bool hasBody = req.has_header("Transfer-Encoding") ||
                             (req.has_header("Content-Length") &&
                              req.get_header_value("Content-Length") != "0");
        // Unhandled lets the request go on to its route. A submission is let through because its
        // route reads and bounds the body itself.
        if (!hasBody || (req.method == "POST" && req.path == "/v1/scores")) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        answerWith(res, refusal(400, "bad-request", "Only a submission has a body."));
        res.set_header("Connection", "close");
        if (req.has_header("Transfer-Encoding")) stopReading(req.remote_addr, req.remote_port);
        return httplib::Server::HandlerResponse::Handled;
    });
    // Naming the type picks the overload whose handler reports whether it dealt with the response.
    server.set_error_handler(httplib::Server::HandlerWithResponse(fillRefusal));
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr failure) {
            // Stays "unknown" when what was thrown is not a std::exception.
            std::string why = "unknown";
            try {
                // Rethrowing is how the text is got out of an exception_ptr. It goes to stderr
                // alone; the client sees a fixed sentence.
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                why = e.what();
            } catch (...) {
            }
            std::fprintf(stderr, "cubewell-server: %s\n", why.c_str());
            answerWith(res, refusal(500, "server-error", "The server could not do this; try later."));
        });
    server.set_logger(logRequest);
}
