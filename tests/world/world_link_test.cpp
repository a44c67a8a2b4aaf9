// The world link against the real cubewell-server on loopback, and against
// listeners that hang or never stop talking: games sent once and marked as
// the player's, kept while the server is down and sent when it is back (in
// the same run and at the next start), polls that never wait, a stop() that
// returns within a moment, and downloads that cannot grow without bound.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "app/world_link.h"
#include "files/outbox.h"
#include "game/replay_format.h"
#include "platform/log.h"
#include "support/drop_bot.h"
#include "unit/scratch_dir.h"
#include "world/world_server_process.h"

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

    void setServer(const std::string& url) { writeFile("data/world.txt", url + "\n"); }
    void startLink(WorldLink& link) {
        link.setTiming(timing);
        link.start("data", log);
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

}  // namespace
