// The rules' cost: one fall step in the largest pit.
#pragma once
#include <cstdint>

struct FallStepCost {
    double microseconds = 0;  // per step, landing and layer scan included
    int64_t steps = 0;
    int64_t landings = 0;
    int64_t clearedLayers = 0;
    int64_t games = 0;
};

// Plays games of the largest pit by fall steps alone for about the given
// time. Each new piece is first moved over the column where it would come to
// rest deepest with the fewest holes under it, so that layers fill up and at
// times clear; that choice is not timed, only the steps are.
FallStepCost measureFallStep(double ms);
