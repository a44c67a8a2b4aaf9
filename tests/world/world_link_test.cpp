// The world link against the real cubewell-server on loopback, and against
// listeners that hang or never stop talking: games sent once and marked as
// the player's, kept while the server is down and sent when it is back (in
// the same run and at the next start), polls that never wait, a stop() that
// returns within a moment, and downloads that cannot grow without bound;
// waits between tries that double, requests that give up in their own time
// (a fetch never waits behind a send), the outbox sent as soon as a fetch
// finds the server back, and a replay watched only when it proves its
// table's score.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "files/outbox.h"
#include "game/replay_format.h"
#include "platform/log.h"
#include "support/drop_bot.h"
#include "unit/scratch_dir.h"
#include "world/world_server_process.h"
#include "world_link/world_link.h"
#include "world_link/world_replay_proof.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> botGame(const WorldPit& pit, uint32_t style, int32_t* score = nullptr) {
    const Replay replay = playDropBot(BotGame{pit.width, pit.height, pit.depth, pit.level,
                                              pit.blockSet, pit.seed, style});
    if (score != nullptr) *score = replay.score;
    const std::string bytes = encodeReplay(replay);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

const WorldPit DefaultSetup{"", 4, 4, 11, 3, 1, 77};
const WorldSetup DefaultTable{4, 4, 11, 3, 1};

// The thread count of this process, from /proc.
int threads() {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (tasks != nullptr && readdir(tasks) != nullptr) ++count;
    if (tasks != nullptr) closedir(tasks);
    return count - 2;
}

// The sockets this process holds open.
int sockets() {
    int count = 0;
    DIR* fds = opendir("/proc/self/fd");
    while (const dirent* item = fds != nullptr ? readdir(fds) : nullptr) {
        char target[256] = {};
        const std::string path = std::string("/proc/self/fd/") + item->d_name;
        if (readlink(path.c_str(), target, sizeof target - 1) > 0 &&
            std::string(target).rfind("socket:", 0) == 0) {
            ++count;
        }
    }
    if (fds != nullptr) closedir(fds);
    return count;
}

