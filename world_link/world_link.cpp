// The world table's background thread: the fetches the screens ask for and
// the outbox's sends run side by side on one HttpClient, the outbox oldest
// entry first, one entry at a time. The thread holds the shared state through
// its own reference, so a stop() that cannot wait for it leaves it to end on
// its own without touching anything freed.
#include "world_link/world_link.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "files/outbox.h"
#include "files/sent_replays.h"
#include "files/world_server_file.h"
#include "platform/atomic_file.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "world_link/send_policy.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t TableKinds = 2;
// A world table asks for this many entries: enough that the player's own
// entries are found below the top rows.
constexpr int TableLimit = 100;
// The longest the thread sleeps with nothing to do; every ask wakes it sooner.
constexpr long IdleWaitMs = 60000;

size_t indexOf(WorldTableKind kind) { return kind == WorldTableKind::Daily ? 0 : 1; }

// Why a fetch gave nothing, for the log.
std::string failure(const HttpResult& result) {
    if (result.outcome != HttpOutcome::Answered) {
        return std::string(httpOutcomeName(result.outcome)) + " (" + result.error + ")";
    }
    if (result.status == 200) return "the answer is not the server's (200, unreadable)";
    const WorldRefusal refusal = parseWorldRefusal(result.status, result.body);
    return "refused (" + std::to_string(result.status) + " " + refusal.keyword + "): " + refusal.sentence;
}

// What the screen shows of one thing it waits for, and the number of the
// last ask for it: only that ask's answer is shown.
struct FetchSlot {
    WorldState state = WorldState::Off;
    uint64_t asked = 0;
};

// When the outbox is sent next: at once, at a time, or when a game comes.
struct SendSchedule {
    bool now = true;  // at start: what the last run left is sent
    Clock::time_point next = Clock::time_point::max();
    long lastWaitMs = 0;  // the wait before this try; 0 after a round that emptied it
};

// One pass over the outbox, the thread's own.
struct SendRound {
    bool active = false;
    std::vector<std::string> files;
    size_t next = 0;
    bool goesOn = true;     // no answer yet that stops the round
    bool leftOver = false;  // an entry stays, to be tried again
    HttpRequestId request = 0;  // the entry in flight, if any
    std::string file, name;     // its file and its player's name
};

}  // namespace

struct WorldLink::Shared {
    explicit Shared(std::string folder) : outbox(std::move(folder)) {}

    mutable std::mutex mutex;
    std::condition_variable ending;

    // Set once by start(), read by both sides.
    std::string baseUrl;
    std::string sentPath;
    WorldTiming timing;
    SendPolicy policy;
    Outbox outbox;
    std::unique_ptr<HttpClient> client;  // made with the thread: none, no socket
    Log* log = nullptr;
    std::mutex logMutex;  // the log is written outside the state's mutex
    bool logging = true;  // under logMutex

    // Asked for by the callers, taken by the thread.
    bool stopping = false;
    bool ended = false;
    std::vector<LinkRequest> queue;
    SendSchedule schedule;

    // What came back.
    FetchSlot dailySlot;
    WorldPit daily;
    FetchSlot tableSlot[TableKinds];
    WorldTable table[TableKinds];
    FetchSlot replaySlot;
    std::string replayProblem;
    std::vector<uint8_t> replay;
    SentReplays sent;
    size_t waiting = 0;
    size_t stored = 0;

    // The thread's own: the fetches in flight, the outbox's round, and the
    // entries that can neither be read nor removed.
    std::map<HttpRequestId, LinkRequest> fetching;
    SendRound round;
    std::set<std::string> skipped;

    void say(const char* format, ...) __attribute__((format(printf, 2, 3)));
    HttpLimits limits(long totalMs, size_t maxBytes) const {
        HttpLimits l;
        l.connectTimeoutMs = timing.connectTimeoutMs;
        l.totalTimeoutMs = totalMs;
        l.maxBodyBytes = maxBytes;
        return l;
    }
    void ask(const LinkRequest& request);  // from the callers

    void run();
    bool takeAsked();
    void newEntry(const std::string& file);
    void beginFetch(const LinkRequest& request);
    std::string tableUrl(const TableFetch& fetch) const;
    void finished(const HttpEnded& ended);
    void finishDaily(const DailyFetch& fetch, const HttpResult& result);
    void finishTable(const TableFetch& fetch, const HttpResult& result);
    void finishReplay(const ReplayFetch& fetch, const HttpResult& result);
    long waitMs() const;
    void moveOutboxOn();
    bool sendDue();
    void beginEntry(const std::string& file);
    void finishEntry(const HttpResult& result);
    void entryStored(const WorldAccepted& accepted);
    void endRound();
    void gotAnswerFromServer();
};

