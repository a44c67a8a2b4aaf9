// What the world link does after a try to send an outbox entry: whether the
// entry leaves the outbox, whether the rest of the round is sent, and how
// long the outbox waits before its next round. Plain functions of the
// answer, with no clock and no network, so that a table of cases can hold
// the whole policy (docs/file-formats.md tells the player the same).
#pragma once
#include "world/world_replies.h"
#include "platform/http_client.h"

enum class EntryFate {
    Stored,          // the server's own 201 or 200: the entry leaves
    RefusedForGood,  // a refusal that sending again cannot change: it leaves too
    Kept,            // anything else, no answer included: it is tried again
};

struct SendStep {
    EntryFate fate = EntryFate::Kept;
    // A server that cannot be reached, asks to be left alone (429) or fails
    // on its side (5xx) is sent nothing more until the next round.
    bool roundGoesOn = false;
    SubmissionAnswer answer;  // the server's words, when it answered
};

struct SendPolicy {
    long firstWaitMs = 2000;
    long longestWaitMs = 300000;

    // The wait before the next round after a round that left entries in
    // the outbox, given the wait before it (0: the first such round).
    long waitAfter(long lastWaitMs) const;
};

SendStep judgeSend(const HttpResult& result);
