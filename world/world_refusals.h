// The refusals of the world's API, one table for both sides: the keyword a
// refusal carries, the HTTP status it comes with, and whether sending the
// same submission again could ever change it. The server refuses from this
// table; the game's outbox drops an entry only on a refusal it calls final.
#pragma once
#include <string>
#include <vector>

enum class Refusal {
    NotAReplay, NewerVersion, Truncated, Damaged,  // the replay reader's own problems
    NoMatch, BadName, TooLarge, TooMany, Busy,      // the rest of a submission's
    BadRequest, NoSuchDay, NotFound, ServerError,   // any request's
};

struct RefusalKind {
    Refusal refusal;
    const char* keyword;
    int status;
    bool final;  // for a submission: sending it again gets the same answer
};

const std::vector<RefusalKind>& refusalKinds();
const RefusalKind& refusalKind(Refusal refusal);
// A submission's refusal that sending again cannot change: one of the
// table's final ones, with the status the table gives it, or any 413 (a
// proxy before the server refuses the same bytes again).
bool isFinalRefusal(int status, const std::string& keyword);
