// The game's link to the world table: one background thread that fetches the
// pit of the day, the world tables and replays, and sends the outbox, all
// side by side, so a game being sent to a slow server never holds up what a
// player waits for on screen. The frame loop only asks for work and polls the
// states; nothing here waits on the network in the caller's thread, so a
// server that hangs costs no frame.
//
// Without data/world.txt the link stays Off: no thread, no socket, no file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "world/world_replies.h"
#include "world_link/link_request.h"

struct Log;

enum class WorldState { Off, Loading, Offline, Ready };   // Off: no server set

// The link's time limits and its waits between tries to send (see
// docs/file-formats.md); the tests shorten them.
struct WorldTiming {
    long connectTimeoutMs = 5000;
    long fetchTimeoutMs = 15000;     // the pit, a table, a replay
    long sendTimeoutMs = 30000;      // a submission: the upload and the server's proof
    long firstRetryMs = 2000;        // after a send that failed, doubling ...
    long longestRetryMs = 300000;    // ... up to this
    long stopWaitMs = 400;           // the most stop() waits for the thread
};

class WorldLink {
public:
    WorldLink();
    ~WorldLink();  // stops the thread, as stop() does
    WorldLink(const WorldLink&) = delete;
    WorldLink& operator=(const WorldLink&) = delete;

    // Before start: other limits than the defaults.
    void setTiming(const WorldTiming& timing);

    void start(const char* dataDir, Log& log);  // reads world.txt; no server -> Off, no thread, no socket
    void stop();                                // at exit: gives up in flight, returns within ~0.5 s
    bool enabled() const;

    void fetchDaily();                          // GET /v1/daily in the background
    WorldState dailyState() const;
    WorldPit daily() const;                     // valid when dailyState() == Ready

    // Puts the game in the outbox (atomically, before returning) and wakes the sender.
    void submit(const std::string& name, const std::vector<uint8_t>& replayBytes);

    void fetchTable(WorldTableKind kind, const WorldSetup& setup);   // today's, or that setup's all-time
    WorldState tableState(WorldTableKind kind) const;
    WorldTable table(WorldTableKind kind) const;
    // The replay IDs this player has sent (kept from the server's 201/200 answers), so the
    // screen can mark the player's own entries.
    bool isMine(const std::string& replayId) const;

    void fetchReplay(const std::string& replayId);                   // download for watching
    WorldState replayState() const;             // Offline also when refused; see replayProblem()
    std::string replayProblem() const;          // one line for the player when it failed
    std::vector<uint8_t> replayBytes() const;   // the downloaded bytes, size-bounded (1 MiB)

    // The entries waiting in the outbox, as last counted, and the games the
    // server has stored from this link since its start.
    size_t outboxWaiting() const;
    size_t storedSinceStart() const;

    struct Shared;  // the state the thread and the callers share

private:
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    WorldTiming timing_;
};