void WorldLink::Shared::say(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(logMutex);
    if (logging && log != nullptr) logWriteFlush(*log, "World table: %s\n", line);
}

void WorldLink::Shared::ask(const LinkRequest& request) {
    {
        std::lock_guard<std::mutex> hold(mutex);
        // A later ask for the same thing replaces one not yet taken: the
        // queue holds at most one of each.
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [&](const LinkRequest& queued) { return sameWorldSlot(queued, request); }),
                    queue.end());
        queue.push_back(request);
    }
    client->wake();
}

void WorldLink::Shared::run() {
    while (takeAsked()) {
        moveOutboxOn();
        for (const HttpEnded& ended : client->run(waitMs())) finished(ended);
    }
    std::lock_guard<std::mutex> hold(mutex);
    ended = true;
    ending.notify_all();
}

// Begins what the callers asked for since the last look; false when stopping.
bool WorldLink::Shared::takeAsked() {
    std::vector<LinkRequest> asked;
    {
        std::lock_guard<std::mutex> hold(mutex);
        if (stopping) return false;
        asked.swap(queue);
    }
    for (const LinkRequest& request : asked) {
        if (const OutboxSend* send = std::get_if<OutboxSend>(&request)) newEntry(send->file);
        else beginFetch(request);
    }
    return true;
}

// A new game is sent at once, and the waits start again from the first;
// unless the round under way, or the last one, has tried it already.
void WorldLink::Shared::newEntry(const std::string& file) {
    if (std::find(round.files.begin(), round.files.end(), file) != round.files.end()) return;
    std::lock_guard<std::mutex> hold(mutex);
    schedule.now = true;
    schedule.lastWaitMs = 0;
}

void WorldLink::Shared::beginFetch(const LinkRequest& request) {
    // The answer to an earlier ask for the same thing would not be shown.
    for (auto it = fetching.begin(); it != fetching.end();) {
        if (sameWorldSlot(it->second, request)) {
            client->drop(it->first);
            it = fetching.erase(it);
        } else {
            ++it;
        }
    }
    HttpRequest http;
    http.limits = limits(timing.fetchTimeoutMs, MaxWorldReplyBytes);
    if (std::holds_alternative<DailyFetch>(request)) {
        http.url = baseUrl + "/v1/daily";
    } else if (const TableFetch* table = std::get_if<TableFetch>(&request)) {
        http.url = tableUrl(*table);
    } else if (const ReplayFetch* replay = std::get_if<ReplayFetch>(&request)) {
        http.url = baseUrl + "/v1/replays/" + replay->id;
        http.limits.maxBodyBytes = MaxOutboxReplayBytes;
    }
    fetching[client->begin(http)] = request;
}

std::string WorldLink::Shared::tableUrl(const TableFetch& fetch) const {
    std::string url = baseUrl + "/v1/scores?limit=" + std::to_string(TableLimit);
    if (fetch.kind == WorldTableKind::Setup) {
        const WorldSetup& setup = fetch.setup;
        url += "&width=" + std::to_string(setup.width) + "&height=" + std::to_string(setup.height) +
               "&depth=" + std::to_string(setup.depth) + "&level=" + std::to_string(setup.level) +
               "&set=" + urlEncode(worldSetName(setup.blockSet));
    }
    return url;
}

void WorldLink::Shared::finished(const HttpEnded& ended) {
    if (ended.id == round.request) {
        finishEntry(ended.result);
        return;
    }
    const auto found = fetching.find(ended.id);
    if (found == fetching.end()) return;
    const LinkRequest request = found->second;
    fetching.erase(found);
    if (ended.result.outcome == HttpOutcome::Cancelled) return;  // stopping
    if (const DailyFetch* daily = std::get_if<DailyFetch>(&request)) finishDaily(*daily, ended.result);
    else if (const TableFetch* table = std::get_if<TableFetch>(&request)) finishTable(*table, ended.result);
    else if (const ReplayFetch* replay = std::get_if<ReplayFetch>(&request)) finishReplay(*replay, ended.result);
}

void WorldLink::Shared::gotAnswerFromServer() {
    // The server is back: what waits for its next try goes now.
    std::lock_guard<std::mutex> hold(mutex);
    if (waiting > 0 && schedule.next != Clock::time_point::max()) {
        schedule.now = true;
        schedule.lastWaitMs = 0;
    }
}

