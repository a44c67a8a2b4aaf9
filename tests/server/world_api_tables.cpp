// Prints the protocol library's own tables, one row a line, for
// test_api_doc.py to hold against docs/world-api.md:
//     route METHOD PATH
//     refusal KEYWORD STATUS final|retry
#include <cstdio>

#include "world/world_paths.h"
#include "world/world_refusals.h"

int main() {
    for (const WorldRoute& route : worldRoutes()) {
        std::printf("route %s %s\n", route.method.c_str(), route.path.c_str());
    }
    for (const RefusalKind& kind : refusalKinds()) {
        std::printf("refusal %s %d %s\n", kind.keyword, kind.status, kind.final ? "final" : "retry");
    }
    return 0;
}
