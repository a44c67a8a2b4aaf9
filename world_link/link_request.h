// What the screens and the game ask of the world link, one record a kind, as
// its thread takes them from its queue. A fetch carries the number of its
// ask: only the answer to the last ask of its kind is shown.
#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "world/world_setup.h"

enum class WorldTableKind { Daily, Setup };

struct DailyFetch { uint64_t asked = 0; };
struct TableFetch {
    WorldTableKind kind = WorldTableKind::Daily;
    WorldSetup setup{};
    uint64_t asked = 0;
};
struct ReplayFetch {
    std::string id;
    uint64_t asked = 0;
};
struct OutboxSend { std::string file; };  // this game went into the outbox: send it now

using LinkRequest = std::variant<DailyFetch, TableFetch, ReplayFetch, OutboxSend>;

// Whether two requests are for the same thing on screen (the day, one kind
// of table, the replay, the outbox), so that the later replaces the earlier.
inline bool sameWorldSlot(const LinkRequest& a, const LinkRequest& b) {
    if (a.index() != b.index()) return false;
    const TableFetch* tableA = std::get_if<TableFetch>(&a);
    return tableA == nullptr || tableA->kind == std::get<TableFetch>(b).kind;
}