// A listener that takes the connection and the request and never answers.
void neverAnswer(int fd, const std::atomic<bool>& stop) {
    char buffer[4096];
    while (!stop && recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// One request as a listener heard it: its first line, and when it had come
// whole; or, for a request left unanswered, when the client gave it up.
struct Heard {
    Clock::time_point at;
    std::string line;
};

// What a listener heard, shared with the test's thread.
class Hearing {
public:
    void add(const std::string& line) {
        std::lock_guard<std::mutex> hold(mutex_);
        heard_.push_back({Clock::now(), line});
    }
    // The first thing heard whose line starts with start, and whether there was one.
    bool first(const std::string& start, Heard& found, size_t skip = 0) const {
        std::lock_guard<std::mutex> hold(mutex_);
        for (const Heard& heard : heard_) {
            if (heard.line.rfind(start, 0) == 0 && skip-- == 0) {
                found = heard;
                return true;
            }
        }
        return false;
    }
    size_t count(const std::string& start) const {
        std::lock_guard<std::mutex> hold(mutex_);
        size_t n = 0;
        for (const Heard& heard : heard_) n += heard.line.rfind(start, 0) == 0 ? 1 : 0;
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Heard> heard_;
};

// Reads one request whole: its head, and the body its Content-Length gives.
// Its first line, or "" when the client left or the listener stops first.
std::string readRequest(int fd, const std::atomic<bool>& stop) {
    std::string got;
    size_t whole = std::string::npos;
    while (!stop && got.size() < whole) {
        char buffer[65536];
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0) return "";
        if (n < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        got.append(buffer, static_cast<size_t>(n));
        const size_t headEnd = got.find("\r\n\r\n");
        if (whole == std::string::npos && headEnd != std::string::npos) {
            const size_t length = got.find("Content-Length: ");
            whole = headEnd + 4 +
                    (length < headEnd ? std::strtoul(got.c_str() + length + 16, nullptr, 10) : 0);
        }
    }
    return stop ? "" : got.substr(0, got.find("\r\n"));
}

std::string httpAnswer(int status, const std::string& body, const std::string& headers = "") {
    return "HTTP/1.1 " + std::to_string(status) + " Whatever\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

// A listener's way with each request: it is heard, then answered with
// answer(its first line).
std::function<void(int, const std::atomic<bool>&)> answering(
    Hearing& hearing, std::function<std::string(const std::string&)> answer) {
    return [&hearing, answer](int fd, const std::atomic<bool>& stop) {
        const std::string line = readRequest(fd, stop);
        if (line.empty()) return;
        hearing.add(line);
        const std::string reply = answer(line);
        send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    };
}

// A listener's way that hears each request and never answers it; "gone"
// and the line are heard when the client gives up.
void hearAndHang(Hearing& hearing, int fd, const std::atomic<bool>& stop) {
    const std::string line = readRequest(fd, stop);
    if (line.empty()) return;
    hearing.add(line);
    char buffer[4096];
    while (!stop && recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!stop) hearing.add("gone " + line);
}

// How many times text stands in all.
size_t occurrences(const std::string& all, const std::string& text) {
    size_t n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
}

long msBetween(Clock::time_point from, Clock::time_point to) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

class WorldLinkTest : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        // Loopback is reached straight, whatever proxy the machine names.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            unsetenv(name);
        }
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        folder = here;
        log.path = folder + "/log.txt";
        openLog(log);
        timing.firstRetryMs = 100;
        timing.longestRetryMs = 400;
    }
    void TearDown() override {
        if (log.file != nullptr) fclose(log.file);
        ScratchDirTest::TearDown();
    }

    void setServer(const std::string& url, const std::string& dir = "data") {
        writeFile(dir + "/world.txt", url + "\n");
    }
    void startLink(WorldLink& link, const std::string& dir = "data") {
        link.setTiming(timing);
        link.start(dir.c_str(), log);
    }
    std::string logText() {
        fflush(log.file);
        return readFile(log.path);
    }
    // Waits for the table of the setup to be fetched, and returns it.
    WorldTable setupTable(WorldLink& link) {
        link.fetchTable(WorldTableKind::Setup, DefaultTable);
        EXPECT_TRUE(waitFor([&] { return link.tableState(WorldTableKind::Setup) != WorldState::Loading; }, 30));
        EXPECT_EQ(link.tableState(WorldTableKind::Setup), WorldState::Ready);
        return link.table(WorldTableKind::Setup);
    }

    std::string folder;
    Log log;
    WorldTiming timing;
};

TEST_F(WorldLinkTest, GameSentOnceReachesTheTableAndStaysMarkedAsMine) {
    WorldServerProcess server(folder, 0);
    ASSERT_NE(server.port(), 0) << server.log();
    setServer(server.url());
    int32_t score = 0;
    const std::vector<uint8_t> game = botGame(DefaultSetup, 1, &score);
    {
        WorldLink link;
        startLink(link);
        ASSERT_TRUE(link.enabled());
        link.submit("Ann", game);
        ASSERT_TRUE(waitFor([&] { return link.storedSinceStart() == 1 && link.outboxWaiting() == 0; }, 60))
            << logText();
        // The same game again: the server says it has it, the table holds it once.
        link.submit("Ann", game);
        ASSERT_TRUE(waitFor([&] { return link.storedSinceStart() == 2 && link.outboxWaiting() == 0; }, 60));
        const WorldTable table = setupTable(link);
        ASSERT_EQ(table.entries.size(), 1u);
        EXPECT_EQ(table.entries[0].name, "Ann");
        EXPECT_EQ(table.entries[0].score, score);
        EXPECT_TRUE(link.isMine(table.entries[0].replay));
        EXPECT_FALSE(link.isMine(std::string(64, '0')));
        link.stop();
    }
    Outbox outbox("data/outbox");
    EXPECT_TRUE(outbox.pending().empty());
    // The mark survives a restart.
    WorldLink again;
    startLink(again);
    const WorldTable table = setupTable(again);
    ASSERT_EQ(table.entries.size(), 1u);
    EXPECT_TRUE(again.isMine(table.entries[0].replay));
    EXPECT_EQ(server.answers("POST /v1/scores 201"), 1) << server.log();
    EXPECT_EQ(server.answers("POST /v1/scores 200"), 1) << server.log();
}

TEST_F(WorldLinkTest, PitOfTheDayPlayedEntersTheDaysTable) {
    WorldServerProcess server(folder, 0, "2031-02-03");
    ASSERT_NE(server.port(), 0) << server.log();
    setServer(server.url());
    WorldLink link;
    startLink(link);
    // Nobody has asked for today's pit: today's table is there and empty.
    link.fetchTable(WorldTableKind::Daily, DefaultTable);
    ASSERT_TRUE(waitFor([&] { return link.tableState(WorldTableKind::Daily) != WorldState::Loading; }, 30));
    EXPECT_EQ(link.tableState(WorldTableKind::Daily), WorldState::Ready);
    EXPECT_TRUE(link.table(WorldTableKind::Daily).entries.empty());

    link.fetchDaily();
    EXPECT_EQ(link.dailyState(), WorldState::Loading);
    ASSERT_TRUE(waitFor([&] { return link.dailyState() != WorldState::Loading; }, 30)) << logText();
    ASSERT_EQ(link.dailyState(), WorldState::Ready);
    const WorldPit pit = link.daily();
    EXPECT_EQ(pit.date, "2031-02-03");
    int32_t score = 0;
    link.submit("Bob", botGame(pit, 2, &score));
    ASSERT_TRUE(waitFor([&] { return link.storedSinceStart() == 1; }, 60)) << logText();
    link.fetchTable(WorldTableKind::Daily, DefaultTable);
    ASSERT_TRUE(waitFor([&] { return link.tableState(WorldTableKind::Daily) == WorldState::Ready; }, 30));
    const WorldTable table = link.table(WorldTableKind::Daily);
    EXPECT_TRUE(table.daily);
    EXPECT_EQ(table.date, "2031-02-03");
    ASSERT_EQ(table.entries.size(), 1u);
    EXPECT_EQ(table.entries[0].name, "Bob");
    EXPECT_EQ(table.entries[0].score, score);
    EXPECT_TRUE(link.isMine(table.entries[0].replay));

    // Its replay downloads as sent.
    link.fetchReplay(table.entries[0].replay);
    ASSERT_TRUE(waitFor([&] { return link.replayState() != WorldState::Loading; }, 30));
    ASSERT_EQ(link.replayState(), WorldState::Ready) << link.replayProblem();
    EXPECT_EQ(link.replayBytes(), botGame(pit, 2));
    link.fetchReplay(std::string(64, 'f'));
    ASSERT_TRUE(waitFor([&] { return link.replayState() != WorldState::Loading; }, 30));
    EXPECT_EQ(link.replayState(), WorldState::Offline);
    EXPECT_EQ(link.replayProblem(), "The world server has no such replay.");
}

TEST_F(WorldLinkTest, ServerDownGameWaitsInTheOutboxAndArrivesWhenItIsBack) {
    const int port = freeLoopbackPort();
    ASSERT_NE(port, 0);
    setServer("http://127.0.0.1:" + std::to_string(port));
    std::unique_ptr<WorldServerProcess> server;  // ends after the link, which holds a connection
    WorldLink link;
    startLink(link);
    link.submit("Cy", botGame(DefaultSetup, 3));
    ASSERT_TRUE(waitFor([&] { return logText().find("tried again later") != std::string::npos; }, 30))
        << logText();
    EXPECT_EQ(link.outboxWaiting(), 1u);
    EXPECT_EQ(Outbox("data/outbox").pending().size(), 1u);

    server = std::make_unique<WorldServerProcess>(folder, port);
    ASSERT_EQ(server->port(), port) << server->log();
    ASSERT_TRUE(waitFor([&] { return link.storedSinceStart() == 1 && link.outboxWaiting() == 0; }, 60))
        << logText();
    EXPECT_TRUE(Outbox("data/outbox").pending().empty());
    EXPECT_EQ(setupTable(link).entries.size(), 1u);
    EXPECT_EQ(server->answers("POST /v1/scores 201"), 1);
}

TEST_F(WorldLinkTest, GameLeftInTheOutboxIsSentAtTheNextStart) {
    const int port = freeLoopbackPort();
    ASSERT_NE(port, 0);
    setServer("http://127.0.0.1:" + std::to_string(port));
    {
        WorldLink first;
        startLink(first);
        first.submit("Dee", botGame(DefaultSetup, 4));
        first.submit("Eve", botGame(DefaultSetup, 5));
        ASSERT_TRUE(waitFor([&] { return logText().find("tried again later") != std::string::npos; }, 30));
        first.stop();
    }
    ASSERT_EQ(Outbox("data/outbox").pending().size(), 2u);

    WorldServerProcess server(folder, port);
    ASSERT_EQ(server.port(), port) << server.log();
    WorldLink next;
    startLink(next);
    EXPECT_EQ(next.outboxWaiting(), 2u);
    ASSERT_TRUE(waitFor([&] { return next.storedSinceStart() == 2 && next.outboxWaiting() == 0; }, 60))
        << logText();
    const WorldTable table = setupTable(next);
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_EQ(server.answers("POST /v1/scores 201"), 2);
}

TEST_F(WorldLinkTest, GameKilledMidSendArrivesOnceAtTheNextStart) {
    const std::vector<uint8_t> game = botGame(DefaultSetup, 6);
    {
        // The game, in a process of its own, is killed while its send hangs.
        // The listener has no thread, so the process forks with this one alone.
        int port = 0;
        const int listening = silentListener(port);
        ASSERT_GE(listening, 0);
        setServer("http://127.0.0.1:" + std::to_string(port));
        fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            WorldLink link;
            link.setTiming(timing);
            link.start("data", log);
            link.submit("Fay", game);
            for (;;) pause();
        }
        ASSERT_GT(child, 0);
        const bool sending = requestArrives(listening, "POST /v1/scores?name=Fay", 30);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(listening);
        ASSERT_TRUE(sending);
    }
    ASSERT_EQ(Outbox("data/outbox").pending().size(), 1u);

    WorldServerProcess server(folder, 0);
    ASSERT_NE(server.port(), 0) << server.log();
    setServer(server.url());
    {
        WorldLink next;
        startLink(next);
        ASSERT_TRUE(waitFor([&] { return next.storedSinceStart() == 1 && next.outboxWaiting() == 0; }, 60))
            << logText();
    }
    // Killed after the server stored it but before the entry left the
    // outbox: the entry is there again at the next start, and the server's
    // answer that it has the game already empties it.
    writeFile("data/outbox/0000000000000001-1-0.entry",
              encodeOutboxEntry("Fay", std::string(game.begin(), game.end())));
    writeFile("data/world_sent.txt", "");
    WorldLink last;
    startLink(last);
    ASSERT_TRUE(waitFor([&] { return last.storedSinceStart() == 1 && last.outboxWaiting() == 0; }, 60))
        << logText();
    const WorldTable table = setupTable(last);
    ASSERT_EQ(table.entries.size(), 1u);
    EXPECT_EQ(table.entries[0].name, "Fay");
    EXPECT_TRUE(last.isMine(table.entries[0].replay));
    EXPECT_EQ(server.answers("POST /v1/scores 201"), 1) << server.log();
    EXPECT_EQ(server.answers("POST /v1/scores 200"), 1) << server.log();
}

