// The benchmark's printed table and ratios.
#pragma once
#include <string>
#include <vector>

#include "fall_step.h"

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

struct StartUpTimes {
    std::string scaling;  // as the game's window had it at its first swap
    std::vector<double> gameCpu, gamePeakKb, minimalCpu, minimalPeakKb;
};

void printReport(const RunSetting& setting, const std::vector<CaseTimes>& frames,
                 const FallStepCost& fall, const StartUpTimes& startUps);