void WorldLink::Shared::finishDaily(const DailyFetch& fetch, const HttpResult& result) {
    std::optional<WorldPit> pit;
    if (result.outcome == HttpOutcome::Answered && result.status == 200) {
        pit = parseWorldPit(result.body);
        gotAnswerFromServer();
    }
    if (!pit) say("the pit of the day: %s", failure(result).c_str());
    std::lock_guard<std::mutex> hold(mutex);
    if (fetch.asked != dailySlot.asked) return;  // asked again meanwhile: that answer counts
    dailySlot.state = pit ? WorldState::Ready : WorldState::Offline;
    if (pit) daily = *pit;
}

void WorldLink::Shared::finishTable(const TableFetch& fetch, const HttpResult& result) {
    const size_t index = indexOf(fetch.kind);
    std::optional<WorldTable> got;
    if (result.outcome == HttpOutcome::Answered && result.status == 200) {
        got = parseWorldTable(result.body);
        gotAnswerFromServer();
    } else if (result.outcome == HttpOutcome::Answered && result.status == 404 &&
               fetch.kind == WorldTableKind::Daily &&
               parseWorldRefusal(404, result.body).keyword == "no-such-day") {
        // Nobody has asked for today's pit yet: today's table is empty.
        got = WorldTable{};
        got->daily = true;
        gotAnswerFromServer();
    }
    if (!got) say("a table: %s", failure(result).c_str());
    std::lock_guard<std::mutex> hold(mutex);
    if (fetch.asked != tableSlot[index].asked) return;  // another setup was asked for meanwhile
    tableSlot[index].state = got ? WorldState::Ready : WorldState::Offline;
    if (got) table[index] = *got;
}

void WorldLink::Shared::finishReplay(const ReplayFetch& fetch, const HttpResult& result) {
    std::string problem;
    if (result.outcome == HttpOutcome::TooLarge) {
        problem = "The replay is larger than the world table keeps.";
    } else if (result.outcome != HttpOutcome::Answered) {
        problem = "The world server cannot be reached.";
    } else if (result.status == 404) {
        problem = "The world server has no such replay.";
    } else if (result.status != 200) {
        problem = "The world server refused the replay (" + std::to_string(result.status) + ").";
    } else if (result.body.empty()) {
        problem = "The world server sent an empty replay.";
    }
    // A replay or its absence is the server's answer; a refusal for being
    // busy, failing or asked too often is no sign it is back.
    if (result.outcome == HttpOutcome::Answered && (result.status == 200 || result.status == 404)) {
        gotAnswerFromServer();
    }
    if (!problem.empty()) say("replay %.12s: %s", fetch.id.c_str(), problem.c_str());
    std::lock_guard<std::mutex> hold(mutex);
    if (fetch.asked != replaySlot.asked) return;
    replayProblem = problem;
    replaySlot.state = problem.empty() ? WorldState::Ready : WorldState::Offline;
    if (problem.empty()) replay.assign(result.body.begin(), result.body.end());
}

// How long the thread may sleep: until the outbox's next try, when it waits
// for one; a request's end, an ask or a stop wakes it sooner.
long WorldLink::Shared::waitMs() const {
    std::lock_guard<std::mutex> hold(mutex);
    if (round.request != 0) return IdleWaitMs;
    if (schedule.now) return 0;
    if (schedule.next == Clock::time_point::max()) return IdleWaitMs;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(schedule.next - Clock::now()).count();
    return std::max<long>(0, std::min<long>(left, IdleWaitMs));
}

// Starts a round when one is due, and the round's next entry when none is
// in flight; ends the round when nothing is left to send in it.
void WorldLink::Shared::moveOutboxOn() {
    if (round.request != 0) return;
    if (!round.active) {
        if (!sendDue()) return;
        round = SendRound{};
        round.active = true;
        round.files = outbox.pending();
    }
    while (round.request == 0) {
        if (!round.goesOn || round.next == round.files.size()) {
            endRound();
            return;
        }
        const std::string& file = round.files[round.next++];
        if (skipped.count(file) == 0) beginEntry(file);
    }
}

bool WorldLink::Shared::sendDue() {
    std::lock_guard<std::mutex> hold(mutex);
    if (!schedule.now && Clock::now() < schedule.next) return false;
    schedule.now = false;
    schedule.next = Clock::time_point::max();
    return true;
}

