// The world table's background thread: fetches asked for by the screens come
// first, then the outbox is sent, oldest entry first. The thread holds the
// shared state through its own reference, so a stop() that cannot wait for
// a request stuck in the system (a name look-up, say) leaves it to end on
// its own without touching anything freed.
#include "app/world_link.h"

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

#include "files/outbox.h"
#include "files/sent_replays.h"
#include "files/world_server_file.h"
#include "platform/atomic_file.h"
#include "platform/http_client.h"
#include "platform/log.h"

using Clock = std::chrono::steady_clock;

namespace {

// Each per-table array in Shared has one slot per kind, picked by indexOf(): 0 for the day's
// table, 1 for a setup's. run() counts on there being two, since its request numbers 1 and 2 are
// these slots plus one.
constexpr size_t TableKinds = 2;
// A world table asks for this many entries: enough that the player's own
// entries are found below the top rows.
constexpr int TableLimit = 100;

size_t indexOf(WorldTableKind kind) { return kind == WorldTableKind::Daily ? 0 : 1; }

// Why a fetch gave nothing, for the log.
std::string failure(const HttpResult& result) {
    if (result.outcome != HttpOutcome::Answered) {
        return std::string(httpOutcomeName(result.outcome)) + " (" + result.error + ")";
    }
    // Callers come here only when they have no parsed result, so a 200 can only mean a body the
    // parser turned down. Any other status gives a line such as "refused (404 no-such-day): "
    // followed by the server's sentence.
    if (result.status == 200) return "the answer is not the server's (200, unreadable)";
    const WorldRefusal refusal = parseWorldRefusal(result.status, result.body);
    return "refused (" + std::to_string(result.status) + " " + refusal.keyword + "): " + refusal.sentence;
}

}  // namespace

// All that the callers and the thread have in common. The mutex guards the requests and the
// results, and it is let go before any HTTP request, file access or log line, so a screen asking
// for a state does not wait for those. The address, paths, timing, client and log pointer are set
// by start() before the thread exists and not changed afterwards, which is why they are read
// without the mutex.
struct WorldLink::Shared {
    explicit Shared(std::string folder) : outbox(std::move(folder)) {}

    mutable std::mutex mutex;
    std::condition_variable wake;

    // Set once by start(), read by both sides.
    std::string baseUrl;
    std::string sentPath;
    WorldTiming timing;
    Outbox outbox;
    std::unique_ptr<HttpClient> client;  // made with the thread: none, no socket
    Log* log = nullptr;
    std::mutex logMutex;  // the log is written outside the state's mutex
    bool logging = true;  // under logMutex

    // Asked for by the callers, taken by the thread.
    bool stopping = false;
    bool ended = false;
    bool dailyWanted = false;
    bool tableWanted[TableKinds] = {};
    WorldSetup setupWanted[TableKinds] = {};
    // Numbers the requests for each table. The thread copies the number when it takes a request
    // and compares it when the answer is in. If setup A was asked for as 1 and setup B as 2 while
    // A was under way, A's answer finds 2 and is dropped.
    uint64_t tableAsked[TableKinds] = {};
    bool replayWanted = false;
    std::string replayId;
    uint64_t replayAsked = 0;
    bool sendNow = true;  // at start: what the last run left is sent
    // The largest time point means that no retry is planned.
    Clock::time_point nextSend = Clock::time_point::max();
    // The last wait used between rounds; 0 means the next one starts again from the first retry
    // time.
    long retryMs = 0;

    // What came back.
    WorldState dailyState = WorldState::Off;
    WorldPit daily;
    WorldState tableState[TableKinds] = {WorldState::Off, WorldState::Off};
    WorldTable table[TableKinds];
    WorldState replayState = WorldState::Off;
    std::string replayProblem;
    std::vector<uint8_t> replay;
    SentReplays sent;
    size_t waiting = 0;
    size_t stored = 0;

    // The thread's own: entries that can neither be read nor removed.
    std::set<std::string> skipped;

