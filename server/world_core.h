// The world's API without a socket: every path, limit and refusal, from a
// request to its answer. The HTTP front only moves bytes; what the server
// answers is decided here, and the tests drive it from tables of requests.
//
// A request is met twice: at its head, before a byte of its body is read,
// when it can be refused unread (a body where none belongs, a length over the
// limit, an address over its rate or its proof time); and once whole.
#pragma once
#include <cstddef>
#include <optional>

#include "server/proof_budget.h"
#include "server/rate_limit.h"
#include "server/submission_desk.h"
#include "server/utc_date.h"
#include "server/world_request.h"
#include "server/world_store.h"

struct WorldServices {
    WorldStore& store;
    const WorldClock& clock;
    SubmissionDesk& desk;
    RateLimit& rate;
    ProofBudget& budget;
    WorldSetup daily;  // the settings of a day drawn from now on
    size_t maxBytes;  // the largest submission read
};

// The answer to a whole request: answerAtHead's refusal, or answerWhole's.
WorldReply answerRequest(const WorldRequest& request, WorldServices& world);

// A refusal made from the head alone, or nothing when the body is to be read.
// An address's submission counts against its rate here.
std::optional<WorldReply> answerAtHead(const WorldRequest& head, WorldServices& world);
// The answer to a request whose head answerAtHead let through, its body read.
// A submission is proved here, and its proof's time charged to its address.
WorldReply answerWhole(const WorldRequest& request, WorldServices& world);
// A submission: its answer needs a proof, which the front runs apart.
bool isSubmission(const WorldRequest& request);

// No proof can be taken now; the client may send again after retrySeconds.
WorldReply busyReply(int retrySeconds);
