// The benchmark's printed table and ratios.
#pragma once
#include <string>
#include <vector>

#include "fall_step.h"
#include "startup.h"

struct RunSetting {
    int rounds, frames;
    std::string scaling;     // SDL12COMPAT_OPENGL_SCALING in the benchmark's window
    bool offscreen;          // whether drawing went to sdl12-compat's offscreen buffer
    std::string renderer;
};

struct CaseTimes {
    std::string name;
    std::vector<double> cpu, wall;  // ms per frame, one value per round
};

struct StartUpRuns {
    std::vector<double> cpu, peakKb;
};

// The game, and beside it the minimal program: with the scaling switch as
// the game's window had it at its first swap (the comparison the targets
// use), with sdl12-compat's scaling layer, and drawing one triangle.
struct StartUpTimes {
    std::string scaling;
    StartUpRuns game, minimal, minimalScaled, minimalTriangle;
};

// The frames: how they were drawn, the table, and the ratios between frames.
void printFrameReport(const RunSetting& setting, const std::vector<CaseTimes>& frames);
// The window's empty frame beside the minimal program's, the fall step and
// start-up, with their targets.
void printProgramReport(const std::vector<CaseTimes>& frames, const FallStepCost& fall,
                        const StartUpTimes& startUps);
// The game idle in its menu: frames and CPU a second, medians of the runs.
void printIdleMenu(const std::vector<IdleMenu>& runs, double seconds);