TEST_F(WorldLinkTest, ServerThatSaysTooManyKeepsTheRestWaiting) {
    WorldServerProcess server(folder, 0, "2030-05-01", "1");
    ASSERT_NE(server.port(), 0) << server.log();
    setServer(server.url());
    timing.firstRetryMs = timing.longestRetryMs = 600000;
    // Three games left by an earlier run, all sent in one round.
    Outbox outbox("data/outbox");
    for (uint32_t style = 1; style <= 3; ++style) {
        const std::vector<uint8_t> game = botGame(DefaultSetup, style);
        ASSERT_EQ(outbox.add("Gil", std::string(game.begin(), game.end())), OutboxAdd::Added);
    }
    WorldLink link;
    startLink(link);
    ASSERT_TRUE(waitFor([&] {
        return link.storedSinceStart() == 1 &&
               logText().find("not stored (429 too-many)") != std::string::npos;
    }, 60)) << logText();
    // The round stops at the first 429: the third game is not sent into it.
    ASSERT_TRUE(waitFor([&] { return link.outboxWaiting() == 2; }, 30)) << logText();
    EXPECT_EQ(server.answers("POST /v1/scores 429"), 1) << server.log();
    EXPECT_EQ(Outbox("data/outbox").pending().size(), 2u);
}