void WorldLink::Shared::beginEntry(const std::string& file) {
    OutboxEntry entry;
    std::string why;
    const OutboxRead read = outbox.read(file, entry, why);
    if (read == OutboxRead::Missing) return;
    if (read == OutboxRead::Damaged) {
        // It can never be sent: it goes, and says so, rather than be tried for ever.
        const bool removed = outbox.remove(file);
        say("outbox entry %s is damaged (%s)%s", file.c_str(), why.c_str(),
            removed ? "; removed" : "; left alone");
        if (!removed) skipped.insert(file);
        return;
    }
    HttpRequest http;
    http.url = baseUrl + "/v1/scores?name=" + urlEncode(entry.name);
    http.post = true;
    http.body = entry.replay;
    http.limits = limits(timing.sendTimeoutMs, MaxWorldReplyBytes);
    round.file = file;
    round.name = entry.name;
    round.request = client->begin(http);
}

void WorldLink::Shared::finishEntry(const HttpResult& result) {
    round.request = 0;
    const SendStep step = judgeSend(result);
    round.goesOn = step.roundGoesOn;
    const std::string& name = round.name;
    const SubmissionAnswer& answer = step.answer;
    switch (step.fate) {
    case EntryFate::Stored: entryStored(answer.accepted); break;
    case EntryFate::RefusedForGood:
        outbox.remove(round.file);
        say("%s's game refused for good (%d %s): %s", name.c_str(), answer.refusal.status,
            answer.refusal.keyword.c_str(), answer.refusal.sentence.c_str());
        break;
    case EntryFate::Kept:
        round.leftOver = true;
        if (result.outcome == HttpOutcome::Answered) {
            say("%s's game not stored (%d %s): %s; tried again later", name.c_str(),
                answer.refusal.status, answer.refusal.keyword.c_str(), answer.refusal.sentence.c_str());
        } else if (result.outcome != HttpOutcome::Cancelled) {
            say("sending %s's game: %s (%s); tried again later", name.c_str(),
                httpOutcomeName(result.outcome), result.error.c_str());
        }
        break;
    }
}

void WorldLink::Shared::entryStored(const WorldAccepted& accepted) {
    // The mark first: a kill between the two sends the entry again, and
    // the server's duplicate answer makes that harmless.
    std::string marks;
    {
        std::lock_guard<std::mutex> hold(mutex);
        sent.insert(accepted.replay);
        marks = sent.fileText();
        ++stored;
    }
    const bool kept = writeFileAtomically(sentPath, marks) == AtomicWriteDone;
    outbox.remove(round.file);
    say("%s's game of %lld stored, place %d in the %s table%s", round.name.c_str(),
        static_cast<long long>(accepted.score), accepted.place, accepted.daily ? "day's" : "setup's",
        kept ? "" : " (the mark could not be saved)");
}

void WorldLink::Shared::endRound() {
    round.active = false;
    const size_t left = outbox.pending().size();
    std::lock_guard<std::mutex> hold(mutex);
    waiting = left;
    if (schedule.now || stopping) return;
    if (round.leftOver && left > 0) {
        schedule.lastWaitMs = policy.waitAfter(schedule.lastWaitMs);
        schedule.next = Clock::now() + std::chrono::milliseconds(schedule.lastWaitMs);
    } else {
        schedule.lastWaitMs = 0;
    }
}

WorldLink::WorldLink() = default;

WorldLink::~WorldLink() { stop(); }

void WorldLink::setTiming(const WorldTiming& timing) { timing_ = timing; }

void WorldLink::start(const char* dataDir, Log& log) {
    stop();
    const std::string dir = dataDir != nullptr ? dataDir : "data";
    const std::string settingPath = dir + "/world.txt";
    const WorldServerSetting setting = readWorldServer(settingPath.c_str());
    if (!setting.set) {
        shared_.reset();
        return;
    }
    shared_ = std::make_shared<Shared>(dir + "/outbox");
    Shared& s = *shared_;
    s.timing = timing_;
    s.policy = SendPolicy{timing_.firstRetryMs, timing_.longestRetryMs};
    s.log = &log;
    s.sentPath = dir + "/world_sent.txt";
    s.sent.load(s.sentPath.c_str());
    s.outbox.removeAbandoned();
    s.waiting = s.outbox.pending().size();
    s.dailySlot.state = s.tableSlot[0].state = s.tableSlot[1].state = s.replaySlot.state = WorldState::Offline;
    if (!setting.problem.empty()) {
        // Games still go into the outbox, for when the file is put right.
        logWriteFlush(log, "World table: %s: %s; playing offline\n", settingPath.c_str(),
                      setting.problem.c_str());
        return;
    }
    s.baseUrl = setting.baseUrl;
    logWriteFlush(log, "World table: %s, %zu games in the outbox\n", s.baseUrl.c_str(), s.waiting);
    s.client = std::make_unique<HttpClient>();
    std::shared_ptr<Shared> own = shared_;
    worker_ = std::thread([own] { own->run(); });
}

