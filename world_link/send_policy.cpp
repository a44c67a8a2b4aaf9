/*
 * Turns one send's result into the entry's fate and the round's, and spaces out the rounds.
 */
#include "world_link/send_policy.h"

#include <algorithm>

long SendPolicy::waitAfter(long lastWaitMs) const {
    if (lastWaitMs <= 0) return firstWaitMs;
    // By default 2000 becomes 4000, while 256000 is capped at 300000.
    return std::min(lastWaitMs * 2, longestWaitMs);
}

SendStep judgeSend(const HttpResult& result) {
    SendStep step;
    // The defaults stand: entry kept, round stopped.
    if (result.outcome != HttpOutcome::Answered) return step;
    step.answer = judgeSubmission(result.status, result.body);
    switch (step.answer.verdict) {
    case SubmissionVerdict::Stored: step.fate = EntryFate::Stored; break;
    case SubmissionVerdict::Refused: step.fate = EntryFate::RefusedForGood; break;
    case SubmissionVerdict::Retry: step.fate = EntryFate::Kept; break;
    }
    step.roundGoesOn = result.status != 429 && result.status < 500;
    return step;
}