TEST_F(WorldLinkTest, RefusedForGoodOrDamagedLeavesTheOutboxWithTheServersWords) {
    WorldServerProcess server(folder, 0);
    ASSERT_NE(server.port(), 0) << server.log();
    setServer(server.url());
    ASSERT_EQ(mkdir("data/outbox", 0755), 0);
    // Put there as by an earlier run: one damaged beyond sending, one no replay.
    writeFile("data/outbox/0000000000000001-1-0.entry", "Cubewell outbox entry 1\nname Ann\nreplay 9\nshort");
    writeFile("data/outbox/0000000000000002-1-0.entry", encodeOutboxEntry("Ann", "no replay at all"));
    WorldLink link;
    startLink(link);
    ASSERT_TRUE(waitFor([&] { return Outbox("data/outbox").pending().empty(); }, 60)) << logText();
    const std::string text = logText();
    EXPECT_NE(text.find("0000000000000001-1-0.entry is damaged"), std::string::npos) << text;
    EXPECT_NE(text.find("refused for good (400 not-a-replay)"), std::string::npos) << text;
    EXPECT_EQ(server.answers("POST /v1/scores 400"), 1) << server.log();
    EXPECT_EQ(link.storedSinceStart(), 0u);
}

TEST_F(WorldLinkTest, NoServerFileNoThreadNoSocketNoFile) {
    const int threadsBefore = threads(), socketsBefore = sockets();
    WorldLink link;
    startLink(link);
    EXPECT_FALSE(link.enabled());
    link.fetchDaily();
    link.fetchTable(WorldTableKind::Setup, DefaultTable);
    link.fetchReplay(std::string(64, 'a'));
    link.submit("Ann", botGame(DefaultSetup, 1));
    EXPECT_EQ(link.dailyState(), WorldState::Off);
    EXPECT_EQ(link.tableState(WorldTableKind::Setup), WorldState::Off);
    EXPECT_EQ(link.replayState(), WorldState::Off);
    EXPECT_EQ(threads(), threadsBefore);
    EXPECT_EQ(sockets(), socketsBefore);
    link.stop();
    DIR* data = opendir("data");
    int names = 0;
    while (readdir(data) != nullptr) ++names;
    closedir(data);
    EXPECT_EQ(names, 2);  // . and .. alone
    EXPECT_EQ(logText().find("World table"), std::string::npos);
}

TEST_F(WorldLinkTest, BadUrlSaysSoOnceAndPlaysOffline) {
    writeFile("data/world.txt", "ftp://example.org\n");
    const int threadsBefore = threads(), socketsBefore = sockets();
    WorldLink link;
    startLink(link);
    EXPECT_TRUE(link.enabled());
    link.fetchDaily();
    link.fetchTable(WorldTableKind::Daily, DefaultTable);
    EXPECT_EQ(link.dailyState(), WorldState::Offline);
    EXPECT_EQ(link.tableState(WorldTableKind::Daily), WorldState::Offline);
    // Kept for when the file is put right.
    link.submit("Ann", botGame(DefaultSetup, 1));
    EXPECT_EQ(Outbox("data/outbox").pending().size(), 1u);
    EXPECT_EQ(threads(), threadsBefore);
    EXPECT_EQ(sockets(), socketsBefore);
    const std::string text = logText();
    const std::string line = "World table: data/world.txt: it does not start with http:// or https://; playing offline\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find("World table"), text.rfind("World table")) << text;
}