void WorldLink::stop() {
    if (!worker_.joinable()) return;
    Shared& s = *shared_;
    std::unique_lock<std::mutex> hold(s.mutex);
    s.stopping = true;
    s.client->cancel();
    const bool ended = s.ending.wait_for(hold, std::chrono::milliseconds(timing_.stopWaitMs),
                                       [&s] { return s.ended; });
    hold.unlock();
    if (!ended) {
        // The log may be gone before the thread ends.
        std::lock_guard<std::mutex> quiet(s.logMutex);
        s.logging = false;
    }
    if (ended) worker_.join();
    else worker_.detach();
}

bool WorldLink::enabled() const { return shared_ != nullptr; }

void WorldLink::fetchDaily() {
    if (!shared_ || !worker_.joinable()) return;
    Shared& s = *shared_;
    DailyFetch fetch;
    {
        std::lock_guard<std::mutex> hold(s.mutex);
        fetch.asked = ++s.dailySlot.asked;
        s.dailySlot.state = WorldState::Loading;
    }
    s.ask(fetch);
}

WorldState WorldLink::dailyState() const {
    if (!shared_) return WorldState::Off;
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->dailySlot.state;
}

WorldPit WorldLink::daily() const {
    if (!shared_) return WorldPit{};
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->daily;
}

void WorldLink::submit(const std::string& name, const std::vector<uint8_t>& replayBytes) {
    if (!shared_) return;
    Shared& s = *shared_;
    std::string file;
    const OutboxAdd added = s.outbox.add(name, std::string(replayBytes.begin(), replayBytes.end()), &file);
    switch (added) {
    case OutboxAdd::Added: break;
    case OutboxAdd::Full:
        s.say("the outbox holds %zu games already; %s's game is not sent", MaxOutboxEntries,
              name.c_str());
        return;
    case OutboxAdd::TooLarge: s.say("%s's replay is too large to send", name.c_str()); return;
    case OutboxAdd::BadName: s.say("a game without a name the table takes is not sent"); return;
    case OutboxAdd::WriteFailed:
        s.say("%s's game could not be put in %s", name.c_str(), s.outbox.folder().c_str());
        return;
    }
    {
        std::lock_guard<std::mutex> hold(s.mutex);
        ++s.waiting;
    }
    if (s.client) s.ask(OutboxSend{file});
}

void WorldLink::fetchTable(WorldTableKind kind, const WorldSetup& setup) {
    if (!shared_ || !worker_.joinable()) return;
    Shared& s = *shared_;
    TableFetch fetch{kind, setup, 0};
    {
        std::lock_guard<std::mutex> hold(s.mutex);
        FetchSlot& slot = s.tableSlot[indexOf(kind)];
        fetch.asked = ++slot.asked;
        slot.state = WorldState::Loading;
    }
    s.ask(fetch);
}

WorldState WorldLink::tableState(WorldTableKind kind) const {
    if (!shared_) return WorldState::Off;
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->tableSlot[indexOf(kind)].state;
}

WorldTable WorldLink::table(WorldTableKind kind) const {
    if (!shared_) return WorldTable{};
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->table[indexOf(kind)];
}

bool WorldLink::isMine(const std::string& replayId) const {
    if (!shared_) return false;
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->sent.contains(replayId);
}

void WorldLink::fetchReplay(const std::string& replayId) {
    if (!shared_) return;
    Shared& s = *shared_;
    ReplayFetch fetch{replayId, 0};
    {
        std::lock_guard<std::mutex> hold(s.mutex);
        fetch.asked = ++s.replaySlot.asked;
        s.replay.clear();
        if (!isWorldReplayId(replayId) || !worker_.joinable()) {
            s.replaySlot.state = WorldState::Offline;
            s.replayProblem = worker_.joinable() ? "That is no replay of the world table."
                                                 : "The world server cannot be reached.";
            return;
        }
        s.replayProblem.clear();
        s.replaySlot.state = WorldState::Loading;
    }
    s.ask(fetch);
}

WorldState WorldLink::replayState() const {
    if (!shared_) return WorldState::Off;
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->replaySlot.state;
}

std::string WorldLink::replayProblem() const {
    if (!shared_) return "";
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->replayProblem;
}

std::vector<uint8_t> WorldLink::replayBytes() const {
    if (!shared_) return {};
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->replay;
}

size_t WorldLink::outboxWaiting() const {
    if (!shared_) return 0;
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->waiting;
}

size_t WorldLink::storedSinceStart() const {
    if (!shared_) return 0;
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->stored;
}
