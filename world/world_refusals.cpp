/*
 * Holds the table of refusals and its two lookups: by enum value for whoever refuses, by keyword
 * and status together for whoever was refused.
 */
#include "world/world_refusals.h"

const std::vector<RefusalKind>& refusalKinds() {
    static const std::vector<RefusalKind> kinds = {
        {Refusal::NotAReplay, "not-a-replay", 400, true},
        {Refusal::NewerVersion, "newer-version", 400, true},
        {Refusal::Truncated, "truncated", 400, true},
        {Refusal::Damaged, "damaged", 400, true},
        {Refusal::NoMatch, "no-match", 400, true},
        {Refusal::BadName, "bad-name", 400, true},
        {Refusal::TooLarge, "too-large", 413, true},
        {Refusal::TooMany, "too-many", 429, false},
        {Refusal::Busy, "busy", 503, false},
        {Refusal::BadRequest, "bad-request", 400, false},
        {Refusal::NoSuchDay, "no-such-day", 404, false},
        {Refusal::NotFound, "not-found", 404, false},
        {Refusal::ServerError, "server-error", 500, false},
    };
    return kinds;
}

const RefusalKind& refusalKind(Refusal refusal) {
    for (const RefusalKind& kind : refusalKinds()) {
        if (kind.refusal == refusal) return kind;
    }
    return refusalKinds().back();  // unreachable: the table names every refusal
}

bool isFinalRefusal(int status, const std::string& keyword) {
    // Tested before the keyword, since a 413 from a proxy may carry none.
    if (status == 413) return true;
    for (const RefusalKind& kind : refusalKinds()) {
        // Both must match: "damaged" with 400 is final, but with 500 it falls through to false.
        if (kind.keyword == keyword && kind.status == status) return kind.final;
    }
    // An unknown pair is not final, so judgeSubmission answers Retry.
    return false;
}
