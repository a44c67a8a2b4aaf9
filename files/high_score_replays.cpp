// Keeping a replay with each high score entry.
#include "files/high_score_replays.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "files/high_scores.h"
#include "files/replay_file.h"
#include "game/replay_format.h"
#include "platform/atomic_file.h"
#include "platform/bounded_file.h"
#include "platform/data_path.h"

namespace {

// Far above what indexText produces: ten lines of at most 79 characters each, under 800 bytes.
constexpr size_t MaxIndexBytes = 64 * 1024;

struct IndexLine {
    int32_t score = 0;
    std::string file;
    std::string name;
    // Set once an entry has claimed the line, so two entries with equal score and name take two
    // different lines.
    bool used = false;
};

// A file name the index may hold: the fingerprint's sixteen hex digits and
// ".cwr", so a line can never lead out of the directory.
bool isReplayName(const std::string& name) {
    // Sixteen digits and four characters of suffix make 20. Testing the size first keeps compare
    // and the loop below within the string.
    if (name.size() != 20 || name.compare(16, 4, ".cwr") != 0) return false;
    for (size_t i = 0; i < 16; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

// Only the first two spaces separate fields, so a name may contain spaces: "1200 - Ann Lee" gives
// 1200, "-" and "Ann Lee".
bool parseLine(const std::string& line, IndexLine& out) {
    const size_t first = line.find(' ');
    if (first == std::string::npos) return false;
    const size_t second = line.find(' ', first + 1);
    if (second == std::string::npos) return false;
    char* end = nullptr;
    const long score = strtol(line.c_str(), &end, 10);
    // The number must end exactly at the first space, so "12x" is refused, and its range is
    // checked before the cast narrows it.
    if (end != line.c_str() + first || score < INT32_MIN || score > INT32_MAX) return false;
    out.score = static_cast<int32_t>(score);
    out.file = line.substr(first + 1, second - first - 1);
    out.name = line.substr(second + 1);
    return out.file == "-" || isReplayName(out.file);
}

std::vector<IndexLine> parseIndex(const std::string& text) {
    std::vector<IndexLine> lines;
    size_t start = 0;
    // A line that does not parse is skipped without ending the loop; the cap of 64 counts accepted
    // lines only.
    while (start < text.size() && lines.size() < 64) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) break;  // a line cut short is no line
        IndexLine line;
        if (parseLine(text.substr(start, end - start), line)) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string replayDirectory() { return dataPath("replays"); }

// The name depends on the bytes alone, so saving an identical replay again reuses its file name.
std::string fingerprintName(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ULL;
    for (char c : bytes) {
        // The cast stops a negative char from being sign-extended into the upper bits of the hash,
        // which would make names differ between platforms.
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ULL;
    }
    char name[32];
    // Zero padding keeps the digits at sixteen even for a small hash, as isReplayName requires.
    snprintf(name, sizeof name, "%016llx.cwr", static_cast<unsigned long long>(hash));
    return name;
}

// The files of the replay directory whose killed saves a start tidies: the
// replays, each written once under a new name, and the index.
bool isReplayDirectoryFile(const std::string& name) { return name == "index" || isReplayName(name); }

}  // namespace

// Lines are matched by score and name, not by position, so a link survives its entry moving to
// another place. An entry without a line, or with "-", ends with an empty file.
void linkIndex(const std::string& text, const HighScoreTable& table, std::string files[10]) {
    std::vector<IndexLine> lines = parseIndex(text);
    for (int32_t i = 0; i < 10; ++i) {
        files[i].clear();
        for (IndexLine& line : lines) {
            if (!line.used && line.score == table.scores[i] && line.name == table.names[i]) {
                line.used = true;
                if (line.file != "-") files[i] = line.file;
                break;
            }
        }
    }
}

void HighScoreReplays::loadIndex(const HighScoreTable& table) {
    std::string text;
    if (readBoundedFile((replayDirectory() + "/index").c_str(), MaxIndexBytes, text) !=
        BoundedReadDone) {
        // An index that is missing or too large counts as empty, so linkIndex clears all ten links
        // instead of keeping old ones.
        text.clear();
    }
    linkIndex(text, table, files);
}

std::string HighScoreReplays::indexText(const HighScoreTable& table) const {
    std::string text;
    for (int32_t i = 0; i < 10; ++i) {
        char line[80];
        // The "-" keeps the middle field filled for an entry without a replay, since parseLine
        // needs both separators and a valid field between them.
        snprintf(line, sizeof line, "%d %s %s\n", table.scores[i],
                 files[i].empty() ? "-" : files[i].c_str(), table.names[i]);
        text += line;
    }
    return text;
}

std::string HighScoreReplays::writeReplay(const Replay& replay) {
    // The result is not checked because the directory usually exists already; if it could not be
    // made, the write below fails and the name returned is empty.
    mkdir(replayDirectory().c_str(), 0777);
    const std::string bytes = encodeReplay(replay);
    const std::string name = fingerprintName(bytes);
    return writeFileAtomically(replayDirectory() + "/" + name, bytes) == AtomicWriteDone ? name : "";
}

int HighScoreReplays::writeIndex(const HighScoreTable& table) const {
    return writeFileAtomically(replayDirectory() + "/index", indexText(table)) == AtomicWriteDone;
}

// Deletes each replay that no place in files names, so files must be up to date first: a replay
// just written but not yet entered there would go too. The index is spared, as its name fails
// isReplayName.
void HighScoreReplays::removeUnkept() const {
    const std::set<std::string> kept(files, files + 10);
    DIR* dir = opendir(replayDirectory().c_str());
    if (dir == nullptr) return;
    std::vector<std::string> unkept;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (isReplayName(name) && kept.count(name) == 0) unkept.push_back(name);
    }
    closedir(dir);
    // Unlinking waits until the listing is closed, so the directory does not change while readdir
    // walks it.
    for (const std::string& name : unkept) unlink((replayDirectory() + "/" + name).c_str());
}

void removeAbandonedReplayFiles() {
    removeAbandonedTemporaries(replayDirectory(), isReplayDirectoryFile);
}

std::string HighScoreReplays::pathOf(int32_t place) const {
    // The range is tested before files is indexed; a place out of range and one without a replay
    // both give an empty path.
    if (place < 0 || place > 9 || files[place].empty()) return "";
    return replayDirectory() + "/" + files[place];
}