TEST_F(WorldLinkTest, ServerThatNeverAnswersCostsThePollsNothingAndStopReturnsAtOnce) {
    for (const bool sending : {true, false}) {
        SCOPED_TRACE(sending ? "a send hangs" : "a fetch hangs");
        MisbehavingListener listener(neverAnswer);
        setServer(listener.url());
        timing.fetchTimeoutMs = timing.sendTimeoutMs = 600000;
        const int threadsBefore = threads();
        WorldLink link;
        startLink(link);
        if (sending) link.submit("Ann", botGame(DefaultSetup, 1));
        else link.fetchDaily();
        ASSERT_TRUE(waitFor([&] { return listener.accepted() >= 1; }, 30));
        // The frame's calls, many frames over, while the request hangs: on a
        // thread of their own, so that one that waits for the network fails
        // the test by name instead of hanging it.
        std::atomic<bool> done{false};
        Clock::duration slowest{};
        std::thread frames([&] {
            for (int frame = 0; frame < 200; ++frame) {
                const Clock::time_point before = Clock::now();
                if (frame == 0) {
                    link.fetchDaily();
                    link.fetchTable(WorldTableKind::Setup, DefaultTable);
                    link.fetchReplay(std::string(64, 'b'));
                }
                (void)link.dailyState();
                (void)link.tableState(WorldTableKind::Setup);
                (void)link.table(WorldTableKind::Setup);
                (void)link.replayState();
                (void)link.isMine(std::string(64, 'a'));
                (void)link.outboxWaiting();
                slowest = std::max(slowest, Clock::now() - before);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            done = true;
        });
        if (!waitFor([&] { return done.load(); }, 20)) {
            ADD_FAILURE() << "the frame's calls waited for the network";
            std::fflush(stdout);
            std::_Exit(1);  // the link holds the frame's thread for good
        }
        frames.join();
        EXPECT_LT(slowest, stretched(50)) << "a poll waited "
            << std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count() << " ms";
        EXPECT_EQ(link.dailyState(), WorldState::Loading);
        const Clock::time_point before = Clock::now();
        link.stop();
        const auto took = Clock::now() - before;
        EXPECT_LT(took, stretched(500)) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
        // The request was given up, not left running on a thread let go.
        EXPECT_EQ(threads(), threadsBefore);
        // Nothing acknowledged, nothing lost: the game whose send hung waits.
        EXPECT_EQ(Outbox("data/outbox").pending().size(), 1u);
    }
}

// A listener that answers 200 with a body that never ends.
void endlessBody(int fd, const std::atomic<bool>& stop) {
    char buffer[4096];
    recv(fd, buffer, sizeof buffer, 0);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n";
    send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    const std::string chunk = "1000\r\n" + std::string(4096, '[') + "\r\n";
    while (!stop && send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {
    }
}

// A listener that announces a body far beyond any replay.
void hugeAnnounced(int fd, const std::atomic<bool>&) {
    char buffer[4096];
    recv(fd, buffer, sizeof buffer, 0);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\n\r\nCWR";
    send(fd, head.data(), head.size(), MSG_NOSIGNAL);
}

TEST_F(WorldLinkTest, HugeOrEndlessDownloadsAreRefused) {
    for (auto serve : {endlessBody, hugeAnnounced}) {
        MisbehavingListener listener(serve);
        setServer(listener.url());
        timing.fetchTimeoutMs = 600000;
        WorldLink link;
        startLink(link);
        link.fetchReplay(std::string(64, 'c'));
        link.fetchTable(WorldTableKind::Setup, DefaultTable);
        link.fetchDaily();
        ASSERT_TRUE(waitFor([&] {
            return link.replayState() != WorldState::Loading && link.dailyState() != WorldState::Loading &&
                   link.tableState(WorldTableKind::Setup) != WorldState::Loading;
        }, 60));
        EXPECT_EQ(link.replayState(), WorldState::Offline);
        EXPECT_EQ(link.replayProblem(), "The replay is larger than the world table keeps.");
        EXPECT_TRUE(link.replayBytes().empty());
        EXPECT_EQ(link.dailyState(), WorldState::Offline);
        EXPECT_EQ(link.tableState(WorldTableKind::Setup), WorldState::Offline);
        link.stop();
    }
}

// A player who asks for another setup's table while the last one hangs: the
// hanging request is given up at once, not left to pile up beside the new
// one, and the table shown is the one asked for last.
TEST_F(WorldLinkTest, TableAskedForAgainGivesUpTheOneItReplaces) {
    timing.fetchTimeoutMs = 600000;
    const std::string table =
        R"({"table": "setup", "pit": {"width": 5, "height": 4, "depth": 11, "level": 3, "set": "flat"},)"
        R"( "entries": [{"place": 1, "name": "Ann", "score": 7, "replay": ")" + std::string(64, 'a') + R"("}]})";
    Hearing hearing;
    MisbehavingListener listener([&](int fd, const std::atomic<bool>& stop) {
        const std::string line = readRequest(fd, stop);
        if (line.empty()) return;
        hearing.add(line);
        if (line.find("width=4&") == std::string::npos) {
            const std::string reply = httpAnswer(200, table);
            send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            return;
        }
        char buffer[4096];
        while (!stop && recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!stop) hearing.add("gone " + line);
    });
    setServer(listener.url());
    WorldLink link;
    startLink(link);
    link.fetchTable(WorldTableKind::Setup, DefaultTable);
    Heard first;
    ASSERT_TRUE(waitFor([&] { return hearing.first("GET /v1/scores?", first); }, 30));
    link.fetchTable(WorldTableKind::Setup, WorldSetup{5, 4, 11, 3, 1});
    EXPECT_TRUE(waitFor([&] { return hearing.count("gone GET /v1/scores?") == 1; }, 10))
        << "the replaced request still hangs";
    ASSERT_TRUE(waitFor([&] { return link.tableState(WorldTableKind::Setup) != WorldState::Loading; }, 30));
    ASSERT_EQ(link.tableState(WorldTableKind::Setup), WorldState::Ready) << logText();
    ASSERT_EQ(link.table(WorldTableKind::Setup).entries.size(), 1u);
    EXPECT_EQ(link.table(WorldTableKind::Setup).pit.width, 5);
    EXPECT_EQ(hearing.count("GET /v1/scores?"), 2u);
}

// While the server asks to be tried later, fails on its side, or cannot be
// reached, each wait before the next try of the same game is twice the last,
// up to the longest. A busy machine stretches a wait, never shortens it.
TEST_F(WorldLinkTest, TriesAgainAfterWaitsThatDoubleUpToTheLongest) {
    timing.firstRetryMs = 200;
    timing.longestRetryMs = 800;
    const std::vector<long> waits = {200, 400, 800, 800};
    struct Case {
        const char* what;
        int status;  // 0: nobody listens
        std::string body, headers;
    };
    const Case cases[] = {
        {"429 too-many", 429, R"({"error": "Too many games from your address.", "status": "too-many"})", ""},
        {"503 busy", 503, R"({"error": "The server is busy.", "status": "busy"})", "Retry-After: 1\r\n"},
        {"500 from a proxy", 500, "<html>Internal Server Error</html>", ""},
        {"nobody listening", 0, "", ""},
    };
    const std::vector<uint8_t> game = botGame(DefaultSetup, 1);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = "data" + std::to_string(index++);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        Hearing hearing;
        std::unique_ptr<MisbehavingListener> listener;
        if (c.status != 0) {
            listener = std::make_unique<MisbehavingListener>(answering(
                hearing, [&c](const std::string&) { return httpAnswer(c.status, c.body, c.headers); }));
            setServer(listener->url(), dir);
        } else {
            const int port = freeLoopbackPort();
            ASSERT_NE(port, 0);
            setServer("http://127.0.0.1:" + std::to_string(port), dir);
        }
        // A try is seen when the listener has heard it, or else by its line in the log.
        const size_t loggedBefore = occurrences(logText(), "tried again later");
        const std::function<size_t()> tries = [&] {
            return c.status != 0 ? hearing.count("POST /v1/scores")
                                 : occurrences(logText(), "tried again later") - loggedBefore;
        };
        WorldLink link;
        startLink(link, dir);
        link.submit("Ann", game);
        // Each try came after the poll before the one that saw it: a poll
        // held back by a busy machine widens the window, never misplaces it.
        struct Seen { Clock::time_point after, by; };
        std::vector<Seen> seen;
        Clock::time_point lastPoll = Clock::now();
        ASSERT_TRUE(waitFor([&] {
            const Clock::time_point now = Clock::now();
            for (size_t n = tries(); seen.size() < n;) seen.push_back({lastPoll, now});
            lastPoll = now;
            return seen.size() > waits.size();
        }, 30)) << logText();
        link.stop();
        for (size_t i = 0; i < waits.size(); ++i) {
            const long longest = msBetween(seen[i].after, seen[i + 1].by);
            const long shortest = msBetween(seen[i].by, seen[i + 1].after);
            SCOPED_TRACE("the wait after try " + std::to_string(i + 1) + ": " +
                         std::to_string(shortest) + " to " + std::to_string(longest) + " ms");
            EXPECT_GE(longest, waits[i] - 5);
            EXPECT_LT(shortest, stretched(waits[i] + std::max(waits[i] / 2, 150L)).count());
        }
        EXPECT_EQ(Outbox(dir + "/outbox").pending().size(), 1u);
    }
}

// With the limits the player has, against a server that takes requests and
// never answers: a fetch gives up after 15 seconds and a send after 30. The
// day asked for while a send hangs comes Offline in the fetch's own time,
// not behind the send; the game waits in the outbox for its next try.
TEST_F(WorldLinkTest, RequestsToAServerThatNeverAnswersGiveUpInTheirTime) {
    timing = WorldTiming{};
    Hearing hearing;
    MisbehavingListener listener([&hearing](int fd, const std::atomic<bool>& stop) { hearAndHang(hearing, fd, stop); });
    setServer(listener.url());
    WorldLink link;
    startLink(link);
    link.submit("Ann", botGame(DefaultSetup, 1));
    Heard send, sendGone;
    ASSERT_TRUE(waitFor([&] { return hearing.first("POST /v1/scores", send); }, 30));
    // The player asks for the day while the send hangs. (The listener serves
    // one connection at a time: the fetch's waits, taken but never read.)
    const Clock::time_point asked = Clock::now();
    link.fetchDaily();
    ASSERT_TRUE(waitFor([&] { return link.dailyState() != WorldState::Loading; }, 90)) << logText();
    const Clock::time_point offline = Clock::now();
    EXPECT_EQ(link.dailyState(), WorldState::Offline);
    const bool sendGaveUpFirst = hearing.first("gone POST /v1/scores", sendGone);
    const long margin = stretched(1500).count();
    const long waited = msBetween(asked, offline);
    EXPECT_FALSE(sendGaveUpFirst) << "the day waited for the send";
    EXPECT_GE(waited, 15000 - 50);
    EXPECT_LE(waited, 15000 + margin);
    // Meanwhile the send goes on, and gives up in its own time.
    ASSERT_TRUE(waitFor([&] { return hearing.first("gone POST /v1/scores", sendGone); }, 60)) << logText();
    const long sending = msBetween(send.at, sendGone.at);
    EXPECT_GE(sending, 30000 - 50);
    EXPECT_LE(sending, 30000 + margin);
    // Not acknowledged, not lost: the game waits, and is tried again.
    EXPECT_EQ(Outbox("data/outbox").pending().size(), 1u);
    EXPECT_TRUE(waitFor([&] { return logText().find("sending Ann's game: timed out") != std::string::npos; }, 10))
        << logText();
    EXPECT_TRUE(waitFor([&] { return hearing.count("POST /v1/scores") == 2; }, 30)) << logText();
    std::printf("the day asked for while a send hung came Offline %ld ms later; the send gave up "
                "after %ld ms\n", waited, sending);
}

// A world entry's replay is watched only when it proves the score its table
// gives it: a table that says another score than the replay reaches is not
// believed, and the line for the player says why.
TEST_F(WorldLinkTest, DownloadedReplayIsWatchedOnlyWhenItProvesTheTablesScore) {
    int32_t proved = 0;
    const std::vector<uint8_t> game = botGame(DefaultSetup, 2, &proved);
    ASSERT_GT(proved, 0);
    Replay claiming;
    ASSERT_EQ(decodeReplay(std::string(game.begin(), game.end()), claiming).problem, ReplayFine);
    claiming.score += 100;
    const std::string claimingBytes = encodeReplay(claiming);
    const std::string id(64, 'a');
    struct Case {
        const char* what;
        int64_t tableScore;
        std::vector<uint8_t> bytes;
        std::string problem;  // how the line starts; "" when it plays
    };
    const Case cases[] = {
        {"the table's score, proved", proved, game, ""},
        {"a table that says more", proved + 100, game, "its score is not the table's"},
        {"a table that says less", proved - 1, game, "its score is not the table's"},
        {"a replay that says more than it reaches", claiming.score,
         std::vector<uint8_t>(claimingBytes.begin(), claimingBytes.end()), "it does not prove its score"},
        {"a replay cut short", proved, std::vector<uint8_t>(game.begin(), game.begin() + game.size() / 2),
         "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string table =
            R"({"table": "setup", "pit": {"width": 4, "height": 4, "depth": 11, "level": 3, "set": "flat"},)"
            R"( "entries": [{"place": 1, "name": "Ann", "score": )" + std::to_string(c.tableScore) +
            R"(, "replay": ")" + id + R"("}]})";
        Hearing hearing;
        MisbehavingListener listener(answering(hearing, [&](const std::string& line) {
            if (line.rfind("GET /v1/scores?", 0) == 0) return httpAnswer(200, table);
            if (line.rfind("GET /v1/replays/" + id + " ", 0) == 0) {
                return httpAnswer(200, std::string(c.bytes.begin(), c.bytes.end()));
            }
            return httpAnswer(404, R"({"error": "No such thing.", "status": "not-found"})");
        }));
        setServer(listener.url());
        WorldLink link;
        startLink(link);
        const WorldTable shown = setupTable(link);
        ASSERT_EQ(shown.entries.size(), 1u) << logText();
        link.fetchReplay(shown.entries[0].replay);
        ASSERT_TRUE(waitFor([&] { return link.replayState() != WorldState::Loading; }, 30));
        ASSERT_EQ(link.replayState(), WorldState::Ready) << link.replayProblem();
        Replay replay;
        const std::atomic<bool> stop{false};
        const std::string problem = worldReplayProblem(link.replayBytes(), shown.entries[0].score, replay, stop);
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(replay.score, proved);
        } else {
            EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << problem;
        }
    }
}

// A server back after being down: the first answer a fetch of the player's
// gets from it sends the outbox at once, not at the next try minutes away.
TEST_F(WorldLinkTest, ServerBackIsSentTheOutboxWhenAFetchFirstReachesIt) {
    timing.firstRetryMs = timing.longestRetryMs = 600000;
    struct Case {
        const char* what;
        std::function<void(WorldLink&)> fetch;
        std::function<WorldState(const WorldLink&)> state;
        WorldState ends;
    };
    const Case cases[] = {
        {"the pit of the day", [](WorldLink& link) { link.fetchDaily(); },
         [](const WorldLink& link) { return link.dailyState(); }, WorldState::Ready},
        {"today's table, nobody's day yet",
         [](WorldLink& link) { link.fetchTable(WorldTableKind::Daily, DefaultTable); },
         [](const WorldLink& link) { return link.tableState(WorldTableKind::Daily); }, WorldState::Ready},
        {"the setup's table", [](WorldLink& link) { link.fetchTable(WorldTableKind::Setup, DefaultTable); },
         [](const WorldLink& link) { return link.tableState(WorldTableKind::Setup); }, WorldState::Ready},
        {"a replay the server has not", [](WorldLink& link) { link.fetchReplay(std::string(64, 'f')); },
         [](const WorldLink& link) { return link.replayState(); }, WorldState::Offline},
    };
    const std::vector<uint8_t> game = botGame(DefaultSetup, 3);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = "data" + std::to_string(index), serverDir = "server" + std::to_string(index);
        ++index;
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(serverDir.c_str(), 0755), 0);
        const int port = freeLoopbackPort();
        ASSERT_NE(port, 0);
        setServer("http://127.0.0.1:" + std::to_string(port), dir);
        const size_t loggedBefore = occurrences(logText(), "tried again later");
        std::unique_ptr<WorldServerProcess> server;  // ends after the link, which holds a connection
        {
            WorldLink link;
            startLink(link, dir);
            link.submit("Ann", game);
            ASSERT_TRUE(waitFor([&] { return occurrences(logText(), "tried again later") > loggedBefore; }, 30))
                << logText();
            server = std::make_unique<WorldServerProcess>(folder + "/" + serverDir, port);
            ASSERT_EQ(server->port(), port) << server->log();
            c.fetch(link);
            ASSERT_TRUE(waitFor([&] { return c.state(link) != WorldState::Loading; }, 30));
            EXPECT_EQ(c.state(link), c.ends) << logText();
            // Well before the next try, ten minutes away.
            EXPECT_TRUE(waitFor([&] { return link.storedSinceStart() == 1 && link.outboxWaiting() == 0; }, 30))
                << logText();
        }
        EXPECT_EQ(server->answers("POST /v1/scores 201"), 1) << server->log();
    }
}

