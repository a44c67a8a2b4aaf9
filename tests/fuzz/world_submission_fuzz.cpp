// The world server's submission desk on any bytes and any name: the first
// byte of the input is the name's length, the name follows, and the rest is
// the replay. Every answer is a status the API knows with a keyword, a new
// entry is stored only under the SHA-256 of its bytes, and the same bytes
// again give 200 with the same entry.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "fuzz_input_file.h"
#include "server/replay_id.h"
#include "server/submission_desk.h"

namespace {

struct World {
    std::string path;
    WorldClock clock;
    WorldStore* store;
    SubmissionDesk* desk;

    World()
        : path("/tmp/cubewell-fuzz-world-" + std::to_string(getpid()) + ".db"),
          store(nullptr),
          desk(nullptr) {
        removeFiles();
        store = new WorldStore(path);
        SubmissionLimits limits;
        limits.proofTime = std::chrono::milliseconds(1000);
        desk = new SubmissionDesk(*store, clock, limits);
    }
    // Left to the end of the process: libFuzzer ends by exit().
    ~World() {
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
    const WorldAnswer answer = world.desk->submit(bytes, &name);
    if (answer.status == 200 || answer.status == 201) {
        // A 200 may name another replay of the same game, stored before.
        const std::string id = answer.body.at("replay");
        if (answer.status == 201 && id != replayId(bytes)) fuzzFailure("stored under another ID");
        const WorldAnswer again = world.desk->submit(bytes, &name);
        if (again.status != 200 || again.body != answer.body) fuzzFailure("the same bytes differ");
        std::string kept;
        if (!world.store->replayBytes(id, kept) || (id == replayId(bytes) && kept != bytes)) {
            fuzzFailure("the stored replay is not the bytes sent");
        }
        return 0;
    }
    if (answer.status != 400 && answer.status != 413) fuzzFailure("a status the API has not");
    if (refusals.count(answer.body.at("status").get<std::string>()) == 0) {
        fuzzFailure("a refusal without its keyword");
    }
    answer.text();  // any name must make an answer that can be sent
    return 0;
}