    // The format attribute counts the hidden this as argument 1, so the format string is 2 and its
    // values start at 3.
    void say(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Reads the request flags, so the caller must hold the mutex.
    bool fetchWanted() const { return dailyWanted || tableWanted[0] || tableWanted[1] || replayWanted; }
    HttpLimits limits(long totalMs, size_t maxBytes) const {
        HttpLimits l;
        l.connectTimeoutMs = timing.connectTimeoutMs;
        l.totalTimeoutMs = totalMs;
        l.maxBodyBytes = maxBytes;
        return l;
    }

    void run();
    void fetchDaily();
    void fetchTable(size_t index);
    void fetchReplay();
    void sendRound();
    // One entry; false when the round ends: the server could not be reached,
    // or asked to be tried later.
    bool sendEntry(const std::string& file, bool& leftOver);
    void gotAnswerFromServer();
};

// Builds the line in a fixed buffer, so a long name or server sentence is cut at 255 characters.
// logMutex stays held through the write: when stop() turns logging off it first waits for a line
// being written, and no later line touches the log.
void WorldLink::Shared::say(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(logMutex);
    if (logging && log != nullptr) logWriteFlush(*log, "World table: %s\n", line);
}

// The thread's loop. It holds the mutex while it chooses what to do and releases it for the work
// itself. After each piece of work it starts again from the top, so a stop or a new fetch is
// noticed before the next round of sending.
void WorldLink::Shared::run() {
    std::unique_lock<std::mutex> hold(mutex);
    while (!stopping) {
        if (fetchWanted()) {
            // One at a time, the screens' in a fixed order.
            const int which = dailyWanted ? 0 : tableWanted[0] ? 1 : tableWanted[1] ? 2 : 3;
            // The fetch functions lock the mutex themselves, and it is not recursive, so it has to
            // be released here. It also lets the screens read their states while the request runs.
            hold.unlock();
            if (which == 0) fetchDaily();
            else if (which == 3) fetchReplay();
            else fetchTable(static_cast<size_t>(which - 1));
            hold.lock();
            continue;
        }
        if (sendNow || Clock::now() >= nextSend) {
            // Both triggers are cleared before the round starts. A submit() during the round sets
            // sendNow again, and that must survive to cause another round.
            sendNow = false;
            nextSend = Clock::time_point::max();
            hold.unlock();
            sendRound();
            hold.lock();
            continue;
        }
        // Neither wait needs a predicate: after any wake-up, even a spurious one, the loop tests
        // every condition again under the mutex.
        if (nextSend == Clock::time_point::max()) wake.wait(hold);
        else wake.wait_until(hold, nextSend);
    }
    // Set while the mutex is held, so stop() can see it only once this function has let go of the
    // mutex for the last time.
    ended = true;
    wake.notify_all();
}

// Cuts a planned retry wait short after a fetch got through. It takes the mutex itself, so it must
// be called without it.
void WorldLink::Shared::gotAnswerFromServer() {
    // The server is back: what waits for its next try goes now.
    std::lock_guard<std::mutex> hold(mutex);
    // Only a planned retry is brought forward. With nothing waiting, or no retry planned, an extra
    // round would achieve nothing.
    if (waiting > 0 && nextSend != Clock::time_point::max()) {
        sendNow = true;
        retryMs = 0;
    }
}

void WorldLink::Shared::fetchDaily() {
    {
        std::lock_guard<std::mutex> hold(mutex);
        // Cleared before the request, not after it: a caller asking again meanwhile sets the flag
        // anew, and clearing it later would lose that request.
        dailyWanted = false;
    }
    const HttpResult result =
        client->get(baseUrl + "/v1/daily", limits(timing.fetchTimeoutMs, MaxWorldReplyBytes));
    std::optional<WorldPit> pit;
    if (result.outcome == HttpOutcome::Answered && result.status == 200) {
        pit = parseWorldPit(result.body);
        gotAnswerFromServer();
    }
    if (!pit) say("the pit of the day: %s", failure(result).c_str());
    std::lock_guard<std::mutex> hold(mutex);
    // Returning here leaves the state at Loading, as the newer request set it, and run() fetches
    // again straight away.
    if (dailyWanted) return;  // asked again meanwhile: that answer counts
    dailyState = pit ? WorldState::Ready : WorldState::Offline;
    if (pit) daily = *pit;
}

// Fetches one table into its slot. The setup and the request's number are copied together under
// the mutex, so the address and the later check belong to the same request.
void WorldLink::Shared::fetchTable(size_t index) {
    WorldSetup setup{};
    uint64_t asked = 0;
    {
        std::lock_guard<std::mutex> hold(mutex);
        tableWanted[index] = false;
        setup = setupWanted[index];
        asked = tableAsked[index];
    }
    std::string url = baseUrl + "/v1/scores?limit=" + std::to_string(TableLimit);
    // Only a setup's table names its setup. The request for the day's table carries just the
    // limit.
    if (index == indexOf(WorldTableKind::Setup)) {
        url += "&width=" + std::to_string(setup.width) + "&height=" + std::to_string(setup.height) +
               "&depth=" + std::to_string(setup.depth) + "&level=" + std::to_string(setup.level) +
               "&set=" + urlEncode(worldSetName(setup.blockSet));
    }
    const HttpResult result = client->get(url, limits(timing.fetchTimeoutMs, MaxWorldReplyBytes));
    std::optional<WorldTable> table;
    if (result.outcome == HttpOutcome::Answered && result.status == 200) {
        table = parseWorldTable(result.body);
        gotAnswerFromServer();
    } else if (result.outcome == HttpOutcome::Answered && result.status == 404 && index == 0 &&
               parseWorldRefusal(404, result.body).keyword == "no-such-day") {
        // Nobody has asked for today's pit yet: today's table is empty.
        table = WorldTable{};
        // No reply was parsed to fill this in, so the empty table is marked as the day's by hand.
        // It ends up Ready with no rows, not Offline.
        table->daily = true;
        gotAnswerFromServer();
    }
    if (!table) say("a table: %s", failure(result).c_str());
    std::lock_guard<std::mutex> hold(mutex);
    if (asked != tableAsked[index]) return;  // another setup was asked for meanwhile
    // A failed fetch changes only the state and keeps the older rows in the slot, so a reader must
    // look at the state before it uses the table.
    tableState[index] = table ? WorldState::Ready : WorldState::Offline;
    // The local variable hides the member of the same name, hence this->.
    if (table) this->table[index] = *table;
}

// Fetches one replay and turns each way it can fail into a sentence for the player. An empty
// sentence means success, and the state below is derived from that.
void WorldLink::Shared::fetchReplay() {
    std::string id;
    uint64_t asked = 0;
    {
        std::lock_guard<std::mutex> hold(mutex);
        replayWanted = false;
        id = replayId;
        asked = replayAsked;
    }
    // The id goes into the path without escaping. That relies on WorldLink::fetchReplay(), which
    // passes on only ids that isWorldReplayId() accepts.
    const HttpResult result =
        client->get(baseUrl + "/v1/replays/" + id, limits(timing.fetchTimeoutMs, MaxOutboxReplayBytes));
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
    if (!problem.empty()) say("replay %.12s: %s", id.c_str(), problem.c_str());
    std::lock_guard<std::mutex> hold(mutex);
    // A later request has raised the number, so this answer must not overwrite its state or its
    // bytes.
    if (asked != replayAsked) return;
    replayProblem = problem;
    replayState = problem.empty() ? WorldState::Ready : WorldState::Offline;
    if (problem.empty()) replay.assign(result.body.begin(), result.body.end());
}

// Goes once through the files that were in the outbox at the start, then decides whether a retry
// is needed. A file added meanwhile is left to the next round, which submit() asks for through
// sendNow.
void WorldLink::Shared::sendRound() {
    const std::vector<std::string> files = outbox.pending();
    bool leftOver = false, reached = true;
    size_t index = 0;
    for (; index < files.size() && reached; ++index) {
        {
            std::lock_guard<std::mutex> hold(mutex);
            if (stopping) return;
            // The screens wait for their fetches; the outbox can wait for them.
            if (fetchWanted()) {
                // The rest of the round is put off, not dropped: run() does the fetch first, finds
                // sendNow set and begins a new round from the oldest file.
                sendNow = true;
                break;
            }
        }
        // A skipped file does not set leftOver, so it plans no retry by itself. With three files,
        // one skipped and two sent, one is left and the thread still sleeps until it is woken.
        if (skipped.count(files[index]) != 0) continue;
        reached = sendEntry(files[index], leftOver);
    }
    leftOver = leftOver || !reached;
    // The count comes from the folder, so it includes the skipped files and games added during the
    // round.
    const size_t left = outbox.pending().size();
    std::lock_guard<std::mutex> hold(mutex);
    waiting = left;
    // Another round is already due, or the thread is ending, so a retry time would have no use.
    if (sendNow || stopping) return;
    if (leftOver && left > 0) {
        // The wait doubles up to a limit. With a first wait of 1000 ms and a longest of 5000, the
        // rounds would be 1000, 2000, 4000 and then 5000 ms apart.
        retryMs = retryMs == 0 ? timing.firstRetryMs : std::min(retryMs * 2, timing.longestRetryMs);
        nextSend = Clock::now() + std::chrono::milliseconds(retryMs);
    } else {
        retryMs = 0;
    }
}

// Reads one file, posts it and acts on the verdict. A file leaves the outbox once it is stored,
// refused for good or found damaged. In the other cases it stays, and leftOver asks for a later
// round.
bool WorldLink::Shared::sendEntry(const std::string& file, bool& leftOver) {
    OutboxEntry entry;
    std::string why;
    const OutboxRead read = outbox.read(file, entry, why);
    if (read == OutboxRead::Missing) return true;
    if (read == OutboxRead::Damaged) {
        // It can never be sent: it goes, and says so, rather than be tried for ever.
        const bool removed = outbox.remove(file);
        say("outbox entry %s is damaged (%s)%s", file.c_str(), why.c_str(),
            removed ? "; removed" : "; left alone");
        // Without this the same file would be read and logged again in every round of this run.
        if (!removed) skipped.insert(file);
        return true;
    }
    const HttpResult result = client->post(baseUrl + "/v1/scores?name=" + urlEncode(entry.name),
                                          entry.replay,
                                          limits(timing.sendTimeoutMs, MaxWorldReplyBytes));
    if (result.outcome != HttpOutcome::Answered) {
        // stop() cancels the client, so a cancelled request is the program ending and not worth a
        // log line.
        if (result.outcome != HttpOutcome::Cancelled) {
            say("sending %s's game: %s (%s); tried again later", entry.name.c_str(),
                httpOutcomeName(result.outcome), result.error.c_str());
        }
        leftOver = true;
        return false;
    }
    const SubmissionAnswer answer = judgeSubmission(result.status, result.body);
    switch (answer.verdict) {
    case SubmissionVerdict::Stored: {
        // The mark first: a kill between the two sends the entry again, and
        // the server's duplicate answer makes that harmless.
        std::string marks;
        {
            std::lock_guard<std::mutex> hold(mutex);
            sent.insert(answer.accepted.replay);
            marks = sent.fileText();
            ++stored;
        }
        // Written from the copy made under the mutex, so isMine() does not wait for the disk. If
        // the write fails the entry still goes, and the mark lasts for this run only.
        const bool kept = writeFileAtomically(sentPath, marks) == AtomicWriteDone;
        outbox.remove(file);
        say("%s's game of %lld stored, place %d in the %s table%s", entry.name.c_str(),
            static_cast<long long>(answer.accepted.score), answer.accepted.place,
            answer.accepted.daily ? "day's" : "setup's", kept ? "" : " (the mark could not be saved)");
        break;
    }
    case SubmissionVerdict::Refused:
        // The same answer would come again, so the entry is removed and leftOver is left as it
        // was.
        outbox.remove(file);
        say("%s's game refused for good (%d %s): %s", entry.name.c_str(), answer.refusal.status,
            answer.refusal.keyword.c_str(), answer.refusal.sentence.c_str());
        break;
    case SubmissionVerdict::Retry:
        say("%s's game not stored (%d %s): %s; tried again later", entry.name.c_str(),
            answer.refusal.status, answer.refusal.keyword.c_str(), answer.refusal.sentence.c_str());
        // This is what plans the retry. The return value only decides whether the entries after
        // this one are still tried now.
        leftOver = true;
        // A server that asks to be left alone (too many, or its own
        // trouble) is not sent the rest of the round either.
        return answer.refusal.status != 429 && answer.refusal.status < 500;
    }
    return true;
}

WorldLink::WorldLink() = default;

WorldLink::~WorldLink() { stop(); }

void WorldLink::setTiming(const WorldTiming& timing) { timing_ = timing; }

// Reads the server setting and ends in one of three ways: off, with no Shared at all; offline,
// with an outbox but no thread; or running. shared_ and worker_ are under no mutex themselves, so
// no other thread may be calling in during start() or stop().
void WorldLink::start(const char* dataDir, Log& log) {
    stop();
    const std::string dir = dataDir != nullptr ? dataDir : "data";
    const std::string settingPath = dir + "/world.txt";
    const WorldServerSetting setting = readWorldServer(settingPath.c_str());
    if (!setting.set) {
        // Drops what an earlier start() made, so that enabled() turns false and the getters give
        // their empty answers.
        shared_.reset();
        return;
    }
    shared_ = std::make_shared<Shared>(dir + "/outbox");
    Shared& s = *shared_;
    s.timing = timing_;
    s.log = &log;
    s.sentPath = dir + "/world_sent.txt";
    s.sent.load(s.sentPath.c_str());
    s.outbox.removeAbandoned();
    s.waiting = s.outbox.pending().size();
    // Offline, not Off, until a fetch is asked for. When no thread is started below, the states
    // stay like this and the screens show the table as out of reach.
    s.dailyState = s.tableState[0] = s.tableState[1] = s.replayState = WorldState::Offline;
    if (!setting.problem.empty()) {
        // Games still go into the outbox, for when the file is put right.
        logWriteFlush(log, "World table: %s: %s; playing offline\n", settingPath.c_str(),
                      setting.problem.c_str());
        return;
    }
    s.baseUrl = setting.baseUrl;
    logWriteFlush(log, "World table: %s, %zu games in the outbox\n", s.baseUrl.c_str(), s.waiting);
    s.client = std::make_unique<HttpClient>();
    // The thread gets its own reference, so neither a later start() nor the destructor can free
    // the state under it.
    std::shared_ptr<Shared> own = shared_;
    worker_ = std::thread([own] { own->run(); });
}

// Asks the thread to end and waits at most stopWaitMs for it. The flag, the wake-up and the cancel
// are all needed, since the thread may be between jobs, asleep or inside a request.
void WorldLink::stop() {
    // No thread means nothing to end, so a second stop(), or one after an offline start, does
    // nothing. It also ensures that shared_ and its client exist below.
    if (!worker_.joinable()) return;
    Shared& s = *shared_;
    std::unique_lock<std::mutex> hold(s.mutex);
    s.stopping = true;
    s.wake.notify_all();
    s.client->cancel();
    const bool ended = s.wake.wait_for(hold, std::chrono::milliseconds(timing_.stopWaitMs),
                                       [&s] { return s.ended; });
    // A thread that is still running needs the mutex to finish, so it must not stay held past this
    // point.
    hold.unlock();
    if (!ended) {
        // The log may be gone before the thread ends.
        std::lock_guard<std::mutex> quiet(s.logMutex);
        s.logging = false;
    }
    // ended is set as the last act of run(), so this join is short.
    if (ended) worker_.join();
    else worker_.detach();
}

bool WorldLink::enabled() const { return shared_ != nullptr; }

void WorldLink::fetchDaily() {
    // Without a thread nobody would answer, and a state set to Loading would stay so. It is left
    // as it was.
    if (!shared_ || !worker_.joinable()) return;
    std::lock_guard<std::mutex> hold(shared_->mutex);
    shared_->dailyWanted = true;
    shared_->dailyState = WorldState::Loading;
    shared_->wake.notify_all();
}

WorldState WorldLink::dailyState() const {
    if (!shared_) return WorldState::Off;
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->dailyState;
}

WorldPit WorldLink::daily() const {
    if (!shared_) return WorldPit{};
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->daily;
}

// Puts an ended game into the outbox and wakes the thread. It works without a thread too: the file
// then stays until a start() with a usable setting, whose first round sends it.
void WorldLink::submit(const std::string& name, const std::vector<uint8_t>& replayBytes) {
    if (!shared_) return;
    Shared& s = *shared_;
    std::string file;
    // The file is written before the mutex is taken, so the thread is not held up by the disk.
    // Only a file really added gets past the switch and is counted.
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
    std::lock_guard<std::mutex> hold(s.mutex);
    ++s.waiting;
    s.sendNow = true;
    // A new game is tried at once, and if that fails the waits grow from the first retry time
    // again.
    s.retryMs = 0;
    s.wake.notify_all();
}

// Replaces any request for the same kind that the thread has not taken yet, so only the latest
// setup is fetched. The other kind's slot is not touched.
void WorldLink::fetchTable(WorldTableKind kind, const WorldSetup& setup) {
    if (!shared_ || !worker_.joinable()) return;
    const size_t index = indexOf(kind);
    std::lock_guard<std::mutex> hold(shared_->mutex);
    shared_->tableWanted[index] = true;
    shared_->setupWanted[index] = setup;
    ++shared_->tableAsked[index];
    shared_->tableState[index] = WorldState::Loading;
    shared_->wake.notify_all();
}

WorldState WorldLink::tableState(WorldTableKind kind) const {
    if (!shared_) return WorldState::Off;
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->tableState[indexOf(kind)];
}

// Hands out a copy made under the mutex, so the caller can go through the rows while the thread
// stores a newer table.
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

// Asks for one replay and forgets the bytes of the last one, so replayBytes() cannot hand out an
// older replay as the new one.
void WorldLink::fetchReplay(const std::string& replayId) {
    if (!shared_) return;
    Shared& s = *shared_;
    std::lock_guard<std::mutex> hold(s.mutex);
    ++s.replayAsked;
    s.replay.clear();
    if (!isWorldReplayId(replayId) || !worker_.joinable()) {
        s.replayState = WorldState::Offline;
        s.replayProblem = worker_.joinable() ? "That is no replay of the world table."
                                             : "The world server cannot be reached.";
        return;
    }
    s.replayWanted = true;
    s.replayId = replayId;
    s.replayProblem.clear();
    s.replayState = WorldState::Loading;
    s.wake.notify_all();
}

WorldState WorldLink::replayState() const {
    if (!shared_) return WorldState::Off;
    std::lock_guard<std::mutex> hold(shared_->mutex);
    return shared_->replayState;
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