// A server that refuses a download because it is busy or failing, or finds
// this address too quick, is not the server back again: the game waiting in
// the outbox keeps its wait for the next try.
TEST_F(WorldLinkTest, ServerThatRefusesAFetchIsNotSentTheOutboxSooner) {
    timing.firstRetryMs = timing.longestRetryMs = 1500;
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::function<void(WorldLink&)> fetch;
        std::function<WorldState(const WorldLink&)> state;
    };
    const auto replay = [](WorldLink& link) { link.fetchReplay(std::string(64, 'e')); };
    const auto replayState = [](const WorldLink& link) { return link.replayState(); };
    const Case cases[] = {
        {"a replay, 503 busy", 503, R"({"error": "The server is busy.", "status": "busy"})", replay, replayState},
        {"a replay, 429 too-many", 429, R"({"error": "Too many.", "status": "too-many"})", replay, replayState},
        {"a replay, 500 from a proxy", 500, "<html>Internal Server Error</html>", replay, replayState},
        {"the pit of the day, 503 busy", 503, R"({"error": "The server is busy.", "status": "busy"})",
         [](WorldLink& link) { link.fetchDaily(); }, [](const WorldLink& link) { return link.dailyState(); }},
    };
    const std::vector<uint8_t> game = botGame(DefaultSetup, 1);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = "data" + std::to_string(index++);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        Hearing hearing;
        MisbehavingListener listener(
            answering(hearing, [&c](const std::string&) { return httpAnswer(c.status, c.body); }));
        setServer(listener.url(), dir);
        WorldLink link;
        startLink(link, dir);
        link.submit("Ann", game);
        Heard first, fetch, second;
        ASSERT_TRUE(waitFor([&] { return hearing.first("POST /v1/scores", first); }, 30));
        c.fetch(link);
        ASSERT_TRUE(waitFor([&] { return c.state(link) == WorldState::Offline; }, 30)) << logText();
        ASSERT_TRUE(hearing.first("GET /v1/", fetch));
        ASSERT_TRUE(waitFor([&] { return hearing.first("POST /v1/scores", second, 1); }, 30)) << logText();
        // The fetch came within the wait, and the next try at its end.
        EXPECT_LT(msBetween(first.at, fetch.at), 1500);
        EXPECT_GE(msBetween(first.at, second.at), 1500 - 20)
            << "tried again " << msBetween(fetch.at, second.at) << " ms after the fetch";
    }
}

}  // namespace
