// The outbox folder and its entry files.
#include "files/outbox.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "game/player_name.h"
#include "platform/atomic_file.h"
#include "platform/bounded_file.h"

namespace {

// Keeps each waiting game as one self-describing file in the folder. add checks the name and size,
// counts what pending lists, and writes the encoded bytes atomically under a fresh name; pending
// hands such names back oldest first, and read turns one into an entry again or says what is
// damaged. The folder itself is the queue: the object holds just its path and a counter, so
// entries outlive the process. isOutboxEntryName decides for listing and clean-up alike which
// names belong here.
const char* const Magic = "Cubewell outbox entry 1";
const char* const Suffix = ".entry";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Cuts the next line (without its '\n') from bytes at position; false when
// there is no newline within MaxOutboxHeaderBytes.
bool nextLine(const std::string& bytes, size_t& position, std::string& line) {
    // The limit is on the position in the whole file, not on the line's length, so all three
    // header lines together must end within the first 128 bytes.
    const size_t end = bytes.find('\n', position);
    if (end == std::string::npos || end >= MaxOutboxHeaderBytes) return false;
    line = bytes.substr(position, end - position);
    position = end + 1;
    return true;
}

// The decimal length after "replay ": digits only, no sign, no leading zero.
bool readLength(const std::string& text, size_t& length) {
    // Seven digits hold the largest allowed length, 1048576, and keep the sum at 9999999 or less,
    // so it cannot overflow. Refusing a leading zero also refuses a length of 0.
    if (text.empty() || text.size() > 7 || text[0] == '0') return false;
    length = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        length = length * 10 + static_cast<size_t>(c - '0');
    }
    return true;
}

std::string newEntryName(unsigned& counter) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const unsigned long long micros =
        static_cast<unsigned long long>(now.tv_sec) * 1000000ull +
        static_cast<unsigned long long>(now.tv_nsec / 1000);
    char name[64];
    // Zero-padding to 16 digits makes text order equal time order. The process number separates
    // games running at once, and the counter separates two names made in the same microsecond.
    snprintf(name, sizeof name, "%016llx-%d-%u%s", micros, static_cast<int>(getpid()), counter++,
             Suffix);
    return name;
}

bool isEntryTarget(const std::string& name) { return isOutboxEntryName(name); }

}  // namespace

bool isOutboxEntryName(const std::string& name) {
    // 6 is the length of ".entry", so the bare suffix is refused and the loop below checks just
    // the part before it.
    if (!endsWith(name, Suffix) || name.size() == 6 || name.size() > 64) return false;
    for (size_t i = 0; i + 6 < name.size(); ++i) {
        const char c = name[i];
        if (!isNameCharacter(c) && c != '-') return false;
    }
    return true;
}

std::string encodeOutboxEntry(const std::string& name, const std::string& replay) {
    return std::string(Magic) + "\nname " + name + "\nreplay " + std::to_string(replay.size()) +
           "\n" + replay;
}

bool decodeOutboxEntry(const std::string& bytes, OutboxEntry& entry, std::string& why) {
    size_t position = 0;
    std::string magic, nameLine, lengthLine;
    if (!nextLine(bytes, position, magic) || magic != Magic) {
        why = "it is no outbox entry, or of a newer version";
        return false;
    }
    // compare comes first because substr(5) throws on a line shorter than five characters.
    if (!nextLine(bytes, position, nameLine) || nameLine.compare(0, 5, "name ") != 0 ||
        !isTypableName(nameLine.substr(5))) {
        why = "its name line is damaged";
        return false;
    }
    size_t length = 0;
    if (!nextLine(bytes, position, lengthLine) || lengthLine.compare(0, 7, "replay ") != 0 ||
        !readLength(lengthLine.substr(7), length) || length > MaxOutboxReplayBytes) {
        why = "its replay length line is damaged";
        return false;
    }
    // The replay may hold newlines itself, so its end is told by the length alone; a cut-off file
    // and one with extra bytes both fail here.
    if (bytes.size() - position != length) {
        why = "its replay is not the length it says";
        return false;
    }
    entry.name = nameLine.substr(5);
    entry.replay = bytes.substr(position);
    return true;
}

OutboxAdd Outbox::add(const std::string& name, const std::string& replay, std::string* file) {
    if (!isTypableName(name)) return OutboxAdd::BadName;
    // An empty replay is answered with TooLarge as well.
    if (replay.empty() || replay.size() > MaxOutboxReplayBytes) return OutboxAdd::TooLarge;
    if (mkdir(folder_.c_str(), 0755) != 0 && errno != EEXIST) return OutboxAdd::WriteFailed;
    // pending returns at most MaxOutboxEntries names, so equality is the full case.
    if (pending().size() >= MaxOutboxEntries) return OutboxAdd::Full;
    const std::string entryName = newEntryName(added_);
    if (writeFileAtomically(folder_ + "/" + entryName, encodeOutboxEntry(name, replay)) !=
        AtomicWriteDone) {
        return OutboxAdd::WriteFailed;
    }
    if (file != nullptr) *file = entryName;
    return OutboxAdd::Added;
}

std::vector<std::string> Outbox::pending() const {
    std::vector<std::string> names;
    DIR* listing = opendir(folder_.c_str());
    if (listing == nullptr) return names;
    // Whatever readdir returns counts towards the limit, "." and ".." and foreign files included,
    // so a crowded folder costs a bounded number of reads.
    for (size_t seen = 0; seen < MaxOutboxListing; ++seen) {
        const dirent* item = readdir(listing);
        if (item == nullptr) break;
        if (isOutboxEntryName(item->d_name)) names.push_back(item->d_name);
    }
    closedir(listing);
    // readdir promises no order, so the sort must come before the cut below, which then drops the
    // newest names.
    std::sort(names.begin(), names.end());
    if (names.size() > MaxOutboxEntries) names.resize(MaxOutboxEntries);
    return names;
}

OutboxRead Outbox::read(const std::string& file, OutboxEntry& entry, std::string& why) const {
    entry = OutboxEntry{};
    entry.file = file;
    std::string bytes;
    const std::string path = folder_ + "/" + file;
    switch (readBoundedFile(path.c_str(), MaxOutboxHeaderBytes + MaxOutboxReplayBytes, bytes)) {
    case BoundedReadDone: break;
    case BoundedReadMissing: return OutboxRead::Missing;
    case BoundedReadNotRegular: why = "it is not a regular file"; return OutboxRead::Damaged;
    case BoundedReadTooLarge: why = "it is larger than an entry can be"; return OutboxRead::Damaged;
    case BoundedReadFailed: why = "it could not be read"; return OutboxRead::Damaged;
    }
    return decodeOutboxEntry(bytes, entry, why) ? OutboxRead::Fine : OutboxRead::Damaged;
}

bool Outbox::remove(const std::string& file) const {
    const std::string path = folder_ + "/" + file;
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    // A directory in an entry's name: it is no entry, but must not be
    // tried again for ever.
    return rmdir(path.c_str()) == 0;
}

void Outbox::removeAbandoned() const { removeAbandonedTemporaries(folder_, isEntryTarget); }
