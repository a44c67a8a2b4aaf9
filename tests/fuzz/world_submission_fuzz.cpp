// The world server's core on a submission of any bytes and any name: the
// first byte of the input is the name's length, the name follows, and the
// rest is the replay, sent as POST /v1/scores?name=NAME. Every answer is a
// status the API knows with a keyword, a new entry is stored only under
// the SHA-256 of its bytes (a 200 may name another replay of the same game),
// and the same bytes again give 200 with the same entry.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "fuzz_input_file.h"
#include "server/replay_id.h"
#include "server/sqlite_world_store.h"
#include "server/submission_desk.h"
#include "server/world_core.h"

namespace {

struct World {
    std::string path;
    WorldClock clock;
    SqliteWorldStore* store;
    SubmissionDesk* desk;
    RateLimit rate{0};
    ProofBudget budget{0};
    WorldServices* services;

    World()
        : path("/tmp/cubewell-fuzz-world-" + std::to_string(getpid()) + ".db"),
          store(nullptr),
          desk(nullptr),
          services(nullptr) {
        removeFiles();
        store = new SqliteWorldStore(path);
        SubmissionLimits limits;
        limits.proofTime = std::chrono::milliseconds(1000);
        desk = new SubmissionDesk(*store, clock, limits);
        services = new WorldServices{*store, clock, *desk, rate, budget,
                                     WorldSetup{4, 4, 11, 3, 1}, limits.maxBytes};
    }
    // Left to the end of the process: libFuzzer ends by exit().
    ~World() {
        delete services;
        delete desk;
        delete store;
        removeFiles();
    }
    void removeFiles() {
        for (const char* tail : {"", "-wal", "-shm"}) std::remove((path + tail).c_str());
    }
};

const std::set<std::string> refusals = {"not-a-replay", "newer-version", "truncated", "damaged",
                                        "no-match",     "bad-name",      "too-large"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size == 0) return 0;
    const size_t nameLength = data[0] < size - 1 ? data[0] : size - 1;
    const std::string name(reinterpret_cast<const char*>(data) + 1, nameLength);
    const std::string bytes(reinterpret_cast<const char*>(data) + 1 + nameLength,
                            size - 1 - nameLength);
    WorldRequest request;
    request.method = "POST";
    request.path = "/v1/scores";
    request.query["name"] = name;
    request.contentLength = std::to_string(bytes.size());
    request.body = bytes;
    request.peer = "192.0.2.1";
    const WorldReply reply = answerRequest(request, *world.services);
    const nlohmann::json answer = nlohmann::json::parse(reply.body);
    if (reply.contentType != "application/json; charset=utf-8") fuzzFailure("not JSON");
    if (reply.status == 200 || reply.status == 201) {
        const std::string id = answer.at("replay");
        if (reply.status == 201 && id != replayId(bytes)) fuzzFailure("stored under another ID");
        const WorldReply again = answerRequest(request, *world.services);
        if (again.status != 200 || again.body != reply.body) fuzzFailure("the same bytes differ");
        std::string kept;
        if (!world.store->replayBytes(id, kept) || (id == replayId(bytes) && kept != bytes)) {
            fuzzFailure("the stored replay is not the bytes sent");
        }
        return 0;
    }
    if (reply.status != 400 && reply.status != 413) fuzzFailure("a status the API has not");
    if (refusals.count(answer.at("status").get<std::string>()) == 0) {
        fuzzFailure("a refusal without its keyword");
    }
    return 0;
}
